/*
 * Makes disk images in a scratch folder, runs system tools on them, and reads or changes their raw
 * bytes. Images are passed around by path, and each patch or read opens and closes the file
 * itself, so tools and tests see one another's changes in turn. The text of an sfdisk dump and a
 * PartitionTable are both brought into TableRow form, which lets a test compare them with ==. An
 * image must exist, through make_image, before it is partitioned or patched.
 */
#include "disk_images.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace velmora::host {

// The conversions to unsigned make type and boot print as numbers; a stream writes a byte-sized
// integer as a character.
void PrintTo(const Partition& partition, std::ostream* out)
{
    *out << "{type " << unsigned{partition.type} << " boot " << unsigned{partition.boot}
         << " first " << partition.first << " count " << partition.count << " record "
         << partition.record << "}";
}

void PrintTo(const Device& device, std::ostream* out)
{
    *out << "{" << device.suffix << " at " << device.first_byte << ", " << device.bytes
         << " bytes}";
}

} // namespace velmora::host

namespace velmora::host::testing {
namespace {

// Closes the pipe when an exception leaves shell early. The normal path closes it by hand, because
// a deleter cannot hand back the exit status.
struct PipeCloser {
    void operator()(std::FILE* pipe) const { pclose(pipe); }
};

// Four entries of 16 bytes fill 446 to 509, directly before the signature at 510. Sector 0 and the
// chain records share this layout.
constexpr std::uint64_t entries_at = 446;
constexpr std::uint64_t entry_bytes = 16;
// This and the next two offsets count from the start of an entry.
constexpr std::uint64_t entry_type_at = 4;
constexpr std::uint64_t entry_first_at = 8;
constexpr std::uint64_t entry_count_at = 12;
constexpr std::uint64_t signature_at = 510;

// The caller has already matched the key at the start of the line. stoull skips blanks before the
// number and throws when there is none.
std::uint64_t header_value(const std::string& line, std::string_view key)
{
    return std::stoull(line.substr(key.size()));
}

// "disk.img5 : start=        43008, size=        4096, type=83, bootable"
std::optional<TableRow> parse_row(const std::string& line, const std::string& device)
{
    // Header lines lack the image's path at the front or the spaced colon, and give no row.
    const auto colon = line.find(" : ");
    if (line.rfind(device, 0) != 0 || colon == std::string::npos)
        return std::nullopt;
    TableRow row;
    // The number is what stands between the path and the colon, "5" in the line above. The image's
    // name must not end in a digit: sfdisk would then put a "p" before the number, and stoul would
    // throw.
    row.number =
        static_cast<unsigned>(std::stoul(line.substr(device.size(), colon - device.size())));
    std::istringstream fields{line.substr(colon + 3)};
    for (std::string field; std::getline(fields, field, ',');) {
        field.erase(0, field.find_first_not_of(' '));
        const auto equals = field.find('=');
        const auto key = field.substr(0, equals);
        const auto value = equals == std::string::npos ? "" : field.substr(equals + 1);
        // Keys not named here are passed over. stoull skips the padding after "=", and types are
        // hexadecimal without a prefix, so "83" becomes 0x83.
        if (key == "start")
            row.start = std::stoull(value);
        else if (key == "size")
            row.size = std::stoull(value);
        else if (key == "type")
            row.type = static_cast<unsigned>(std::stoul(value, nullptr, 16));
        else if (key == "bootable")
            row.bootable = true;
    }
    return row;
}

TableRow row_of(unsigned number, const Partition& partition)
{
    return {number, partition.first, partition.count, partition.type, partition.active()};
}

} // namespace

ShellOutput shell(const Command& command)
{
    EXPECT_TRUE(command.fits()) << command.text();
    ShellOutput output;
    std::unique_ptr<std::FILE, PipeCloser> pipe{popen(command.c_str(), "r")};
    // Leaves the status at -1, which no exit code equals, so a check for 0 fails.
    if (!pipe)
        return output;
    std::array<char, 4096> buffer{};
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
        output.out.append(buffer.data(), got);
    // release() takes the pipe from the unique_ptr first, or its deleter would close it a second
    // time.
    const int status = pclose(pipe.release());
    // A command ended by a signal has no exit code and reports -1.
    output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// A primary is numbered by its slot, so unused slots leave gaps: slots 0, 1 and 3 give p1, p2 and
// p4.
std::vector<TableRow> rows_of(const PartitionTable& table)
{
    std::vector<TableRow> rows;
    for (std::size_t slot = 0; slot < primary_slots; ++slot) {
        if (table.primary[slot].used())
            rows.push_back(row_of(static_cast<unsigned>(slot + 1), table.primary[slot]));
    }
    // Logicals are numbered by their place in the chain, however many primary slots are free.
    auto number = first_logical_number;
    for (const auto& logical : table.logical)
        rows.push_back(row_of(number++, logical));
    return rows;
}

void PrintTo(const TableRow& row, std::ostream* out)
{
    *out << "{p" << row.number << " start " << row.start << " size " << row.size << " type "
         << row.type << (row.bootable ? " bootable}" : "}");
}

// mkdtemp writes the chosen name over the X's in place, so the pattern has to be a writable
// string.
DiskTest::DiskTest()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "label-test.XXXXXX").string();
    // Set on success alone: the destructor deletes this folder with all it holds, and skips an
    // empty name.
    if (mkdtemp(pattern.data()))
        folder_ = pattern;
    // EXPECT rather than ASSERT, as ASSERT returns from the function and does not compile in a
    // constructor.
    EXPECT_FALSE(folder_.empty()) << "no scratch folder";
}

DiskTest::~DiskTest()
{
    if (!folder_.empty())
        std::filesystem::remove_all(folder_);
}

std::string DiskTest::path(std::string_view name) const
{
    return folder_ + "/" + std::string{name};
}

// truncate creates the file when it is missing, and the bytes it adds read as zero, which makes a
// blank disk.
std::string DiskTest::make_image(std::string_view name, std::string_view size)
{
    auto image = path(name);
    EXPECT_EQ(shell(Command{"truncate -s %s %s", std::string{size}, image}).status, 0) << image;
    return image;
}

void DiskTest::sfdisk(const std::string& image, std::string_view script)
{
    const auto script_file = image + ".script";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // sfdisk reads it.
    std::ofstream{script_file} << script;
    const auto done = shell(Command{"sfdisk --quiet %s < %s", image, script_file});
    EXPECT_EQ(done.status, 0) << script;
}

std::optional<Dump> DiskTest::sfdisk_dump(const std::string& image, bool protective)
{
    const auto dumped =
        protective ? shell(Command{"sfdisk --label-nested dos --dump %s 2>/dev/null", image})
                   : shell(Command{"sfdisk --dump %s 2>/dev/null", image});
    // sfdisk fails when it recognises no table, which is an answer here and not a test failure.
    if (dumped.status != 0)
        return std::nullopt;
    Dump dump;
    std::istringstream lines{dumped.out};
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("label: ", 0) == 0)
            dump.label = line.substr(7);
        else if (line.rfind("first-lba: ", 0) == 0)
            dump.first_lba = header_value(line, "first-lba: ");
        else if (line.rfind("last-lba: ", 0) == 0)
            dump.last_lba = header_value(line, "last-lba: ");
        else if (auto row = parse_row(line, image))
            dump.rows.push_back(*row);
    }
    return dump;
}

std::string sha256(const std::string& image)
{
    return shell(Command{"sha256sum %s", image}).out.substr(0, 64);
}

ImageFile open_image(const std::string& image)
{
    auto file = ImageFile::open(image, ImageFile::Access::write);
    if (!file)
        throw std::runtime_error("cannot open " + image);
    // Moves the file out of the optional; returning *file as it stands would ask for a copy.
    return std::move(*file);
}

// Opening for reading as well as writing keeps the old contents, where writing alone would empty
// the file.
void patch(const std::string& image, std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    std::fstream file{image, std::ios::in | std::ios::out | std::ios::binary};
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Stream errors stick, so this also catches a failed open or seek.
    EXPECT_TRUE(file.good()) << "patch at " << offset;
}

void patch_le16(const std::string& image, std::uint64_t offset, std::uint16_t value)
{
    const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(value),
                                            static_cast<std::uint8_t>(value >> 8)};
    patch(image, offset, bytes);
}

// The low half goes first: 0x12345678 is stored as 78 56 34 12.
void patch_le32(const std::string& image, std::uint64_t offset, std::uint32_t value)
{
    patch_le16(image, offset, static_cast<std::uint16_t>(value));
    patch_le16(image, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

std::vector<std::uint8_t> bytes_at(const std::string& image, std::uint64_t offset,
                                   std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    std::ifstream file{image, std::ios::binary};
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    // A range that runs past the end of the file sets the fail bit and is reported here.
    EXPECT_TRUE(file.good()) << "read at " << offset;
    return bytes;
}

bool all_zero(const std::string& image, std::uint64_t offset, std::uint64_t count)
{
    const auto bytes = bytes_at(image, offset, count);
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte == 0; });
}

// `first` is stored as given. Callers count it from sector 0 for primaries, from the record itself
// for a logical, and from the extended partition's start for a link.
void patch_entry(const std::string& image, std::uint64_t record, unsigned slot, std::uint8_t type,
                 std::uint32_t first, std::uint32_t count)
{
    // Slot 1 of the record at sector 2048 is at 2048 * 512 + 446 + 16 = 1049038.
    const auto entry = record * sector + entries_at + slot * entry_bytes;
    const std::array<std::uint8_t, entry_bytes> zeros{};
    // Clears the boot flag along with whatever the slot held before.
    patch(image, entry, zeros);
    patch(image, entry + entry_type_at, std::span{&type, 1});
    patch_le32(image, entry + entry_first_at, first);
    patch_le32(image, entry + entry_count_at, count);
}

void patch_signature(const std::string& image, std::uint64_t record, bool valid)
{
    patch_le16(image, record * sector + signature_at, valid ? 0xAA55 : 0);
}

} // namespace velmora::host::testing
