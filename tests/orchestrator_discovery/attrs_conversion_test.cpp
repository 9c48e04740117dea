// What the orchestrator makes of the attribute lists that discovery hands it: which disks it
// keeps, and the release names and reasons of installed instances.
#include "discovery_driver.h"

#include "td_api.h"
#include "velmora/attrs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace velmora;
using namespace velmora::maestral;

// The logging callback takes no context argument, so the lines have to be kept at file scope.
std::vector<std::string> log_lines;
void capture_log(const char* /*id*/, const char* text)
{
    log_lines.emplace_back(text);
}

// A fixed disk of 1 GiB that every row changes in one way.
AttrList fixed_disk(const char* name)
{
    auto list = AttrList::make();
    list->add_string(TD_DISK_ATTR_NAME, name);
    list->add_uint32(TD_DISK_ATTR_MTYPE, 1);
    list->add_uint32(TD_DISK_ATTR_BLOCK_SIZE, 512);
    // The size is counted in blocks: 2097152 blocks of 512 bytes make 1 GiB.
    list->add_uint64(TD_DISK_ATTR_SIZE, 2097152);
    list->add_uint32(TD_DISK_ATTR_NHEADS, 255);
    list->add_uint32(TD_DISK_ATTR_NSECTORS, 63);
    list->add_string(TD_DISK_ATTR_CTYPE, "fibre channel");
    // Both label bits are set so that the test can show which one wins.
    list->add_uint32(TD_DISK_ATTR_LABEL, TD_DISK_LABEL_EFI | TD_DISK_LABEL_FDISK);
    return std::move(*list);
}

// The expected values follow from the list: 2097152 sectors are 1024 MiB, and 255 heads by 63
// sectors give a cylinder of 16065. With both label bits present, EFI takes precedence. Attributes
// left out of the list have different defaults: the vendor becomes "unknown", while the device id
// stays null.
TEST(DiskConversion, AFixedDiskWithItsGeometryIsKept)
{
    const AttrList list = fixed_disk("c0d0");
    const auto record = disk_from_attrs(list.view());
    ASSERT_NE(record, nullptr);
    const disk_info& disk = record->dinfo;
    EXPECT_EQ(disk.disk_size, 1024U);
    EXPECT_EQ(disk.disk_size_sec, 2097152U);
    EXPECT_EQ(disk.disk_cyl_size, 16065U);
    EXPECT_EQ(disk.disk_type, OM_DISK_TYPE_FIBRE);
    EXPECT_EQ(disk.label, OM_DISK_LABEL_EFI);
    EXPECT_STREQ(disk.vendor, "unknown");
    EXPECT_EQ(disk.disk_devid, nullptr);
    EXPECT_EQ(disk.removable, 0);
}

// Each row makes one change to the fixed disk, by removing a key or by replacing the media type; a
// null key removes nothing.
struct DroppedDisk {
    const char* why;
    const char* key;  // removed from the fixed disk
    bool other_media; // media type 2 instead
    bool logged;      // the bad-geometry line is written
};

// Missing heads, sectors, size or block size all count as bad geometry and are logged. A missing
// or different media type drops the disk silently.
const DroppedDisk dropped_disks[] = {
    {"no heads", TD_DISK_ATTR_NHEADS, false, true},
    {"no sectors per track", TD_DISK_ATTR_NSECTORS, false, true},
    {"no size", TD_DISK_ATTR_SIZE, false, true},
    {"no block size", TD_DISK_ATTR_BLOCK_SIZE, false, true},
    {"no media type", TD_DISK_ATTR_MTYPE, false, false},
    {"another media type", nullptr, true, false},
};

TEST(DiskConversion, DisksThatCannotHoldAnInstallationAreDropped)
{
    ls_register_log_method(capture_log);
    for (const auto& row : dropped_disks) {
        // Emptied for each row, because the whole list is compared below: a line left from the row
        // before would fail a silent row.
        log_lines.clear();
        AttrList list = fixed_disk("c0d0");
        if (row.key)
            nvlist_remove_all(list.get(), row.key);
        if (row.other_media) {
            // The old value is removed first, so that the list holds a single media type.
            nvlist_remove_all(list.get(), TD_DISK_ATTR_MTYPE);
            list.add_uint32(TD_DISK_ATTR_MTYPE, 2);
        }
        EXPECT_EQ(disk_from_attrs(list.view()), nullptr) << row.why;
        const std::vector<std::string> bad{"Ignoring c0d0 because of bad Geometry\n"};
        EXPECT_EQ(log_lines, row.logged ? bad : std::vector<std::string>{}) << row.why;
    }
}

// A null version, minor, build or slice leaves that attribute out of the list altogether, which is
// not the same as an empty string.
struct Release {
    const char* version;
    const char* minor;
    const char* build;
    const char* slice;
    const char* name; // null: the instance is dropped
};

// The first row has its version rewritten using the minor number, while "Brenvik_10" without one
// is kept as it is. Without a version the name is the build alone, or "unknown", and has no slice
// suffix. The last two rows are dropped because their slice names do not end in "s" and a number.
const Release releases[] = {
    {"Brenvik_11", "1", "b2", "c0d0s0", "Brenvik Tessaly.1 b2 (S0)"},
    {"Brenvik_10", nullptr, nullptr, "c1t0d0s15", "Brenvik_10 (S15)"},
    {nullptr, nullptr, "b7", "c0d0s3", "b7"},
    {nullptr, nullptr, nullptr, "c0d0s3", "unknown"},
    {"Brenvik_11", nullptr, nullptr, "c0d0p0", nullptr},
    {"Brenvik_11", nullptr, nullptr, "c0d0sx", nullptr},
};

AttrList instance(const Release& row)
{
    auto list = AttrList::make();
    // The keys are paired with the row's fields here; the row's expected name takes no part in
    // building the list.
    for (const auto& [key, value] :
         {std::pair{"os_version", row.version}, std::pair{"os_version_minor", row.minor},
          std::pair{"os_build_id", row.build}, std::pair{"os_slice_name", row.slice}})
        if (value)
            list->add_string(key, value);
    return std::move(*list);
}

TEST(InstanceConversion, TheReleaseNameCarriesVersionBuildAndSlice)
{
    for (const auto& row : releases) {
        const AttrList list = instance(row);
        const UpgradeList record{instance_from_attrs(list.view())};
        if (!row.name) {
            EXPECT_EQ(record, nullptr) << row.slice;
            // A dropped instance has no record to read, so the checks below must be skipped.
            continue;
        }
        ASSERT_NE(record, nullptr) << row.name;
        EXPECT_STREQ(record->release_name, row.name);
        EXPECT_EQ(record->upgradable, 1) << row.name;
    }
    // The same slice name is also split into its parts: "c1t0d0s15" gives disk "c1t0d0" and slice
    // 15, so both digits of the slice number are read.
    const AttrList list = instance(releases[1]);
    const UpgradeList record{instance_from_attrs(list.view())};
    EXPECT_STREQ(record->instance.uinfo.disk_name, "c1t0d0");
    EXPECT_EQ(record->instance.uinfo.slice_num, 15);
}

// Besides returning null, a list with no slice name at all sets an error code that callers can
// read.
TEST(InstanceConversion, WithoutASliceNameTheInstanceIsDroppedWithACode)
{
    const AttrList list = instance({"Brenvik_11", nullptr, nullptr, nullptr, nullptr});
    EXPECT_EQ(instance_from_attrs(list.view()), nullptr);
    EXPECT_EQ(om_get_error(), OM_NO_SLICE_NAME);
}

TEST(InstanceConversion, BlockingZonesMirrorsAndTheFirstReasonAreKept)
{
    AttrList list = instance(releases[0]);
    const std::vector<const char*> zones{"web", "db"};
    // The count must match the number of zone names. In the record each name is followed by a
    // space, hence the trailing one in "web db ".
    nvlist_add_string_array(list.get(), "os_zones_not_upgradeable",
                            const_cast<char**>(zones.data()), 2); // NOLINT
    // Two reasons are set at once, and the record has room for one message: the lower bit, 0x40,
    // decides it.
    list.add_uint32("os_not_upgradeable", 0x40 | 0x400);
    // The mirror flag is given without any component names, so the mirror is recorded as
    // configured while its component list stays null.
    list.add_flag("os_md_comps");
    const UpgradeList record{instance_from_attrs(list.view())};
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->nonupgradeable_zones, "web db ");
    EXPECT_EQ(record->upgradable, 0);
    EXPECT_EQ(record->upgrade_message_id, OM_UPGRADE_MSG_ZONE_MISCONFIGURED);
    EXPECT_EQ(record->instance.uinfo.mirror_configured, 1);
    EXPECT_EQ(record->instance.uinfo.mirror_components, nullptr);
}

// Bits 0x4 and 0x100 share message 2003. The last row sets 0x1 and 0x400 together and expects
// 2006, the message of 0x1, not 2002, so the lowest set bit wins.
TEST(InstanceConversion, EachReasonBitNamesItsMessage)
{
    const std::pair<std::uint32_t, std::uint32_t> rows[] = {
        {0x1, 2006},   {0x2, 2007},   {0x4, 2003},   {0x8, 2008},   {0x10, 2009},
        {0x20, 2010},  {0x40, 2001},  {0x80, 2004},  {0x100, 2003}, {0x200, 2011},
        {0x400, 2002}, {0x800, 2000}, {0x401, 2006},
    };
    for (const auto& [bits, message] : rows)
        EXPECT_EQ(convert_td_value_to_om_upgrade_message(bits), message) << bits;
}

} // namespace
