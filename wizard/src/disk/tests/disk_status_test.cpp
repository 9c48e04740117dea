/*
 * Checks the rules that judge a disk and what the screen shows for the verdict. One group feeds
 * made-up records to disk_status_of and disk_is_too_big; the others start from plain status values
 * and test the default choice, the status line and the icon. Nearly everything is a table of rows,
 * and a failing row is named by its description or by a trace.
 */
#include "disk/disk_status.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace velmora::disk;

namespace {

// The limit lies between two whole MiB, so 6553 is too small and 6554 is enough.
constexpr float min_gb = 6.4F; // 6553.6 MiB

// The record is value-initialised, so every field other than these three is zero and a result
// can't depend on leftover memory.
disk_info disk(uint32_t size, uint32_t total, uint32_t label)
{
    disk_info record{};
    record.disk_size = size;
    record.disk_size_total = total;
    record.label = label;
    return record;
}

struct StatusCase {
    const char* what;
    uint32_t size;
    uint32_t label;
    // What the callback answers if it is asked.
    bool table;
    DiskStatus status;
    // Whether the callback is expected to run. The rows with false here still have table set to
    // true, so they show that the size or the label decided without it.
    bool table_asked;
};

const StatusCase status_cases[] = {
    {"no media, even with a table", 0, OM_DISK_LABEL_FDISK, true, DISK_STATUS_NO_MEDIA, false},
    {"just below the minimum", 6553, OM_DISK_LABEL_FDISK, true, DISK_STATUS_TOO_SMALL, false},
    {"just at the minimum, fdisk with a table", 6554, OM_DISK_LABEL_FDISK, true, DISK_STATUS_OK,
     true},
    {"VTOC with a table", 40960, OM_DISK_LABEL_VTOC, true, DISK_STATUS_OK, true},
    {"fdisk label but no table", 40960, OM_DISK_LABEL_FDISK, false, DISK_STATUS_CANT_PRESERVE,
     true},
    {"EFI label", 40960, OM_DISK_LABEL_EFI, true, DISK_STATUS_CANT_PRESERVE, false},
    {"no label", 40960, OM_DISK_LABEL_UNKNOWN, true, DISK_STATUS_CANT_PRESERVE, false},
};

} // namespace

// A missing or too small size settles the status before the table is asked about, and so does an
// EFI or unknown label. Only fdisk and VTOC labels on a large enough disk reach the callback.
TEST(DiskStatus, FollowsTheRulesInTheirOrder)
{
    for (const auto& row : status_cases) {
        auto record = disk(row.size, row.size, row.label);
        bool asked = false;
        // The callback notes that it ran, because the status alone would not tell whether the
        // table was consulted.
        const auto status = disk_status_of(&record, min_gb, [&] {
            asked = true;
            return row.table;
        });
        EXPECT_EQ(status, row.status) << row.what;
        EXPECT_EQ(asked, row.table_asked) << row.what;
    }
}

TEST(DiskStatus, DiskWithoutRecordHasNoInfo)
{
    // A null record is a valid argument, and the callback's true does not change the answer.
    EXPECT_EQ(disk_status_of(nullptr, min_gb, [] { return true; }), DISK_STATUS_NO_DISKINFO);
    EXPECT_FALSE(disk_is_too_big(nullptr));
}

TEST(DiskStatus, TooBigWhenUsableSizeIsCapped)
{
    // The total is 3 TB but only 2097151 MiB are usable, one short of 2 TB. The second disk has
    // equal sizes, so nothing is cut off.
    auto capped = disk(2097151, 3145728, OM_DISK_LABEL_FDISK);
    auto whole = disk(1048576, 1048576, OM_DISK_LABEL_FDISK);
    EXPECT_TRUE(disk_is_too_big(&capped));
    EXPECT_FALSE(disk_is_too_big(&whole));
}

TEST(DefaultDisk, PrefersTheUsableBootDiskThenTheFirstUsableThenDiskZero)
{
    struct Case {
        const char* what;
        std::vector<int> statuses;
        std::vector<bool> boot;
        // 0 can be a real choice or the fallback when no disk is usable; -1 is left for an empty
        // list.
        int index;
    };
    // Statuses 0 and 1 count as usable, higher ones do not. With {3, 2, 1, 0} and no boot disk the
    // answer is 2, the first usable one, although a 0 follows. A boot disk with status 1 still
    // wins over an earlier disk with 0.
    const Case cases[] = {
        {"usable boot disk second", {0, 0}, {false, true}, 1},
        {"boot disk too small", {2, 1}, {true, false}, 1},
        {"boot disk can't be preserved", {0, 1}, {false, true}, 1},
        {"no boot disk", {3, 2, 1, 0}, {false, false, false, false}, 2},
        {"none usable", {2, 3}, {false, true}, 0},
        {"only a disk without a record", {4}, {false}, 0},
        {"no disks", {}, {}, -1},
    };
    for (const auto& row : cases)
        EXPECT_EQ(default_disk_index(row.statuses, row.boot), row.index) << row.what;
}

TEST(StatusView, SaysWhatTheSelectedDiskAllows)
{
    struct Case {
        int status;
        bool too_big;
        bool partitionable;
        // When there is nothing to report the text is a single space, not an empty string.
        const char* text;
        bool warning;
        bool error;
    };
    // Too small outranks the size cap, so both of its rows look the same. A disk that can't be
    // preserved and is capped gets both messages joined in one text.
    const Case cases[] = {
        {DISK_STATUS_OK, false, true, " ", false, false},
        {DISK_STATUS_OK, true, true, "Usable size limited to 2TB", true, false},
        {DISK_STATUS_CANT_PRESERVE, false, true, "The entire disk will be erased", true, false},
        {DISK_STATUS_CANT_PRESERVE, true, true,
         "The entire disk will be erased, usable size limited to 2TB", true, false},
        {DISK_STATUS_TOO_SMALL, false, false, "This disk is too small", false, true},
        {DISK_STATUS_TOO_SMALL, true, false, "This disk is too small", false, true},
        {DISK_STATUS_NO_MEDIA, false, false, "This storage device contains no media", false, true},
    };
    for (const auto& row : cases) {
        const auto view = status_view(row.status, row.too_big);
        SCOPED_TRACE(testing::Message() << row.status << (row.too_big ? " too big" : ""));
        EXPECT_EQ(view.partitionable, row.partitionable);
        EXPECT_STREQ(view.text, row.text);
        EXPECT_EQ(view.warning_image, row.warning);
        EXPECT_EQ(view.error_image, row.error);
    }
}

TEST(DiskIcon, EmblemsMarkTooSmallAndCappedDisks)
{
    struct Case {
        int status;
        bool too_big;
        const char* icon;
        // Null stands for no emblem; EXPECT_STREQ treats two null pointers as equal, so these rows
        // need no branch.
        const char* emblem;
    };
    const Case cases[] = {
        {DISK_STATUS_OK, false, "gnome-dev-harddisk", nullptr},
        {DISK_STATUS_OK, true, "gnome-dev-harddisk", "dialog-warning"},
        {DISK_STATUS_CANT_PRESERVE, true, "gnome-dev-harddisk", "dialog-warning"},
        {DISK_STATUS_TOO_SMALL, false, "gnome-dev-harddisk", "dialog-error"},
        {DISK_STATUS_TOO_SMALL, true, "gnome-dev-harddisk", "dialog-error"},
        {DISK_STATUS_NO_MEDIA, false, "gnome-dev-removable", nullptr},
    };
    for (const auto& row : cases) {
        const auto names = disk_icon(row.status, row.too_big);
        SCOPED_TRACE(testing::Message() << row.status << (row.too_big ? " too big" : ""));
        EXPECT_STREQ(names.icon, row.icon);
        EXPECT_STREQ(names.emblem, row.emblem);
    }
}
