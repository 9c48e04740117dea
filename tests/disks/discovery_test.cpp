// Discovery inside a sandbox, on real images through the device keeper's loop devices, checked
// against sfdisk, which reads the disks on its own.
#include "inside.h"
#include "sandboxed_test.h"

#include "host/dkio.h"
#include "host/efi.h"
#include "host/libdiskmgt.h"
#include "host/vtoc.h"
#include "velmora/device_renewal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace velmora {
namespace {

using test::shell;

// Sizes of disks are given in bytes and divided by 512 where a check needs sectors, so 64 * mib is
// 131072 sectors.
constexpr std::uint64_t mib = 1ULL << 20;
constexpr std::uint64_t tib = 1ULL << 40;

// A machine of every kind of disk the installer meets, beside drives it must leave out.
test::TestMachine mixed_machine()
{
    // Twelve logical partitions of 10240 sectors each, 122880 in all, fit the extended partition
    // of 400000 with room for the chain records between them. With the four primaries they make
    // the 16 partitions that the test counts.
    std::string logicals;
    logicals += "size=10240, type=82\nsize=10240, type=82\n";
    for (int n = 0; n < 10; ++n)
        logicals += "size=10240, type=83\n";
    test::TestMachine machine;
    // Each disk stands for one case: c0t0d0 has no table, c0t1d0 a GPT, c0t2d0 a host partition
    // that ends exactly at sector 2^32 (2048 + 4294965248), c0t3d0 a full extended chain. The USB
    // disk c2t0d0 is the install medium, and the two optical drives, one empty and one loaded, are
    // no disks at all.
    machine.disk("c0t0d0", 64 * mib)
        .disk("c0t1d0", 64 * mib,
              "label: gpt\nstart=2048, size=40960, type=0FC63DAF-8483-4772-8E79-3D69D8477DE4\n")
        .disk("c0t2d0", 3 * tib, "label: dos\nstart=2048, size=4294965248, type=bf, bootable\n")
        .disk("c0t3d0", 256 * mib,
              "label: dos\nstart=2048, size=20480, type=7\nstart=22528, size=400000, type=5\n"
              "start=430080, size=2048, type=83\nstart=432128, size=2048, type=83\n" +
                  logicals)
        .disk("c2t0d0", 64 * mib, "label: dos\nstart=2048, type=bf\n")
        .file("cd.iso", std::string(64 * 1024, 'x'))
        .ini("[machine]\nboot = c0t3d0\n"
             "[disk c2t0d0]\ncontroller = usb\n"
             "[optical c1t0d0]\ncontroller = ata\n"
             "[optical c1t1d0]\ncontroller = ata\nmedium = root/cd.iso\n"
             "[install]\nmedium = c2t0d0\n");
    return machine;
}

TEST(Discovery, DisksAndPartitionsAgreeWithSfdiskAndLeaveOutDrivesAndTheInstallMedium)
{
    // The machine is described first and everything after this line works on its devices. The
    // checks go from the list of disks to their partitions, labels and attributes, and then to
    // slices and the search by vendor.
    VELMORA_RUN_INSIDE(mixed_machine());
    // Partitions 5 and 6 both have type 82, but only 5 gets a swap signature. The content check
    // further down can thus tell a reading of the partition's bytes from a guess by its type.
    ASSERT_EQ(shell("mkswap /dev/dsk/c0t3d0p5 >/dev/null 2>&1").status, 0);

    const auto disks = test::discovered_disks();
    std::vector<std::string> names;
    for (const auto& [name, list] : disks)
        names.push_back(name);
    // ElementsAre also fixes the order, but that comes from the map, which sorts by name, and not
    // from discovery.
    EXPECT_THAT(names, testing::ElementsAre("c0t0d0", "c0t1d0", "c0t2d0", "c0t3d0"));

    // The GPT disk c0t1d0 is missing from this loop since the two sides differ there on purpose:
    // sfdisk lists the real GPT entry, and discovery gives the protective one.
    for (const char* disk : {"c0t0d0", "c0t2d0", "c0t3d0"}) {
        const auto dump = test::sfdisk_dump(disk);
        EXPECT_EQ(test::discovered_partitions(disk), dump.partitions) << disk;
    }
    // Four primaries, 1 to 4, and twelve logicals, 5 to 16. Without this count, two equally short
    // lists would pass the comparison above.
    EXPECT_EQ(test::sfdisk_dump("c0t3d0").partitions.size(), 16U);
    EXPECT_EQ(test::sfdisk_dump("c0t0d0").label, "");
    // A GPT disk shows the host its protective entry, and the EFI label bit alone.
    EXPECT_EQ(test::sfdisk_dump("c0t1d0").label, "gpt");
    // The protective entry begins at sector 1 and covers the rest of the disk: 131072 - 1 = 131071
    // sectors, type ee.
    EXPECT_THAT(test::discovered_partitions("c0t1d0"),
                testing::ElementsAre(test::DumpedPartition{1, 1, 64 * mib / 512 - 1, "ee"}));

    // The 3 TiB disk carries two bits, as its table holds a host partition with slices; c0t3d0 has
    // a table but no host partition, and so the fdisk bit alone.
    const std::pair<const char*, std::uint32_t> labels[] = {
        {"c0t0d0", 0},
        {"c0t1d0", TD_DISK_LABEL_EFI},
        {"c0t2d0", TD_DISK_LABEL_FDISK | TD_DISK_LABEL_VTOC},
        {"c0t3d0", TD_DISK_LABEL_FDISK},
    };
    for (const auto& [disk, bits] : labels) {
        const auto view = disks.at(disk).view();
        EXPECT_EQ(view.uint32(TD_DISK_ATTR_LABEL), bits) << disk;
        // The media's table flags only feed the label bits.
        EXPECT_FALSE(view.has("efi") || view.has("fdisk")) << disk;
    }

    const auto big = disks.at("c0t2d0").view();
    // 3 TiB is 6442450944 sectors, more than 32 bits can hold, so a size cut to 32 bits on its way
    // would show here.
    EXPECT_EQ(big.uint64(TD_DISK_ATTR_SIZE), 3 * tib / 512);
    EXPECT_EQ(big.uint32(TD_DISK_ATTR_NHEADS), 255U);
    EXPECT_EQ(big.uint32(TD_DISK_ATTR_NSECTORS), 63U);
    const auto boot = disks.at("c0t3d0").view();
    EXPECT_TRUE(boot.flag(TD_DISK_ATTR_CURRBOOT));
    EXPECT_FALSE(big.flag(TD_DISK_ATTR_CURRBOOT));
    EXPECT_EQ(boot.string(TD_DISK_ATTR_DEVICEPATH), "/pci@0,0/pci-ide@1f,2/ide@0/cmdk@3,0");
    EXPECT_EQ(boot.string(TD_DISK_ATTR_CTYPE), "ata");
    EXPECT_EQ(boot.string(TD_DISK_ATTR_OPATH), "/dev/rdsk/c0t3d0p0");

    // Only the swap-typed partition that holds the signature holds Linux swap.
    int count = 0;
    // take_lists copies the lists and frees the array, so each search in this test can be consumed
    // in the expression that makes it.
    for (const auto& list : test::take_lists(td_discover_partition_by_disk("c0t3d0", &count))) {
        const auto name = list.view().string(TD_PART_ATTR_NAME);
        EXPECT_EQ(list.view().uint32(TD_PART_ATTR_CONTENT),
                  name == "c0t3d0p5" ? TD_PART_CONTENT_LINUX_SWAP : 0U)
            << *name;
    }

    // The default label of the host partition over the 3 TiB disk: its data cylinders.
    const auto slices = test::take_lists(td_discover_slice_by_disk("c0t2d0", &count));
    ASSERT_EQ(slices.size(), 1U);
    EXPECT_EQ(slices[0].view().string(TD_SLICE_ATTR_NAME), "c0t2d0s2");
    // A cylinder is 255 * 63 = 16065 sectors. The partition holds 267349 whole ones, the remainder
    // is dropped, and two are kept back: 267347 * 16065 = 4294929555 sectors.
    EXPECT_EQ(slices[0].view().uint64(TD_SLICE_ATTR_SIZE), (4294965248ULL / 16065 - 2) * 16065);

    int kept = 0;
    EXPECT_EQ(test::take_lists(td_discover_disk_by_vendor("Velmora", &kept)).size(), 4U);
    EXPECT_TRUE(test::take_lists(td_discover_disk_by_vendor("Nobody", &kept)).empty());
    EXPECT_EQ(kept, 0);
}

// Walks the slices twice after a single td_discover. The first walk sorts them into owned and
// refused ones by whether td_attributes_get gives a list, and the second shows that a refused
// slice answers with another error code when it is asked again.
TEST(Discovery, SlicesOfALeftOutDriveHaveNoAttributes)
{
    VELMORA_RUN_INSIDE(mixed_machine());
    int count = 0;
    ASSERT_EQ(td_discover(TD_OBJ_SLICE, &count), TD_ERR_NONE);
    std::vector<std::string> owned;
    int unowned = 0;
    while (td_get_next(TD_OBJ_SLICE) == TD_ERR_NONE) {
        AttrList list{td_attributes_get(TD_OBJ_SLICE)};
        if (list.get() == nullptr) {
            // The first refusal leaves no error code, so a caller can tell a slice with no owner
            // from a failed call only by checking both the null list and td_get_errno.
            EXPECT_EQ(td_get_errno(), TD_ERR_NONE);
            ++unowned;
        } else {
            // The name is copied into a string because the list it comes from ends with this round
            // of the loop.
            owned.emplace_back(*list.view().string(TD_SLICE_ATTR_NAME));
        }
    }
    // The install medium's one slice is listed by the host and refused; the others are owned.
    EXPECT_EQ(unowned, 1);
    EXPECT_THAT(owned, testing::ElementsAre("c0t2d0s2"));
    // Asked again, the refused slice's empty list is a failed copy.
    int failed = 0;
    // The first walk ran to its end, and td_get_next then starts over at the first slice without a
    // new discovery. Only a null list that comes with TD_ERR_BAD_ATTRIBUTES is counted, so a
    // repeat of the first walk's answer would leave failed at 0.
    while (td_get_next(TD_OBJ_SLICE) == TD_ERR_NONE) {
        AttrList list{td_attributes_get(TD_OBJ_SLICE)};
        failed += list.get() == nullptr && td_get_errno() == TD_ERR_BAD_ATTRIBUTES;
    }
    EXPECT_EQ(failed, 1);
    td_discovery_release();
}

// The names in the lists of an array that libscout handed out, in its order.
std::vector<std::string> names_in(nvlist_t** lists, const char* key)
{
    std::vector<std::string> names;
    // The array is used up here and must not be touched by the caller afterwards. A list without
    // the key gives an empty name instead of being skipped, so it still shows in an ElementsAre
    // check.
    for (const auto& list : test::take_lists(lists))
        names.emplace_back(list.view().string(key).value_or(""));
    return names;
}

TEST(Discovery, ASearchByDiskKeepsToThatDiskWhenItsNameBeginsAnother)
{
    // The name c0t0d1 is the beginning of c0t0d10, so a search that compares only the first
    // characters would also return c0t0d10p1 and c0t0d10s2. The third disk is blank and serves the
    // case of a disk without partitions.
    test::TestMachine machine;
    machine
        .disk("c0t0d1", 64 * mib,
              "label: dos\nstart=2048, size=20480, type=83\nstart=22528, type=bf\n")
        .disk("c0t0d10", 64 * mib, "label: dos\nstart=2048, type=bf\n")
        .disk("c0t1d0", 64 * mib);
    VELMORA_RUN_INSIDE(machine);

    int count = 0;
    EXPECT_THAT(names_in(td_discover_partition_by_disk("c0t0d1", &count), TD_PART_ATTR_NAME),
                testing::ElementsAre("c0t0d1p1", "c0t0d1p2"));
    EXPECT_EQ(count, 2);
    EXPECT_THAT(names_in(td_discover_slice_by_disk("c0t0d1", &count), TD_SLICE_ATTR_NAME),
                testing::ElementsAre("c0t0d1s2"));
    EXPECT_THAT(names_in(td_discover_slice_by_disk("c0t0d10", &count), TD_SLICE_ATTR_NAME),
                testing::ElementsAre("c0t0d10s2"));
    // Slice 0 counts as a slice by its name although the search above lists only slice 2 for that
    // disk. The next name belongs to no disk of this machine.
    EXPECT_EQ(td_is_slice("c0t0d10s0"), 1);
    EXPECT_EQ(td_is_slice("c0t2d0s0"), 0);

    // A disk without partitions has none, which is no failure; a name of no disk is one.
    const std::pair<const char*, int> searches[] = {{"c0t1d0", TD_ERR_NONE},
                                                    {"c0t0d", TD_ERR_NO_DISK}};
    for (const auto& [disk, code] : searches) {
        // A value that no search here gives, so that the zero below must have been written by the
        // call itself.
        count = 9;
        EXPECT_EQ(td_discover_partition_by_disk(disk, &count), nullptr) << disk;
        EXPECT_EQ(count, 0) << disk;
        EXPECT_EQ(td_get_errno(), code) << disk;
    }
    td_discovery_release();
}

TEST(Discovery, AMachineWithoutAUsableDiskListsNoneAndOwnsNoSlice)
{
    // One disk is the install medium and the other loses its raw link below, which leaves nothing
    // to install on. Both still have a host partition, and so slices that the host lists but no
    // disk owns.
    test::TestMachine machine;
    machine.disk("c0t0d0", 64 * mib, "label: dos\nstart=2048, type=bf\n")
        .disk("c2t0d0", 64 * mib, "label: dos\nstart=2048, type=bf\n")
        .ini("[disk c2t0d0]\ncontroller = usb\n[optical c1t0d0]\ncontroller = ata\n"
             "[install]\nmedium = c2t0d0\n");
    VELMORA_RUN_INSIDE(machine);
    // Without its raw slice-0 link a disk cannot be told apart from the install medium.
    ASSERT_EQ(unlink("/dev/rdsk/c0t0d0s0"), 0);

    // Once an empty disk list is back, the next one can be had.
    for (int round = 0; round < 2; ++round) {
        ddm_handle_t* disks = ddm_get_disks();
        ASSERT_NE(disks, nullptr);
        // The handle array ends with a 0, so no disks means an array whose first entry is 0 and
        // not a null pointer. It has to be handed back like a full one.
        EXPECT_EQ(disks[0], 0U);
        ddm_free_handle_list(disks);
    }
    std::string name = "c0t0d0";
    int err = 0;
    // Asked for by its drive name, the disk that the list leaves out still has attributes. Only
    // its device path falls back to "unknown", as the link it would be read from is gone.
    const AttrList unlinked{
        ddm_get_disk_attributes(dm_get_descriptor_by_name(DM_DRIVE, name.data(), &err))};
    EXPECT_EQ(unlinked.view().string(TD_DISK_ATTR_NAME), "c0t0d0");
    EXPECT_EQ(unlinked.view().string(TD_DISK_ATTR_DEVICEPATH), "unknown");

    int count = 7;
    EXPECT_EQ(td_discover(TD_OBJ_DISK, &count), TD_ERR_NO_DISK);
    EXPECT_EQ(count, 0);
    // Each slice's ownership test discovers the disks again and keeps that failure's code.
    ASSERT_EQ(td_discover(TD_OBJ_SLICE, &count), TD_ERR_NONE);
    // Each of the two host partitions shows one slice of its default label.
    EXPECT_EQ(count, 2);
    int walked = 0;
    while (td_get_next(TD_OBJ_SLICE) == TD_ERR_NONE) {
        ++walked;
        EXPECT_EQ(td_attributes_get(TD_OBJ_SLICE), nullptr);
        EXPECT_EQ(td_get_errno(), TD_ERR_NO_DISK) << walked;
    }
    // Guards the loop above: if the walk stopped early, its checks would pass without having run.
    EXPECT_EQ(walked, 2);
    td_discovery_release();
}

// Gives the descriptor to the caller, who closes it. A failed open is recorded and returned as -1,
// since an ASSERT cannot be used in a function that returns a value.
int open_device(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    return fd;
}

// Follows a label from an empty disk to working slice devices: partition, read the default label,
// write slices, read them back through the device and through discovery. The second half covers
// disks that cannot have such a label, and the kind of drive that dkio_get_info reports.
TEST(HostLabel, AWrittenLabelIsReadBackAndItsSlicesBecomeDevices)
{
    test::TestMachine machine;
    machine.disk("c0t0d0", 256 * mib)
        .disk("c0t1d0", 64 * mib)
        .disk("c0t2d0", 64 * mib,
              "label: gpt\nstart=2048, size=40960, type=0FC63DAF-8483-4772-8E79-3D69D8477DE4\n")
        .ini("[disk c0t0d0]\nheads = 16\nsectors = 32\n[optical c1t0d0]\n");
    VELMORA_RUN_INSIDE(machine);
    ASSERT_EQ(shell("fdisk -n -B /dev/rdsk/c0t0d0p0").status, 0);

    const int fd = open_device("/dev/rdsk/c0t0d0s2");
    dk_geom geometry{};
    ASSERT_EQ(dkio_get_geometry(fd, &geometry), 0);
    // The ini gives c0t0d0 16 heads of 32 sectors, so a cylinder is 512 sectors here and not the
    // 16065 of the other tests.
    const std::uint64_t cylinder = 16 * 32;
    EXPECT_EQ(geometry.dkg_nhead, 16);
    EXPECT_EQ(geometry.dkg_nsect, 32);
    EXPECT_EQ(geometry.dkg_acyl, 2U);
    // 256 MiB is 524288 sectors. Less the 2048 before the partition that leaves 1020 cylinders,
    // and the two alternate ones bring the data cylinders to 1018.
    EXPECT_EQ(geometry.dkg_ncyl, (256 * mib / 512 - 2048) / cylinder - 2);

    extvtoc vtoc{};
    // On success read_extvtoc returns the number of the slice that the descriptor is open on, here
    // 2 and not 0; failures are negative VT_ codes.
    ASSERT_EQ(read_extvtoc(fd, &vtoc), 2);
    EXPECT_EQ(vtoc.v_part[2].p_tag, V_BACKUP);
    EXPECT_EQ(vtoc.v_part[2].p_size, geometry.dkg_ncyl * cylinder);
    // The fields are tag, flag, first sector and size. Slice 0 takes cylinders 1 to 600 and slice
    // 1 begins at 601, so the two touch without overlapping.
    vtoc.v_part[0] = {V_ROOT, 0, cylinder, 600 * cylinder};
    vtoc.v_part[1] = {V_SWAP, V_UNMNT, 601 * cylinder, 100 * cylinder};
    ASSERT_EQ(write_extvtoc(fd, &vtoc), 0);

    // A slice past the partition's end is refused, the label as it was.
    auto past = vtoc;
    // The slice begins at the first sector after the last physical cylinder, so even its one
    // cylinder lies outside. The change is made in a copy, which keeps vtoc equal to what is on
    // the disk.
    past.v_part[3] = {V_USR, 0, geometry.dkg_pcyl * cylinder, cylinder};
    EXPECT_EQ(write_extvtoc(fd, &past), VT_ENOSPC);
    extvtoc again{};
    ASSERT_EQ(read_extvtoc(fd, &again), 2);
    EXPECT_EQ(again.v_part[3].p_size, 0U);
    EXPECT_EQ(again.v_part[0].p_size, 600 * cylinder);
    close(fd);

    // 600 cylinders of 512 sectors of 512 bytes are 157286400 bytes. The device's own size shows
    // that writing the label also renewed the slice devices.
    EXPECT_EQ(shell("blockdev --getsize64 /dev/dsk/c0t0d0s0").text,
              std::to_string(600 * cylinder * 512) + "\n");
    int count = 0;
    const auto slices = test::take_lists(td_discover_slice_by_disk("c0t0d0", &count));
    ASSERT_EQ(slices.size(), 3U);
    EXPECT_EQ(slices[0].view().uint64(TD_SLICE_ATTR_START), cylinder);
    EXPECT_EQ(slices[0].view().uint32(TD_SLICE_ATTR_TAG), V_ROOT);
    EXPECT_EQ(slices[1].view().uint64(TD_SLICE_ATTR_SIZE), 100 * cylinder);
    EXPECT_EQ(slices[2].view().string(TD_SLICE_ATTR_NAME), "c0t0d0s2");

    // A disk without a host partition has no label: unlabeled, or carrying a GPT.
    const int blank = open_device("/dev/rdsk/c0t1d0p0");
    const int gpt = open_device("/dev/rdsk/c0t2d0p0");
    EXPECT_EQ(read_extvtoc(blank, &vtoc), VT_EINVAL);
    EXPECT_EQ(read_extvtoc(gpt, &vtoc), VT_ENOTSUP);
    EXPECT_EQ(dkio_get_geometry(gpt, &geometry), -1);
    EXPECT_EQ(errno, ENOTSUP);
    dk_gpt* label = nullptr;
    EXPECT_EQ(efi_alloc_and_read(blank, &label), VT_EINVAL);
    // Here 0 is the success value, as the descriptor is open on the whole disk. The label is
    // allocated by the call and goes back through efi_free.
    ASSERT_EQ(efi_alloc_and_read(gpt, &label), 0);
    EXPECT_EQ(label->efi_parts[0].p_start, 2048U);
    EXPECT_EQ(label->efi_parts[0].p_size, 40960U);
    efi_free(label);

    // The ini names no medium for this drive, and O_NDELAY is the usual way to open a removable
    // drive without one.
    const int optical = open("/dev/rdsk/c1t0d0s0", O_RDONLY | O_NDELAY);
    dk_cinfo info{};
    ASSERT_EQ(dkio_get_info(optical, &info), 0);
    EXPECT_EQ(info.dki_ctype, DKC_CDROM);
    ASSERT_EQ(dkio_get_info(blank, &info), 0);
    EXPECT_EQ(info.dki_ctype, DKC_DIRECT);
    for (const int open_fd : {blank, gpt, optical})
        close(open_fd);
}

// Bytes at an offset of a disk, written through its whole-disk device.
void poke(const std::string& disk, std::uint64_t offset, const std::string& bytes)
{
    // The p0 device starts at byte 0 of the disk, so offsets count from there and not from a
    // partition. An ASSERT that fails in here ends only this helper, and the calling test goes on.
    const int fd = open_device("/dev/rdsk/" + disk + "p0");
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
              static_cast<ssize_t>(bytes.size()));
    // Pushes the bytes out to the disk before the descriptor closes, as they are read later
    // through other devices of the same disk.
    fsync(fd);
    close(fd);
}

std::uint32_t le32_at(const std::string& disk, std::uint64_t offset)
{
    const int fd = open_device("/dev/rdsk/" + disk + "p0");
    std::uint8_t b[4] = {};
    EXPECT_EQ(pread(fd, b, 4, static_cast<off_t>(offset)), 4);
    close(fd);
    // The lowest byte comes first: 00 08 00 00 gives 2048. The top byte is widened to unsigned
    // first, because shifting a value of 128 or more by 24 would overflow an int.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t{b[3]} << 24);
}

TEST(Discovery, DamagedTablesAndLabelsAndShortImagesGiveNoTableOrLess)
{
    test::TestMachine machine;
    machine
        .disk("c0t0d0", 64 * mib,
              "label: dos\nstart=2048, size=100000, type=5\nstart=102400, size=2048, type=83\n"
              "start=104448, size=2048, type=83\nstart=106496, size=2048, type=83\n"
              "size=10000, type=83\nsize=10000, type=83\n")
        .disk("c0t1d0", 64 * mib, "label: dos\nstart=2048, type=bf\n")
        .disk("c0t2d0", 0)
        .disk("c0t3d0", 1000)
        .disk("c0t4d0", 64 * mib, "label: dos\nstart=2048, type=83\n");
    VELMORA_RUN_INSIDE(machine);

    // The second chain record links back to the first: a loop.
    const std::uint64_t first_record = 2048 * 512;
    // A record's table begins at byte 446 with entries of 16 bytes; the second entry is the link,
    // and its start sector is at byte 8. Links count from the start of the extended partition,
    // hence the 2048 added.
    const auto second = 2048 + le32_at("c0t0d0", first_record + 446 + 16 + 8);
    // The new link has type 5 and a size of 1 sector, and its start stays 0. Zero sectors from the
    // extended partition's start is the first record again, so a reader that follows links without
    // a limit would never finish.
    std::string link(16, '\0');
    link[4] = 5;
    link[12] = 1;
    poke("c0t0d0", second * 512 + 446 + 16, link);
    // The label of c0t1d0, written whole, then its checksum broken.
    {
        ASSERT_EQ(shell("printf 'label\\ny\\nq\\n' | format -d c0t1d0 >/dev/null").status, 0);
        const int fd = open_device("/dev/rdsk/c0t1d0s2");
        extvtoc vtoc{};
        ASSERT_EQ(read_extvtoc(fd, &vtoc), 2);
        vtoc.v_part[0] = {V_ROOT, 0, 16065, 16065};
        ASSERT_EQ(write_extvtoc(fd, &vtoc), 0);
        close(fd);
    }
    // The partition begins at sector 2048 and its label is in the next one; the checksum is the
    // last two bytes of that sector.
    poke("c0t1d0", 2049 * 512 + 510, std::string("\x12\x34", 2));
    // Clears the signature at the end of the first sector, without which its table does not count.
    // The length must be given, as a string made from the bare literal would stop at the first
    // zero and write nothing.
    poke("c0t4d0", 510, std::string("\0\0", 2));
    // poke changes the bytes beneath devices that already exist, so they are renewed before
    // discovery looks. An empty result means success.
    for (const char* disk : {"c0t0d0", "c0t1d0", "c0t4d0"})
        ASSERT_EQ(renew_disk_devices(disk), std::nullopt) << disk;

    const auto disks = test::discovered_disks();
    EXPECT_EQ(disks.size(), 5U);
    EXPECT_EQ(disks.at("c0t2d0").view().uint64(TD_DISK_ATTR_SIZE), 0U);
    // 1000 bytes hold one whole sector; the remaining 488 bytes do not count.
    EXPECT_EQ(disks.at("c0t3d0").view().uint64(TD_DISK_ATTR_SIZE), 1U);
    EXPECT_EQ(disks.at("c0t4d0").view().uint32(TD_DISK_ATTR_LABEL), 0U);
    std::vector<unsigned> chain;
    for (const auto& partition : test::discovered_partitions("c0t0d0"))
        chain.push_back(partition.number);
    // Both logical partitions are kept, each listed once, although the chain now runs in a circle.
    EXPECT_THAT(chain, testing::ElementsAre(1, 2, 3, 4, 5, 6));
    for (const char* disk : {"c0t2d0", "c0t3d0", "c0t4d0"})
        EXPECT_TRUE(test::discovered_partitions(disk).empty()) << disk;
    int count = 0;
    const auto slices = test::take_lists(td_discover_slice_by_disk("c0t1d0", &count));
    ASSERT_EQ(slices.size(), 1U) << "a label with a bad checksum reads as the default one";
    EXPECT_EQ(slices[0].view().string(TD_SLICE_ATTR_NAME), "c0t1d0s2");
    EXPECT_EQ(td_discover(TD_OBJ_PARTITION, &count), TD_ERR_NONE);
    // Six partitions of c0t0d0 and the one of c0t1d0. The type 83 partition of c0t4d0 went with
    // its signature.
    EXPECT_EQ(count, 6 + 1);
}

} // namespace
} // namespace velmora
