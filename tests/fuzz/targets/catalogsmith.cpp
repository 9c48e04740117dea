// A message description as catalogsmith reads it, in either array mode (the input's first byte
// chooses), written into the scratch folder. Every run ends with a status of the tool's table and
// leaves no file open, however far it got.
#include "expect.h"
#include "open_files.h"
#include "scratch_file.h"
#include "translate.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// A gap in the numbers writes one placeholder per number, as the array's index needs: numbers of
// more digits than this would only measure the disk.
constexpr std::size_t longest_number = 4;

// The files are named after the description's words, wherever those point: a word with a "/"
// would write outside the scratch folder.
bool stays_inside(const std::uint8_t* data, std::size_t size)
{
    return std::find(data, data + size, '/') == data + size;
}

bool small_numbers(const std::uint8_t* data, std::size_t size)
{
    std::size_t run = 0;
    for (std::size_t at = 0; at < size; ++at) {
        run = std::isdigit(data[at]) != 0 ? run + 1 : 0;
        if (run > longest_number)
            return false;
    }
    return true;
}

bool is_status(int status)
{
    return status >= 0 && status <= 5;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || !small_numbers(data, size) || !stays_inside(data, size))
        return -1;
    std::FILE* in = velmora::fuzz::stream_of({data + 1, size - 1});
    if (in == nullptr)
        return 0;
    catalogsmith::Options options;
    options.joined = (data[0] & 1) != 0;
    int status = 0;
    int before = 0;
    int after = 0;
    {
        const velmora::fuzz::InScratchFolder inside;
        FUZZ_EXPECT(inside.entered());
        before = velmora::fuzz::open_descriptors();
        status = catalogsmith::translate(in, options);
        after = velmora::fuzz::open_descriptors();
    }
    std::fclose(in);
    FUZZ_EXPECT(is_status(status));
    FUZZ_EXPECT(after == before);
    return 0;
}
