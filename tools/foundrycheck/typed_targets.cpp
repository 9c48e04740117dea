#include "typed_targets.h"

#include "description_files.h"
#include "steps.h"

#include "ti_api.h"

#include <cstdio>

namespace foundrycheck {
namespace {

using velmora::AttrList;

constexpr const char* no_device = "ERR: device name has to be specifed - use '-d' option\n";
constexpr const char* no_pool = "ERR: root pool has to be specifed - use '-p' option\n";
constexpr const char* no_type = "ERR: Couldn't add TI_ATTR_TARGET_TYPE to nvlist\n";
constexpr const char* no_type_zfs = "Couldn't add TI_ATTR_TARGET_TYPE tonvlist\n";

constexpr const char* be_file_systems[] = {"/", "/usr", "/var", "/opt"};
constexpr const char* be_shared_file_systems[] = {"/export", "/export/home", "/export/home/pelko"};

int fdisk(AttrList& list, const Options& opt)
{
    std::puts("fdisk");
    if (!opt.disk)
        return refuse(no_device);
    if (!added(list.add_uint32(TI_ATTR_TARGET_TYPE, TI_TARGET_TYPE_FDISK), no_type))
        return failed;
    if (prepare_fdisk_target(list, opt.disk, opt.file, opt.whole_disk) != 0)
        return refuse("ERR: preparing of fdisk target failed\n");
    return hand_over(list, {"fdisk target prepared successfully\n",
                            "ERR: creating of fdisk target failed\n",
                            "fdisk target created successfully\n"});
}

int disk_label(AttrList& list, const Options& opt)
{
    std::puts("disk label");
    if (!opt.disk)
        return refuse(no_device);
    if (!added(list.add_uint32(TI_ATTR_TARGET_TYPE, TI_TARGET_TYPE_DISK_LABEL), no_type))
        return failed;
    if (!added(list.add_string(TI_ATTR_LABEL_DISK_NAME, opt.disk),
               "Couldn't add TI_ATTR_LABEL_DISK_NAME tonvlist\n"))
        return refuse("ERR: preparing of disk label target failed\n");
    return hand_over(list, {"disk label target prepared successfully\n",
                            "ERR: creating of disk label target failed\n",
                            "disk label target created successfully\n"});
}

bool prepare_vtoc_target(AttrList& list, const Options& opt)
{
    if (opt.file)
        return add_vtoc_file(list, opt.file);
    std::puts("Config file not specified, default VTOC will be created");
    if (opt.swap)
        std::puts("swap on slice 1 will be created");
    if (!added(list.add_boolean(TI_ATTR_SLICE_DEFAULT_LAYOUT, true),
               "ERR: Couldn't add TI_ATTR_SLICE_DEFAULT_LAYOUT to nvlist\n"))
        return false;
    return !opt.swap || added(list.add_boolean(TI_ATTR_CREATE_SWAP_SLICE, true),
                              "ERR: Couldn't add TI_ATTR_CREATE_SWAP_SLICE to nvlist\n");
}

int vtoc(AttrList& list, const Options& opt)
{
    std::puts("VTOC");
    if (!opt.disk)
        return refuse(no_device);
    if (!added(list.add_uint32(TI_ATTR_TARGET_TYPE, TI_TARGET_TYPE_VTOC), no_type))
        return failed;
    if (!added(list.add_string(TI_ATTR_SLICE_DISK_NAME, opt.disk),
               "Couldn't add TI_ATTR_SLICE_DISK_NAME tonvlist\n") ||
        !prepare_vtoc_target(list, opt))
        return refuse("ERR: preparing of VTOC target failed\n");
    return hand_over(list, {"VTOC target prepared successfully\n",
                            "ERR: creating of VTOC target failed\n",
                            "VTOC target created successfully\n"});
}

int root_pool(AttrList& list, const Options& opt, bool release)
{
    std::printf("ZFS root pool - %s\n", release ? "release" : "create");
    if (!opt.pool)
        return refuse(no_pool);
    if (!opt.disk)
        return refuse(no_device);
    const bool made =
        added(list.add_uint32(TI_ATTR_TARGET_TYPE, TI_TARGET_TYPE_ZFS_RPOOL), no_type_zfs) &&
        added(list.add_string(TI_ATTR_ZFS_RPOOL_NAME, opt.pool),
              "Couldn't add TI_ATTR_ZFS_RPOOL_NAME tonvlist\n") &&
        added(list.add_string(TI_ATTR_ZFS_RPOOL_DEVICE, opt.disk),
              "Couldn't add TI_ATTR_ZFS_RPOOL_DEVICE to nvlist\n");
    if (!made)
        return refuse("ERR: preparing of ZFS root pool target failed\n");
    if (release)
        return hand_over(list,
                         {"ZFS root pool target prepared successfully\n",
                          "ERR: releasing of ZFS root pool target failed\n",
                          "ZFS root pool target released successfully\n"},
                         true);
    return hand_over(list, {"ZFS root pool target prepared successfully\n",
                            "ERR: creating of ZFS root pool target failed\n",
                            "ZFS root pool target created successfully\n"});
}

int file_system(AttrList& list, const Options& opt)
{
    std::puts("ZFS filesystem");
    if (!opt.pool)
        return refuse(no_pool);
    if (!opt.name)
        return refuse("ZFS filesystem name has to be specifed - use '-n' option\n");
    const char* names[] = {opt.name};
    const bool made =
        added(list.add_uint32(TI_ATTR_TARGET_TYPE, TI_TARGET_TYPE_ZFS_FS), no_type_zfs) &&
        added(list.add_uint16(TI_ATTR_ZFS_FS_NUM, 1),
              "Couldn't add TI_ATTR_ZFS_FS_NUM tonvlist\n") &&
        added(list.add_string(TI_ATTR_ZFS_FS_POOL_NAME, opt.pool),
              "Couldn't add TI_ATTR_ZFS_FS_POOL_NAME to nvlist\n") &&
        added(list.add_string_array(TI_ATTR_ZFS_FS_NAMES, names),
              "Couldn't add TI_ATTR_ZFS_FS_NAMES tonvlist\n");
    if (!made)
        return refuse("ERR: preparing of ZFS filesystem target failed\n");
    return hand_over(list, {"ZFS filesystem target prepared successfully\n",
                            "ERR: creating of ZFS filesystem target failed\n",
                            "ZFS filesystem target created successfully\n"});
}

int volume(AttrList& list, const Options& opt)
{
    std::puts("ZFS volume");
    if (!opt.pool)
        return refuse(no_pool);
    if (!opt.name)
        return refuse("ZFS volume name has to be specifed - use '-n' option\n");
    const char* names[] = {opt.name};
    const std::uint32_t sizes[] = {static_cast<std::uint32_t>(opt.volume_size)};
    const std::uint16_t types[] = {static_cast<std::uint16_t>(opt.volume_type)};
    const bool made =
        added(list.add_uint32(TI_ATTR_TARGET_TYPE, TI_TARGET_TYPE_ZFS_VOLUME), no_type_zfs) &&
        added(list.add_uint16(TI_ATTR_ZFS_VOL_NUM, 1),
              "Couldn't add TI_ATTR_ZFS_VOL_NUM tonvlist\n") &&
        added(list.add_string(TI_ATTR_ZFS_VOL_POOL_NAME, opt.pool),
              "Couldn't add TI_ATTR_ZFS_VOL_POOL_NAME to nvlist\n") &&
        added(list.add_string_array(TI_ATTR_ZFS_VOL_NAMES, names),
              "Couldn't add TI_ATTR_ZFS_VOL_NAMES tonvlist\n") &&
        added(list.add_uint32_array(TI_ATTR_ZFS_VOL_MB_SIZES, sizes),
              "Couldn't add TI_ATTR_ZFS_VOL_MB_SIZES to nvlist\n") &&
        added(list.add_uint16_array(TI_ATTR_ZFS_VOL_TYPES, types),
              "Couldn't add TI_ATTR_ZFS_VOL_TYPES to nvlist\n");
    if (!made)
        return refuse("ERR: preparing of ZFS volume target failed\n");
    return hand_over(list, {"ZFS volume target prepared successfully\n",
                            "ERR: creating of ZFS volume target failed\n",
                            "ZFS volume target created successfully\n"});
}

int boot_environment(AttrList& list, const Options& opt)
{
    std::puts("BE");
    if (!opt.pool)
        return refuse(no_pool);
    if (!opt.name)
        return refuse("ERR: be name has to be specifed - use '-n' option\n");
    const bool made =
        added(list.add_uint32(TI_ATTR_TARGET_TYPE, TI_TARGET_TYPE_BE), no_type_zfs) &&
        added(list.add_string(TI_ATTR_BE_RPOOL_NAME, opt.pool),
              "Couldn't add TI_ATTR_BE_RPOOL_NAME tonvlist\n") &&
        added(list.add_string(TI_ATTR_BE_NAME, opt.name),
              "Couldn't add TI_ATTR_BE_NAME tonvlist\n") &&
        added(list.add_string_array(TI_ATTR_BE_FS_NAMES, be_file_systems),
              "Couldn't add TI_ATTR_BE_FS_NAMES tonvlist\n") &&
        added(list.add_string_array(TI_ATTR_BE_SHARED_FS_NAMES, be_shared_file_systems),
              "Couldn't add TI_ATTR_BE_SHARED_FS_NAMESto nvlist\n");
    if (!made)
        return refuse("ERR: preparing of BE target failed\n");
    return hand_over(list,
                     {"BE target prepared successfully\n", "ERR: creating of BE target failed\n",
                      "BE target created successfully\n"});
}

int directory(AttrList& list, const Options& opt)
{
    std::puts("KX UFS (simple directory)");
    if (!added(list.add_uint32(TI_ATTR_TARGET_TYPE, TI_TARGET_TYPE_KX_UFS),
               "ERR: Couldn't add TI_TARGET_TYPE_KX_UFS to nvlist\n"))
        return failed;
    if (!opt.mount_point)
        return refuse("ERR: missing directory pathname (-m <pathname>)\n");
    if (!added(list.add_string(TI_ATTR_KX_UFS_DEST, opt.mount_point),
               "ERR: Couldn't add TI_ATTR_KX_UFS_DEST to nvlist\n"))
        return failed;
    return hand_over(
        list, {nullptr, "ERR: creating of directory failed\n", "directory created - success\n"});
}

bool add_ramdisk_sizes(AttrList& list, const Options& opt)
{
    return added(list.add_uint16(TI_ATTR_KX_RAMDISK_FS_TYPE, TI_KX_RAMDISK_FS_TYPE_UFS),
                 "ERR: Couldn't add TI_ATTR_KX_RAMDISK_FS_TYPE to nvlist\n") &&
           added(list.add_uint32(TI_ATTR_KX_RAMDISK_SIZE,
                                 static_cast<std::uint32_t>(opt.ramdisk_size)),
                 "ERR: Couldn't add TI_ATTR_KX_RAMDISK_SIZE to nvlist\n") &&
           (opt.bytes_per_inode == 0 ||
            added(list.add_uint32(TI_ATTR_KX_RAMDISK_BYTES_PER_INODE,
                                  static_cast<std::uint32_t>(opt.bytes_per_inode)),
                  "ERR: Couldn't add TI_ATTR_KX_RAMDISK_BYTES_PER_INODE to nvlist\n"));
}

int ramdisk(AttrList& list, const Options& opt)
{
    std::puts("ramdisk");
    if (opt.release)
        std::puts("  ramdisk release requested");
    if (!added(list.add_uint32(TI_ATTR_TARGET_TYPE, TI_TARGET_TYPE_KX_RAMDISK), no_type))
        return failed;
    if (!opt.boot_archive)
        return refuse("ERR: missing boot archive name (-b <boot archive name>)\n");
    if (!added(list.add_string(TI_ATTR_KX_RAMDISK_BOOTARCH_NAME, opt.boot_archive),
               "ERR: Couldn't add TI_ATTR_KX_RAMDISK_BOOTARCH_NAME to nvlist\n"))
        return failed;
    if (!opt.mount_point)
        return refuse("ERR: missing ramdisk mountpoint (-m <ramdisk mountpoint>)\n", no_list);
    if (!added(list.add_string(TI_ATTR_KX_RAMDISK_DEST, opt.mount_point),
               "ERR: Couldn't add TI_ATTR_KX_RAMDISK_DEST to nvlist\n"))
        return failed;
    if (opt.release)
        return hand_over(list,
                         {nullptr, "ERR: release of ramdisk target failed\n",
                          "ramdisk target released - success\n"},
                         true);
    if (opt.ramdisk_size == 0)
        return refuse("ERR: missing ramdisk size (-r <size in Kbytes>)\n");
    if (!add_ramdisk_sizes(list, opt))
        return failed;
    return hand_over(list, {nullptr, "ERR: creating of ramdisk target failed\n",
                            "ramdisk target created - success\n"});
}

} // namespace

int typed_target(AttrList& list, const Options& opt, char letter)
{
    std::fputs("Target type specified: ", stdout);
    switch (letter) {
    case 'f':
        return fdisk(list, opt);
    case 'x':
        return disk_label(list, opt);
    case 'v':
        return vtoc(list, opt);
    case 'p':
        return root_pool(list, opt, false);
    case 'P':
        return root_pool(list, opt, true);
    case 'm':
        return file_system(list, opt);
    case 'l':
        return volume(list, opt);
    case 'b':
        return boot_environment(list, opt);
    case 'd':
        return directory(list, opt);
    case 'r':
        return ramdisk(list, opt);
    default:
        std::puts("UNKNOWN");
        return finished;
    }
}

} // namespace foundrycheck
