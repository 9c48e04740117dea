// Opening the release notes of the running release in the desktop's browser. The browser runs
// as the user who started the wizard through sudo, never as root when that user is known.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace velmora::welcome {

// The notes of the release named on the first line of the release file, or the latest changes
// when that line names none.
std::string release_notes_address(std::string_view base, std::optional<std::string_view> line);

// The first line of the file, without its line end; none when it cannot be read.
std::optional<std::string> first_line_of(const char* path);

// The account the browser runs as: none to keep the wizard's own.
std::optional<uid_t> browser_user(uid_t effective, const char* sudo_uid);

// Runs the browser on the release notes in a child and waits for it; true when it ended with
// status 0.
bool open_release_notes(const std::string& base, const char* release_file, const char* browser);

} // namespace velmora::welcome
