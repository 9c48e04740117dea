/*
 * Decides whether a text can serve as a zone name, first by its form and then by the files below a
 * root. well_formed looks at the text alone; zone_file_exists follows links, compares resolved
 * paths and reads the first bytes of the file. The latter doesn't repeat the test of form, so
 * callers run well_formed before it.
 */
#include "zone_name.h"

#include "host/tzatlas.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace velmora::tzatlas {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view zone_file_magic = "TZif";
constexpr char first_printable = ' ';
constexpr char last_printable = '~';

bool printable(char c)
{
    return c >= first_printable && c <= last_printable;
}

bool good_part(std::string_view part)
{
    return !part.empty() && part != "." && part != "..";
}

bool starts_with_magic(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::array<char, zone_file_magic.size()> head{};
    in.read(head.data(), head.size());
    // Reading a file shorter than the magic puts the stream into a failed state, so it is refused
    // without comparing a half-filled buffer.
    return in && std::string_view(head.data(), head.size()) == zone_file_magic;
}

// A link that names an absolute path leads out of the root, whatever it points at now.
bool links_stay_inside(const fs::path& tree, std::string_view name)
{
    fs::path walked = tree;
    std::error_code error;
    // Tests each step of the path, for "Europe/Paris" first the directory and then the file, so a
    // linked directory is caught too. Relative links pass here and are judged by inside.
    for (const auto& part : fs::path(name)) {
        walked /= part;
        if (fs::is_symlink(walked, error) && fs::read_symlink(walked, error).is_absolute())
            return false;
    }
    return true;
}

bool inside(const fs::path& tree, const fs::path& path)
{
    std::error_code error;
    // canonical resolves every link and fails on a path that doesn't exist, so a missing file ends
    // in false.
    const auto real_tree = fs::canonical(tree, error);
    if (error)
        return false;
    const auto real_path = fs::canonical(path, error);
    if (error)
        return false;
    // Compares whole path components: "/x/zoneinfo2" does not count as below "/x/zoneinfo", though
    // the text begins alike. The last condition refuses the tree itself.
    const auto [tree_end, path_at] =
        std::mismatch(real_tree.begin(), real_tree.end(), real_path.begin(), real_path.end());
    return tree_end == real_tree.end() && path_at != real_path.end();
}

} // namespace

fs::path root_of(const char* root)
{
    return root == nullptr || *root == '\0' ? fs::path("/") : fs::path(root);
}

fs::path zone_tree(const fs::path& root)
{
    return root / "usr/share/zoneinfo";
}

bool well_formed(std::string_view name)
{
    // A name of exactly TZ_NAME_SIZE characters is refused, as it would leave no room for the
    // terminating null.
    if (name.empty() || name.size() >= TZ_NAME_SIZE ||
        !std::all_of(name.begin(), name.end(), printable))
        return false;
    // The bound includes the size so that a trailing "/" is noticed: after "Europe/" start is 7,
    // the size, and the empty part there is refused. For "UTC" start goes to 4 and the loop ends.
    for (std::size_t start = 0; start <= name.size();) {
        const auto end = std::min(name.find('/', start), name.size());
        if (!good_part(name.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

bool zone_file_exists(const fs::path& root, std::string_view name)
{
    const auto tree = zone_tree(root);
    const auto path = tree / name;
    std::error_code error;
    return links_stay_inside(tree, name) && inside(tree, path) &&
           fs::is_regular_file(path, error) && starts_with_magic(path);
}

} // namespace velmora::tzatlas
