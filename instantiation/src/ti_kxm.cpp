// The image-building targets: a plain directory tree, and a file-backed UFS ramdisk mounted at a
// directory, with its release.
#include "ti_api.h"

#include "module.h"

#include "velmora/attrs.h"
#include "velmora/debug.h"

#include "ls_api.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using velmora::AttrView;
using velmora::Command;

// Builds and takes down targets that are either a plain directory or a UFS file system kept inside
// a backing file. A ramdisk is made in layers: the attributes are checked, the file is made and
// attached as a loopback device, the device gets a file system, and that is mounted on a
// directory. A failure after the attachment is undone by clean_up, and release takes the layers
// off from the top. All steps share one module object holding the log, the runner's messages and
// the dry-run flag. Commands whose output is not needed go through kxm_system; the other ramdisk
// steps test the flag themselves.
constexpr mode_t directory_mode = 0755;
// The loopback device's name is the first line lofiadm prints, at most this long.
constexpr std::size_t device_name_bound = 511;

struct KxModule {
    velmora::DebugWriter debug{"TIKX", velmora::DebugWriter::max_bound};
    // Built from debug, so it must stay declared after it: members are initialised in declaration
    // order.
    velmora::RunnerVoice voice{debug, "ramdisk cmd: %s\n", " kxm_system output:%s\n",
                               "kxm_system: Couldn't redirect stderr\n"};
    // Set by kxm_dryrun_mode and not cleared again in this module.
    bool dry_run = false; // kxm_dryrun_mode_fl
};

KxModule kxm;

int kxm_system(const Command& command)
{
    return velmora::foundry::module_system(command, kxm.voice, kxm.dry_run);
}

// Every missing parent too; a directory that is there already counts as made.
bool make_directories(const std::string& path)
{
    // The search starts at 1 so that a leading slash does not yield an empty parent. For /a/b/c
    // the loop makes /a and /a/b, and the mkdir after it makes /a/b/c.
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string parent = path.substr(0, at);
        // What already stands here is not examined: if it is a plain file, the next mkdir below it
        // fails with ENOTDIR and the path is refused then.
        if (mkdir(parent.c_str(), directory_mode) != 0 && errno != EEXIST)
            return false;
    }
    if (mkdir(path.c_str(), directory_mode) == 0)
        return true;
    // errno is tested before stat can change it. As stat follows links, a symbolic link to a
    // directory is accepted, while a plain file of that name is not.
    struct stat info {};
    return errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

struct Ramdisk {
    std::uint32_t kib = 0;
    // Zero means not given, and newfs_command then leaves the option out.
    std::uint32_t bytes_per_inode = 0;
    std::string archive; // the backing file
    std::string mountpoint;
};

// Returns false so that read_ramdisk can log and give up in one statement.
bool refuse(const char* text)
{
    kxm.debug.print(LS_DBGLVL_ERR, "%s", text);
    return false;
}

// Fills the ramdisk only after every check has passed, so a refused list leaves it as it was.
// Size, archive, mount point and type are required; bytes per inode is optional. The type is
// checked but not kept, since UFS is the one kind accepted.
bool read_ramdisk(nvlist_t* attrs, Ramdisk& ramdisk)
{
    const AttrView view{attrs};
    const auto size = view.uint32(TI_ATTR_KX_RAMDISK_SIZE);
    if (!size)
        return refuse("RAM disk size not provided\n");
    const auto per_inode = view.uint32(TI_ATTR_KX_RAMDISK_BYTES_PER_INODE);
    if (!per_inode)
        kxm.debug.print(
            LS_DBGLVL_INFO,
            "Number of bytes per inode not provided, newfs(1M) will use the default value");
    const auto archive = view.string(TI_ATTR_KX_RAMDISK_BOOTARCH_NAME);
    if (!archive)
        return refuse("Boot archive name not provided\n");
    const auto mountpoint = view.string(TI_ATTR_KX_RAMDISK_DEST);
    if (!mountpoint)
        return refuse("RAM disk name not provided\n");
    const auto type = view.uint16(TI_ATTR_KX_RAMDISK_FS_TYPE);
    if (!type)
        return refuse("RAM disk file system type not provided\n");
    if (*type != TI_KX_RAMDISK_FS_TYPE_UFS)
        return refuse("RAM disk file system type invalid\n");
    ramdisk = {*size, per_inode.value_or(0), std::string{*archive}, std::string{*mountpoint}};
    return true;
}

// Attaches the backing file and answers the loopback device's name: empty in dry run, where
// nothing is attached; nothing when the attachment failed.
std::optional<std::string> attach(const std::string& archive)
{
    const Command command{"/usr/sbin/lofiadm -a %s", archive};
    // Logged here because the command bypasses kxm_system: its output is needed, not just its
    // status.
    kxm.debug.print(LS_DBGLVL_INFO, "ramdisk cmd: %s\n", command.c_str());
    if (kxm.dry_run)
        return std::string{};
    const auto output = velmora::read_command(command);
    // A zero status without output is a failure as well, as there would be no device name to go on
    // with.
    if (output.status != 0 || output.lines.empty()) {
        kxm.debug.print(LS_DBGLVL_ERR, "Couldn't add file as block device. cmd=<%s>\n",
                        command.c_str());
        return std::nullopt;
    }
    std::string device = output.lines.front().substr(0, device_name_bound);
    kxm.debug.print(LS_DBGLVL_INFO, "ramdisk cmd stdout: %s\n", device.c_str());
    return device;
}

Command newfs_command(const Ramdisk& ramdisk, const std::string& device)
{
    // The redirection gives newfs an empty standard input, so that it cannot sit waiting for an
    // answer. With 8192 bytes per inode the options become -m 0 -o space -i 8192, followed by the
    // device.
    if (ramdisk.bytes_per_inode != 0)
        return Command{"/usr/sbin/newfs -m 0 -o space -i %d %s 0</dev/null",
                       ramdisk.bytes_per_inode, device};
    return Command{"/usr/sbin/newfs -m 0 -o space %s 0</dev/null", device};
}

// Undoes a creation that got as far as the loopback device; with the directory when it was made.
void clean_up(const Ramdisk& ramdisk, bool directory_made)
{
    // The device is detached before its backing file is removed. Results are ignored here, because
    // the caller already has the error it will return.
    kxm_system(Command{"/usr/sbin/lofiadm -d %s", ramdisk.archive});
    // Removes the last directory of the path only; parents that make_directories added stay.
    if (directory_made)
        kxm_system(Command{"/usr/bin/rmdir %s", ramdisk.mountpoint});
    kxm_system(Command{"/usr/bin/rm %s", ramdisk.archive});
}

// The format must hold exactly one %s, which receives the command text.
int fail_with(int code, const char* format, const Command& command)
{
    kxm.debug.print(LS_DBGLVL_ERR, format, command.c_str());
    return code;
}

} // namespace

extern "C" {

int ti_create_directory(nvlist_t* attrs)
{
    const auto directory = AttrView{attrs}.string(TI_ATTR_KX_UFS_DEST);
    if (!directory) {
        kxm.debug.print(LS_DBGLVL_ERR, "Directory name not provided\n");
        return TI_ERR_BAD_RAMDISK_ATTRS;
    }
    const std::string path{*directory};
    if (!make_directories(path)) {
        kxm.debug.print(LS_DBGLVL_ERR, "Couldn't create directory <%s>\n", path.c_str());
        return TI_ERR_MKDIR_FAILED;
    }
    return TI_ERR_NONE;
}

int ti_create_ramdisk(nvlist_t* attrs)
{
    Ramdisk ramdisk;
    if (!read_ramdisk(attrs, ramdisk))
        return TI_ERR_BAD_RAMDISK_ATTRS;

    // The size goes out with a k suffix, so 65536 asks for 65536k, a file of 64 MiB.
    const Command mkfile{"/usr/sbin/mkfile %dk %s", ramdisk.kib, ramdisk.archive};
    if (kxm_system(mkfile) != 0)
        return fail_with(TI_ERR_MKFILE_FAILED, "Couldn't create ramdisk file cmd=<%s>\n", mkfile);
    // The test below is on the optional, not on the string, so the empty name of a dry run passes
    // as success.
    const auto device = attach(ramdisk.archive);
    if (!device)
        return TI_ERR_LOFIADM_FAILED;

    const Command newfs = newfs_command(ramdisk, *device);
    if (kxm_system(newfs) != 0) {
        kxm.debug.print(LS_DBGLVL_ERR, "Couldn't create newfs cmd=<%s>\n", newfs.c_str());
        clean_up(ramdisk, false);
        return TI_ERR_NEWFS_FAILED;
    }
    // make_directories calls mkdir directly, so the dry-run test has to stand here.
    if (!kxm.dry_run && !make_directories(ramdisk.mountpoint)) {
        kxm.debug.print(LS_DBGLVL_ERR, "Couldn't create directory <%s>\n",
                        ramdisk.mountpoint.c_str());
        clean_up(ramdisk, false);
        return TI_ERR_MKDIR_FAILED;
    }
    const Command mount{"/usr/sbin/mount -o nologging %s %s", *device, ramdisk.mountpoint};
    if (kxm_system(mount) != 0) {
        kxm.debug.print(LS_DBGLVL_ERR, "Couldn't mount ramdisk cmd=<%s>\n", mount.c_str());
        clean_up(ramdisk, true);
        return TI_ERR_MOUNT_FAILED;
    }
    return TI_ERR_NONE;
}

// Both names are read before the first step, so a missing attribute leaves the ramdisk mounted and
// attached. The backing file itself is not deleted.
int ti_release_ramdisk(nvlist_t* attrs)
{
    const AttrView view{attrs};
    const auto archive = view.string(TI_ATTR_KX_RAMDISK_BOOTARCH_NAME);
    if (!archive) {
        kxm.debug.print(LS_DBGLVL_ERR, "Boot archive name not provided\n");
        return TI_ERR_BAD_RAMDISK_ATTRS;
    }
    const auto directory = view.string(TI_ATTR_KX_RAMDISK_DEST);
    if (!directory) {
        kxm.debug.print(LS_DBGLVL_ERR, "RAM disk name not provided\n");
        return TI_ERR_BAD_RAMDISK_ATTRS;
    }
    const std::string mountpoint{*directory};

    // Every step runs, so that a stuck mount does not keep the device; the first failure counts.
    int result = TI_ERR_NONE;
    // If the unmount and the detach both fail, the caller gets TI_ERR_UNMOUNT_FAILED; the later
    // failure appears only in the log.
    const auto first = [&result](int code) {
        if (result == TI_ERR_NONE)
            result = code;
    };
    const Command umount{"/usr/sbin/umount %s", mountpoint};
    if (kxm_system(umount) != 0) {
        kxm.debug.print(LS_DBGLVL_ERR, "Couldn't unmount ramdisk for deletion-cmd=<%s>\n",
                        umount.c_str());
        first(TI_ERR_UNMOUNT_FAILED);
    }
    const Command detach{"/usr/sbin/lofiadm -d %s", *archive};
    if (kxm_system(detach) != 0) {
        kxm.debug.print(LS_DBGLVL_ERR, "Couldn't lofiadm -d ramdisk cmd=<%s>\n", detach.c_str());
        first(TI_ERR_LOFIADM_FAILED);
    }
    // rmdir takes only an empty directory, so this comes after the unmount. It is a direct call
    // and needs its own dry-run test.
    if (!kxm.dry_run && rmdir(mountpoint.c_str()) != 0) {
        kxm.debug.print(LS_DBGLVL_ERR, "Couldn't remove directory %s errno=%d\n",
                        mountpoint.c_str(), errno);
        first(TI_ERR_RMDIR_FAILED);
    }
    return result;
}

void kxm_dryrun_mode(void)
{
    kxm.dry_run = true;
}

} // extern "C"
