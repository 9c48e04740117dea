// For readers that take a path or a stream: the input's bytes in a file of the target's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace velmora::fuzz {

// A folder below the temporary folder, made once per process and reused by every input.
const std::string& scratch_folder();

// The scratch folder as the working folder, for tools that write their files there, until the
// object goes: libFuzzer itself names its files relative to the folder it was started in.
class InScratchFolder {
public:
    InScratchFolder();
    ~InScratchFolder();
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

    bool entered() const { return entered_; }

private:
    int before_ = -1;
    bool entered_ = false;
};

// Writes the bytes to the path, replacing what was there; false when it cannot. Folders on the
// way are made.
bool write_file(const std::string& path, std::span<const std::uint8_t> bytes);

// The bytes as a stream open for reading, at its start, without a copy: the bytes must outlast
// it. Null when it cannot be made.
std::FILE* stream_of(std::span<const std::uint8_t> bytes);

} // namespace velmora::fuzz
