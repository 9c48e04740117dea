#include "shared_etc.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace velmora::sandbox {
namespace {

namespace fs = std::filesystem;

// A name ending in '*' stands for every name that starts with the rest. Nothing here may hold a
// password, a key or an account: the loader, the fonts and toolkits that the wizard draws with,
// the program tables of Python and the file-system tools, and the names of protocols.
constexpr std::array<std::string_view, 26> shared = {
    "alternatives", "dbus-1",     "ethertypes",  "fonts",       "gconf",        "gtk-2.0",
    "gtk-3.0",      "inputrc",    "ld.so.cache", "ld.so.conf",  "ld.so.conf.d", "locale.alias",
    "magic",        "magic.mime", "mime.types",  "mke2fs.conf", "netconfig",    "perl",
    "protocols",    "python3*",   "services",    "sgml",        "terminfo",     "X11",
    "xdg",          "xml",
};

bool matches(std::string_view pattern, const std::string& name)
{
    if (pattern.ends_with('*'))
        return name.starts_with(pattern.substr(0, pattern.size() - 1));
    return name == pattern;
}

} // namespace

std::vector<std::string> shared_etc_entries(const std::vector<fs::path>& own)
{
    std::vector<std::string> names;
    std::error_code error;
    const auto brought = [&](const std::string& name) {
        return std::any_of(own.begin(), own.end(), [&](const fs::path& folder) {
            return fs::exists(fs::symlink_status(folder / name, error));
        });
    };
    for (const auto& item : fs::directory_iterator("/etc", error)) {
        const auto name = item.path().filename().string();
        const bool wanted = std::any_of(shared.begin(), shared.end(),
                                        [&](std::string_view p) { return matches(p, name); });
        if (wanted && !brought(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace velmora::sandbox
