// The table that fdisk dumps, read back by the disk module before it keeps partitions: comments,
// entries of ten numbers, and anything else.
#include "fdisk_dump.h"
#include "expect.h"
#include "scratch_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = velmora::fuzz::stream_of({data, size});
    if (file == nullptr)
        return 0;
    std::string bad_line;
    const auto entries = velmora::foundry::read_table_lines(file, bad_line);
    std::fclose(file);
    // Each entry takes a line of at least ten digits and nine blanks.
    constexpr std::size_t shortest_entry = 19;
    FUZZ_EXPECT(entries ? entries->size() <= size / shortest_entry : !bad_line.empty());
    return 0;
}
