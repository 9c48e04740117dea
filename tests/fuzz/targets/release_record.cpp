// An installed root's release record and release file, and the release names that the search
// for installed systems compares. The input is four texts: the release record, the first line
// of /etc/release, and two release names.
#include "expect.h"
#include "pieces.h"
#include "scratch_file.h"

#include "td_api.h"
#include "td_lib.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using velmora::fuzz::write_file;

constexpr int invalid = -2;
constexpr int too_long = -101;

std::span<const std::uint8_t> bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The record lies where a system of either layout keeps it; which one is read first depends on
// the layout check itself.
std::string root_with(const std::string& record, const std::string& release)
{
    const auto root = velmora::fuzz::scratch_folder() + "/root";
    write_file(root + "/var/sadm/system/admin/INST_RELEASE", bytes(record));
    write_file(root + "/var/sadm/softinfo/INST_RELEASE", bytes(record));
    write_file(root + "/etc/release", bytes(release));
    return root;
}

void read_records(const std::string& root)
{
    td_set_rootdir(root.c_str());
    td_is_new_var_sadm(root.c_str());
    std::array<char, 32> version{};
    std::array<char, 8> minor{};
    if (td_get_release(root.c_str(), version.data(), version.size(), minor.data(), minor.size()) ==
        1)
        FUZZ_EXPECT(std::strncmp(version.data(), "Brenvik_", 8) == 0);
    std::array<char, 64> build{};
    td_get_build_id(root.c_str(), build.data(), build.size());
    td_set_rootdir("");
}

void compare(const std::string& a, const std::string& b)
{
    const int answer = td_prod_vcmp(a.c_str(), b.c_str());
    FUZZ_EXPECT((answer >= -1 && answer <= 1) || answer == invalid || answer == too_long);
    const int itself = td_prod_vcmp(a.c_str(), a.c_str());
    FUZZ_EXPECT(itself == 0 || itself == invalid || itself == too_long);
}

void take_value(const std::string& line)
{
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    if (const char* value = td_get_value(text.data(), '='))
        FUZZ_EXPECT(value > text.data() && value < text.data() + text.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto texts = velmora::fuzz::pieces(data, size, 4);
    read_records(root_with(texts[0], texts[1]));
    compare(texts[2], texts[3]);
    take_value(texts[0]);
    return 0;
}
