// The state that the host's stand-ins for kernel facilities (swap devices, the dump device,
// loopback devices) keep for the running system: a small text file under /run, read and
// written under a lock, so that two commands never interleave their changes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::host {

inline constexpr const char* state_folder = "/run/velmora";

// One file's lines, with the file locked for as long as this lives.
class StateFile {
public:
    // Locks the file /run/velmora/<name>, made when missing. Throws std::system_error.
    explicit StateFile(const std::string& name);
    ~StateFile();
    StateFile(const StateFile&) = delete;
    StateFile& operator=(const StateFile&) = delete;

    std::vector<std::string> lines() const;
    // Replaces the whole file. Throws std::system_error.
    void replace(const std::vector<std::string>& lines);

private:
    int fd_ = -1;
};

// The words of a line, split at tabs.
std::vector<std::string> fields(const std::string& line);

} // namespace velmora::host
