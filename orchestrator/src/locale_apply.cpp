/*
 * Switches the process to a locale and rewrites the target's init file for it. apply_locale reads
 * the locale's map file, if there is one, into a LocaleMap, whose form chooses between set_lang
 * for the whole locale and apply_categories for single categories. write_target_locale filters the
 * init file into a scratch file, switches the process, then reads the scratch file back and
 * replaces the target with its lines. Both change process-wide locale state, so they must not run
 * beside threads that depend on it.
 */
#include "locale_apply.h"

#include "locale_env.h"
#include "orchestrator_api.h"
#include "velmora/replace_file.h"
#include "velmora/tmpfile.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <fstream>
#include <optional>
#include <unistd.h>
#include <vector>

namespace velmora::maestral::lang {
namespace {

constexpr const char* locale_directory = "/usr/lib/locale";
constexpr const char* target_init = "/a/etc/default/init";
constexpr std::string_view lang_key = "LANG=";
constexpr std::string_view category_key_start = "LC_";
// A map's value filled a 48-byte field; a longer one is refused, not cut into another name.
constexpr std::size_t longest_value = 47;

// Ties a map file key to its setlocale category, its name in the log and the variable set along
// with it.
struct Category {
    std::string_view key;
    int category;
    const char* label;
    LocaleVariable variable;
};

// In the order the categories are applied.
constexpr std::array<Category, 6> categories = {{
    {"LC_COLLATE=", LC_COLLATE, "lc_collate", LocaleVariable::collate},
    {"LC_CTYPE=", LC_CTYPE, "lc_ctype", LocaleVariable::ctype},
    {"LC_MESSAGES=", LC_MESSAGES, "lc_messages", LocaleVariable::messages},
    {"LC_MONETARY=", LC_MONETARY, "lc_monetary", LocaleVariable::monetary},
    {"LC_NUMERIC=", LC_NUMERIC, "lc_numeric", LocaleVariable::numeric},
    {"LC_TIME=", LC_TIME, "lc_time", LocaleVariable::time},
}};

// One index serves both this table and LocaleMap::values, so their lengths must agree.
static_assert(categories.size() == locale_categories);

// A line up to its comment, without the blanks before the comment.
std::string without_comment(const std::string& line)
{
    const auto mark = line.find('#');
    if (mark == std::string::npos)
        return line;
    // A mark at 0 is handled apart because mark - 1 would wrap round. In "LANG=de # x" the mark is
    // at 8 and the last non-blank before it at 6, so the first 7 characters, "LANG=de", remain.
    const auto end = line.find_last_not_of(" \t", mark == 0 ? 0 : mark - 1);
    return mark == 0 || end == std::string::npos ? std::string{} : line.substr(0, end + 1);
}

// Takes the value of a line that starts with the key; false for another line.
bool take(const std::string& line, std::string_view key, std::string& value)
{
    // The prefix test comes first, so the subtraction can't wrap below zero. A refused value
    // leaves the map's earlier value and form as they were.
    if (!line.starts_with(key) || line.size() - key.size() > longest_value)
        return false;
    value = line.substr(key.size());
    return true;
}

void read_map_line(const std::string& line, LocaleMap& map)
{
    if (take(line, lang_key, map.lang)) {
        map.lang_form = true;
        return;
    }
    for (std::size_t i = 0; i < categories.size(); ++i) {
        if (take(line, categories[i].key, map.values[i])) {
            map.lang_form = false;
            return;
        }
    }
}

std::optional<LocaleMap> read_locale_map(const std::string& name)
{
    std::ifstream in(std::string(locale_directory) + "/" + name + "/locale_map");
    // No map differs from an empty one: without a map apply_locale uses the locale's own name,
    // while an empty map sets all six categories to "C".
    if (!in)
        return std::nullopt;
    return parse_locale_map(in);
}

void apply_categories(const LocaleMap& map)
{
    for (std::size_t i = 0; i < categories.size(); ++i) {
        const Category& category = categories[i];
        const std::string& value = map.values[i];
        if (const char* answer = std::setlocale(category.category, value.c_str()))
            om_debug_print(LS_DBGLVL_INFO, "%s set to %s\n", category.label, answer);
        else
            om_debug_print(LS_DBGLVL_WARN, "Could not set %s value\n", category.label);
        // Set even when setlocale refused the value and left the category unchanged.
        set_locale_variable(category.variable, value.c_str());
    }
}

bool is_locale_line(const std::string& line)
{
    // The bare "LC_" also catches LC_ALL and categories outside the table, while the "=" in the
    // LANG key lets a LANGUAGE line through.
    return line.starts_with(lang_key) || line.starts_with(category_key_start);
}

std::string scratch_name()
{
    return "/tmp/orchlocale" + std::to_string(static_cast<long>(getpid()));
}

// The target's lines without its locale lines, and LANG for the locale; false when the scratch
// file cannot be written.
bool write_scratch(const std::string& path, const std::string& name)
{
    const UniqueFile scratch = open_tmp_file(path.c_str(), TmpMode::write);
    if (!scratch)
        return false;
    // A target that can't be opened simply yields no lines, and the new file then holds at most
    // the LANG line.
    std::ifstream target(target_init);
    for (std::string line; std::getline(target, line);) {
        if (!is_locale_line(line) && std::fprintf(scratch.get(), "%s\n", line.c_str()) < 0)
            return false;
    }
    if (name != "C" && std::fprintf(scratch.get(), "LANG=%s\n", name.c_str()) < 0)
        return false;
    return std::fflush(scratch.get()) == 0;
}

std::optional<std::vector<std::string>> read_scratch(const std::string& path)
{
    const UniqueFile scratch = open_tmp_file(path.c_str(), TmpMode::read);
    if (!scratch)
        return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    // The int keeps a 0xFF byte distinct from EOF, which a char could not.
    for (int c = 0; (c = std::fgetc(scratch.get())) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        // Only lines ended by a line break are kept; write_scratch ends each of its lines with
        // one, so none is lost.
        lines.push_back(std::move(line));
        line.clear();
    }
    // fgetc returns EOF for an error as well as at the end. Without this test a partial read would
    // replace the target's file.
    if (std::ferror(scratch.get()) != 0)
        return std::nullopt;
    return lines;
}

} // namespace

LocaleMap parse_locale_map(std::istream& in)
{
    LocaleMap map;
    for (std::string line; std::getline(in, line);)
        read_map_line(without_comment(line), map);
    return map;
}

bool plain_locale_name(std::string_view name)
{
    // Bytes above 0x7f fail whether char is signed or not: as negative values they fall below the
    // blank, as positive ones above the upper bound.
    return !name.empty() && std::all_of(name.begin(), name.end(),
                                        [](char c) { return c > ' ' && c < '\x7f' && c != '/'; });
}

void set_lang(const std::string& name)
{
    std::setlocale(LC_ALL, name.c_str());
    set_locale_variable(LocaleVariable::lang, name.c_str());
}

void apply_locale(const std::string& name)
{
    const auto map = read_locale_map(name);
    if (!map)
        set_lang(name);
    else if (map->lang_form)
        set_lang(map->lang);
    else
        apply_categories(*map);
}

void write_target_locale(const std::string& name)
{
    const std::string scratch = scratch_name();
    // The scratch file must be complete before anything changes, so a failure here leaves both the
    // process's locale and the target as they were.
    if (!write_scratch(scratch, name))
        return;
    set_lang(name);
    // The scratch file stays behind, as a record of what was written.
    if (const auto lines = read_scratch(scratch))
        replace_file(target_init, *lines);
}

} // namespace velmora::maestral::lang
