// Disk images for the tests: made and read back with tools we did not write (truncate, sfdisk,
// blkid, wipefs, partx, mkswap, sha256sum), in a folder of each test's own.
#pragma once

#include "velmora/command.h"
#include "velmora/host/label/disk_layout.h"
#include "velmora/host/label/image_file.h"
#include "velmora/host/label/partition_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::host {

// For readable failures: gtest finds these next to the types.
void PrintTo(const Partition& partition, std::ostream* out);
void PrintTo(const Device& device, std::ostream* out);

} // namespace velmora::host

namespace velmora::host::testing {

inline constexpr std::uint64_t sector = 512;

struct ShellOutput {
    int status = -1;
    std::string out;
};

// Runs the command through /bin/sh and keeps its standard output; error output goes to the
// test's own, where a failure can be read.
ShellOutput shell(const Command& command);

// One row of `sfdisk --dump`, or the same facts of one of our partitions.
struct TableRow {
    unsigned number = 0;
    std::uint64_t start = 0;
    std::uint64_t size = 0;
    unsigned type = 0;
    bool bootable = false;

    bool operator==(const TableRow&) const = default;
};

struct Dump {
    std::string label;           // "dos", "gpt"
    std::uint64_t first_lba = 0; // a GPT's first and last sectors for partitions
    std::uint64_t last_lba = 0;
    std::vector<TableRow> rows;
};

// The rows of a table of ours, numbered as sfdisk numbers them.
std::vector<TableRow> rows_of(const PartitionTable& table);

void PrintTo(const TableRow& row, std::ostream* out);

// Names each case of a parameterised test after its `name`.
struct CaseName {
    template <typename Info>
    std::string operator()(const Info& given) const
    {
        return given.param.name;
    }
};

class DiskTest : public ::testing::Test {
protected:
    DiskTest();
    ~DiskTest() override;

    // A sparse image of this size ("64M", "3T" as truncate reads them).
    std::string make_image(std::string_view name, std::string_view size);
    // Partitions the image with sfdisk from a script; fails the test when sfdisk fails.
    void sfdisk(const std::string& image, std::string_view script);
    // What `sfdisk --dump` reads, or nothing when it finds no table. `protective` reads the
    // MBR of a GPT disk.
    std::optional<Dump> sfdisk_dump(const std::string& image, bool protective = false);

    std::string path(std::string_view name) const;

private:
    std::string folder_;
};

std::string sha256(const std::string& image);
// Opens an image for writing; throws when it cannot, which fails the test.
ImageFile open_image(const std::string& image);
void patch(const std::string& image, std::uint64_t offset, std::span<const std::uint8_t> bytes);
void patch_le16(const std::string& image, std::uint64_t offset, std::uint16_t value);
void patch_le32(const std::string& image, std::uint64_t offset, std::uint32_t value);
std::vector<std::uint8_t> bytes_at(const std::string& image, std::uint64_t offset,
                                   std::size_t count);
bool all_zero(const std::string& image, std::uint64_t offset, std::uint64_t count);

// One entry of a table record (sector 0 or a chain record), written byte by byte as the
// format lays it out, with its CHS addresses left zero.
void patch_entry(const std::string& image, std::uint64_t record, unsigned slot, std::uint8_t type,
                 std::uint32_t first, std::uint32_t count);
void patch_signature(const std::string& image, std::uint64_t record, bool valid = true);

} // namespace velmora::host::testing
