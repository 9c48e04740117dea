# shellcheck shell=bash
# What ./check and ./run share: install what is missing, then build. Sourced from the project's
# top folder. Everything here speaks on standard error.

die() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}

require_root() {
    [ "$(id -u)" -eq 0 ] || die "this needs root, to install packages and to set up loop devices"
}

missing_packages() {
    local wanted
    mapfile -t wanted < <(sed -e 's/ *#.*//' -e '/^$/d' packages.txt | sort -u)
    comm -23 <(printf '%s\n' "${wanted[@]}") <(
        dpkg-query -W -f '${db:Status-Status} ${Package}\n' "${wanted[@]}" 2>/dev/null |
            sed -n 's/^installed //p' | sort -u
    )
}

# Runs apt-get on a private copy of the machine's sources with "contrib" added, which is where
# libnvpair lives. The machine's own apt set-up stays as it is.
private_apt() {
    local apt=$PWD/build/apt
    local options=(-qq -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/sources"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
        -o "APT::Sandbox::User=root")

    if [ -z "${apt_lists_fresh:-}" ]; then
        rm -rf "$apt/sources"
        mkdir -p "$apt/sources" "$apt/lists/partial"
        local file
        for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.{list,sources}; do
            if [ -f "$file" ] && grep -q bookworm "$file"; then
                sed -E '/\bcontrib\b/! s/^((Components:|deb .* bookworm[a-z-]*)( .*)? main)\b/\1 contrib/' \
                    "$file" >"$apt/sources/${file##*/}"
            fi
        done
        apt-get "${options[@]}" update >&2 || echo "Some package lists could not be fetched." >&2
        apt_lists_fresh=yes
    fi
    DEBIAN_FRONTEND=noninteractive apt-get "${options[@]}" "$@" </dev/null >&2
}

install_packages() {
    local missing
    mapfile -t missing < <(missing_packages)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing ${missing[*]}" >&2
        private_apt -o DPkg::Lock::Timeout=300 install -y --no-install-recommends "${missing[@]}" ||
            die "the packages could not be installed"
    fi
    require_overlay_bubblewrap
    unpack_zfs_fuse
}

# The sandbox lays its /usr as an overlay, which bubblewrap offers from 0.9 on; Debian 12 ships
# that version in its security updates.
require_overlay_bubblewrap() {
    bwrap --help 2>&1 | grep -q -- --overlay-src && return 0
    echo "Upgrading bubblewrap, which has no overlays" >&2
    private_apt -o DPkg::Lock::Timeout=300 install -y --only-upgrade bubblewrap || true
    bwrap --help 2>&1 | grep -q -- --overlay-src ||
        die "bubblewrap 0.9 or later is needed; Debian 12 has it from bookworm-security"
}

# Unpacks Debian's zfs-fuse into build/zfs-fuse/root, from where the build installs its programs
# into the sandbox's /usr. Installing the package would start its service on this machine and
# remove the ZFS tools of a user who has them; packages.txt names the libraries it needs.
unpack_zfs_fuse() {
    local top=$PWD folder=$PWD/build/zfs-fuse
    [ -x "$folder/root/sbin/zfs-fuse" ] && return 0
    echo "Unpacking zfs-fuse into $folder" >&2
    rm -rf "$folder"
    mkdir -p "$folder/download"
    # apt-get download writes into the working folder, and private_apt finds its lists from $PWD.
    (cd "$folder/download" && PWD=$top private_apt download zfs-fuse) ||
        die "zfs-fuse could not be downloaded"
    dpkg-deb -x "$folder"/download/zfs-fuse_*.deb "$folder/root.new" ||
        die "zfs-fuse could not be unpacked"
    mv "$folder/root.new" "$folder/root"
}

# Builds the fuzz targets with clang in build/fuzz and gives each a short run from its seeds.
run_fuzz_targets() {
    local folder=build/fuzz
    [ -f "$folder/build.ninja" ] || cmake --preset fuzz >&2 || die "configuring the fuzz build failed"
    cmake --build "$folder" --target fuzzers >&2 || die "the fuzz build failed"
    ctest --test-dir "$folder" -j 8 --output-on-failure --no-tests=error
}

# build PRESET: leaves the installed tree in build/PRESET/stage.
build() {
    local folder=build/$1
    [ -f "$folder/build.ninja" ] || cmake --preset "$1" >&2 || die "configuring failed"
    cmake --build "$folder" --target install >&2 || die "the build failed"
}
