/*
 * Fills a NameTable with the entry names of its directory, in the order readdir gives them and
 * without the dot entries. The table's read flag makes later calls return at once, so changes in
 * the directory after a successful read go unseen, while a failed read is tried again.
 */
#include "locale_dir.h"

#include "orchestrator_api.h"

#include <cerrno>
#include <dirent.h>
#include <memory>

namespace velmora::maestral::lang {
namespace {

// The tables held 4096 names, the last one an end mark.
constexpr std::size_t most_names = 4095;

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

om_error_code open_failure(int error)
{
    if (error == EACCES || error == EPERM)
        return OM_LOCALE_DIR_NO_PERMISSION;
    if (error == EMFILE || error == ENFILE)
        return OM_LOCALE_DIR_TOO_MANY_FILES;
    return OM_LOCALE_DIR_UNREADABLE;
}

bool is_dot_entry(const char* name)
{
    return std::string_view(name) == "." || std::string_view(name) == "..";
}

} // namespace

bool read_names(NameTable& table)
{
    if (table.read)
        return true;
    const std::unique_ptr<DIR, DirCloser> dir{opendir(table.directory)};
    if (!dir) {
        // errno is taken before another library call can overwrite it.
        om_set_error(open_failure(errno));
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir.get())) {
        if (is_dot_entry(entry->d_name))
            continue;
        if (names.size() == most_names) {
            om_debug_print(LS_DBGLVL_WARN, "Only the first %zu entries of %s are read\n",
                           most_names, table.directory);
            break;
        }
        names.emplace_back(entry->d_name);
    }
    // Stored only after the whole loop, so running out of memory midway leaves the table unread.
    table.names = std::move(names);
    table.read = true;
    return true;
}

} // namespace velmora::maestral::lang
