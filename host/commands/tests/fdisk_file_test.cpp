/*
 * Tests the fdisk table file in both directions: parse_fdisk_file turns text into entries or a
 * FileFault, table_from_entries turns entries into a partition table, and format_fdisk_file writes
 * a table as text. The cases cover refused lines, partitions carried over from an existing table,
 * the records of logical partitions, and a round trip through all three functions.
 */
#include "fdisk_file.h"

#include <gtest/gtest.h>

namespace velmora::commands {
namespace {

// Shared by make_partition and table_from_entries, so that expected and made partitions get their
// addresses from the same geometry.
const host::Geometry geometry{};

TEST(FdiskFile, ReadsTheInstallerFileAndRefusesBadLines)
{
    // The lines that start with an asterisk and the blank last line give no entry, but the line of
    // ten zeros does: it stands for an empty slot, hence two entries.
    const std::string text = "* Target Instantiation fdisk partition table\n*\n"
                             "* Id\t Act\t Bhead\t Bsect\t Bcyl\t Ehead\t Esect\t Ecyl\t Rsect\t "
                             "Numsect\n"
                             " 191\t 128\t 0\t 0\t 0\t 0\t 0\t 0\t 2048\t 4096\n"
                             " 0\t 0\t 0\t 0\t 0\t 0\t 0\t 0\t 0\t 0\n\n";
    const auto parsed = parse_fdisk_file(text);
    const auto& entries = std::get<std::vector<FileEntry>>(parsed);
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].id, 191U);
    EXPECT_EQ(entries[0].active, 128U);
    EXPECT_EQ(entries[0].first, 2048U);
    EXPECT_EQ(entries[0].count, 4096U);

    const std::pair<const char*, int> bad[] = {
        {"191 128 0 0 0 0 0 0 2048\n", 1},           // nine numbers
        {"*\n191 128 0 0 0 0 0 0 2048 4096 7\n", 2}, // eleven
        {"191 128 0 0 0 0 0 0 2048 -1\n", 1},        // not unsigned
        {"300 0 0 0 0 0 0 0 2048 4096\n", 1},        // id above a byte
        {"191 128 0 0 0 0 0 0 2048 4096x\n", 1},
    };
    for (const auto& [line, number] : bad) {
        const auto refused = parse_fdisk_file(line);
        // An assertion, since std::get on the next line would throw if the text had been accepted.
        ASSERT_TRUE(std::holds_alternative<FileFault>(refused)) << line;
        EXPECT_EQ(std::get<FileFault>(refused).line, number) << line;
    }
}

TEST(FdiskFile, AnExistingPartitionKeepsItsBytesAndANewOneGetsItsAddresses)
{
    // The extended partition covers sectors 10240 to 51199 and the logical at 12288 lies inside
    // it. The new partition below starts at 51200, the first sector after it.
    host::PartitionTable existing;
    existing.primary[0] = host::make_partition(7, 2048, 8192, geometry);
    existing.primary[0].first_chs = {1, 2, 3}; // as some other tool wrote it
    existing.primary[1] = host::make_partition(5, 10240, 40960, geometry);
    existing.logical.push_back(host::make_partition(131, 12288, 2048, geometry));

    // The position decides the kind: the first four entries are the primary slots, those after
    // them are logical partitions. The last entry is all zeros and must not become a logical.
    const std::vector<FileEntry> entries = {
        {7, 0, 0, 0, 0, 0, 0, 0, 2048, 8192},      {5, 0, 0, 0, 0, 0, 0, 0, 10240, 40960},
        {191, 128, 0, 0, 0, 0, 0, 0, 51200, 1024}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {131, 0, 0, 0, 0, 0, 0, 0, 12288, 2048},   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    const auto made = table_from_entries(entries, &existing, geometry);
    const auto& table = std::get<host::PartitionTable>(made);
    // The entry has zeros for its addresses, yet the odd first_chs of the existing partition must
    // survive: same id, start and count mean the same partition.
    EXPECT_EQ(table.primary[0], existing.primary[0]);
    // A new partition gets computed addresses in place of the zeros in its entry, and active 128
    // becomes the boot flag.
    EXPECT_EQ(table.primary[2], [] {
        auto p = host::make_partition(191, 51200, 1024, geometry);
        p.boot = host::boot_active;
        return p;
    }());
    EXPECT_FALSE(table.primary[3].used());
    ASSERT_EQ(table.logical.size(), 1U);
    EXPECT_EQ(table.logical[0], existing.logical[0]);

    // A logical entry with sectors but no type cannot be stored.
    const std::vector<FileEntry> typeless = {{}, {}, {}, {}, {0, 0, 0, 0, 0, 0, 0, 0, 4096, 10}};
    // The four empty entries fill the primary slots, so that the fifth is read as a logical. The
    // null pointer means that there is no existing table to keep anything from.
    EXPECT_TRUE(std::holds_alternative<FileFault>(table_from_entries(typeless, nullptr, geometry)));
}

// A logical made in the gap ahead of a kept one covers the record that a MiB-aligning tool left
// at the start of that gap; the record moves to the sector before its logical. A record that
// nothing covers stays where it is.
TEST(FdiskFile, AKeptLogicalsRecordMovesOutOfANewPartition)
{
    // The new logical covers sectors 14399 to 399936. The second record, at 397952, falls inside
    // that range and has to move; the first, at 10240, lies ahead of it and stays.
    host::PartitionTable existing;
    existing.primary[1] = host::make_partition(5, 10240, 409600, geometry);
    auto first = host::make_partition(131, 12288, 2048, geometry);
    first.record = 10240;
    auto second = host::make_partition(131, 400000, 8192, geometry);
    second.record = 397952;
    existing.logical = {first, second};

    const std::vector<FileEntry> entries = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {5, 0, 0, 0, 0, 0, 0, 0, 10240, 409600},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {131, 0, 0, 0, 0, 0, 0, 0, 12288, 2048},
        {131, 0, 0, 0, 0, 0, 0, 0, 400000, 8192},
        {191, 0, 0, 0, 0, 0, 0, 0, 14399, 385538},
    };
    const auto made = table_from_entries(entries, &existing, geometry);
    const auto& table = std::get<host::PartitionTable>(made);
    ASSERT_EQ(table.logical.size(), 3U);
    EXPECT_EQ(table.logical[0].record, 10240U);
    // Record 0 means that no place is fixed yet.
    EXPECT_EQ(table.logical[1].record, 0U) << "placed by the writer, before its logical";
    EXPECT_EQ(table.logical[2].record, 0U);
}

TEST(FdiskFile, WhatIsWrittenReadsBackAsTheSameTable)
{
    // Slots 0 and 2 stay empty on purpose: the text has to keep the used partitions in slots 1 and
    // 3 and not close the gaps.
    host::PartitionTable table;
    table.primary[1] = host::make_partition(191, 16065, 160650, geometry);
    table.primary[1].boot = host::boot_active;
    table.primary[3] = host::make_partition(15, 200000, 100000, geometry);
    table.logical.push_back(host::make_partition(131, 200063, 5000, geometry));
    const auto text = format_fdisk_file(&table, "/dev/rdsk/c0t0d0p0", geometry, 1 << 20);
    const auto parsed = parse_fdisk_file(text);
    // The table also serves as the existing one, so the entries read back are matched against the
    // partitions they were written from.
    const auto again =
        table_from_entries(std::get<std::vector<FileEntry>>(parsed), &table, geometry);
    EXPECT_EQ(std::get<host::PartitionTable>(again), table);
}

} // namespace
} // namespace velmora::commands
