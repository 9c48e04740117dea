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
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "Installing ${missing[*]}" >&2
    private_apt -o DPkg::Lock::Timeout=300 install -y --no-install-recommends "${missing[@]}" ||
        die "the packages could not be installed"
}

# build PRESET: leaves the installed tree in build/PRESET/stage.
build() {
    local folder=build/$1
    [ -f "$folder/build.ninja" ] || cmake --preset "$1" >&2 || die "configuring failed"
    cmake --build "$folder" --target install >&2 || die "the build failed"
}
