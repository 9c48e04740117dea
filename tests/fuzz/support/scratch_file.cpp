/*
 * Gives the fuzz targets one temporary folder per process, and the input's bytes as a file or a
 * stream. The folder is made by the first call that asks for its path, often the constructor that
 * enters it, and later calls share it. Entering keeps a descriptor of the former working folder,
 * through which the destructor returns.
 */
#include "scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace velmora::fuzz {
namespace {

// Made on first use, removed when the target ends.
struct Scratch {
    std::string folder;

    Scratch()
    {
        std::string pattern = std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX";
        // mkdtemp writes the final name over the X's in place; on failure the folder stays empty
        // and the destructor removes nothing.
        if (mkdtemp(pattern.data()) != nullptr)
            folder = pattern;
    }
    ~Scratch()
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

} // namespace

const std::string& scratch_folder()
{
    static const Scratch scratch;
    return scratch.folder;
}

InScratchFolder::InScratchFolder() : before_{open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)}
{
    entered_ = before_ >= 0 && chdir(scratch_folder().c_str()) == 0;
}

InScratchFolder::~InScratchFolder()
{
    if (before_ < 0)
        return;
    // Going on in the wrong folder would misplace every relative path used later, so the process
    // stops.
    if (entered_ && fchdir(before_) != 0)
        std::abort();
    close(before_);
}

bool write_file(const std::string& path, std::span<const std::uint8_t> bytes)
{
    // A folder that cannot be made shows up as a failed open below.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path{path}.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail only when flushed, so the state is tested after that.
    return static_cast<bool>(out.flush());
}

std::FILE* stream_of(std::span<const std::uint8_t> bytes)
{
    // A memory stream needs at least one byte behind it.
    if (bytes.empty())
        return std::fopen("/dev/null", "r");
    return fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "r");
}

} // namespace velmora::fuzz
