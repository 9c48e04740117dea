/*
 * Rebuilds the shared list of installer languages from the entry names that read_names leaves in
 * the installer's table. The names pass through stages whose order matters: add_language makes one
 * entry per language, apply_locale_table uses the name kept there as its key, and translate_names
 * rewrites the display names last. The work is done on a local list that is moved into
 * locale_state() at the end, so running out of memory midway leaves the shared list empty, not
 * half built.
 */
#include "language_lists.h"
#include "locale_apply.h"
#include "locale_dir.h"
#include "locale_naming.h"
#include "orchestrator_api.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace velmora::maestral::lang {
namespace {

constexpr const char* utf8 = "UTF-8";
constexpr const char* installer_locale = "en_US.UTF-8";
constexpr const char* locale_table = "/usr/lib/locale/lcttab";
// What a line, a key and a value of the table held: longer ones are passed over whole.
constexpr std::size_t longest_line = 127;
constexpr std::size_t longest_word = 40;

// The language part under which an installer language is found; "C" and its kin are English
// and the installer's default.
std::string found_as(const NameParts& parts, bool& english)
{
    english = is_c_locale(parts.language);
    if (english)
        return "en";
    // Traditional Chinese is kept apart by its region: zh with TW gives "zh_TW", while zh with
    // another region or none gives "zh".
    if (parts.language == "zh" && parts.region == "TW")
        return "zh_TW";
    return parts.language;
}

void add_language(LanguageList& languages, const std::string& name)
{
    const NameParts parts = split_name(name);
    if (parts.codeset == utf8)
        return;
    bool english = false;
    // The first name of a language wins and later ones are dropped, so directory order decides
    // which name becomes the table key.
    if (find_language(languages, language_code(found_as(parts, english))) != nullptr)
        return;
    const auto shown = display_name(name);
    if (!shown) {
        om_set_error(OM_NO_LANGUAGE_NAMES);
        return;
    }
    Locale locale{name, locale_description(shown->name, parts.region), english};
    insert_language(languages, {shown->code, shown->name, english, {std::move(locale)}});
}

std::vector<std::string> table_lines()
{
    std::vector<std::string> lines;
    std::ifstream in(locale_table);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool is_entry_line(const std::string& line)
{
    return !line.empty() && line.size() <= longest_line && line[0] != '#' &&
           std::isspace(static_cast<unsigned char>(line[0])) == 0;
}

// Each installer language speaks through the one locale that the table gives it.
void apply_locale_table(LanguageList& languages)
{
    std::ifstream probe(locale_table);
    if (!probe || languages.empty())
        return;
    const auto lines = table_lines();
    for (auto& language : languages) {
        // Copied first, because the assignment below destroys the locale that holds it. A line "de
        // de_DE.ISO8859-1" turns the key de into that locale; a key without a usable line stays
        // its own locale.
        const std::string key = language.locales.front().name;
        language.locales = {
            Locale{locale_table_value(lines, key).value_or(key), std::nullopt, false}};
    }
}

void translate_names(LanguageList& languages)
{
    // Messages are looked up in the process's locale, so it is switched first, and it stays
    // switched afterwards.
    set_lang(installer_locale);
    for (auto& language : languages) {
        try {
            language.name = translate(languages_domain, language.name.c_str());
        } catch (const std::bad_alloc&) {
            om_debug_print(LS_DBGLVL_ERR, "Couldn't allocate memory for translated lang name\n");
            return;
        }
    }
}

} // namespace

std::optional<std::string> locale_table_value(const std::vector<std::string>& lines,
                                              const std::string& key)
{
    for (const auto& line : lines) {
        if (!is_entry_line(line))
            continue;
        std::istringstream words(line);
        std::string line_key, value;
        words >> line_key >> value;
        if (line_key != key || line_key.size() > longest_word || value.size() > longest_word)
            continue;
        // A UTF-8 value doesn't end the search: after "ja ja_JP.UTF-8", a later "ja ja_JP.eucJP"
        // still gives ja_JP.eucJP.
        if (!value.empty() && value.find(utf8) == std::string::npos)
            return value;
    }
    return std::nullopt;
}

bool rebuild_installer_languages()
{
    auto& state = locale_state();
    if (!read_names(state.installer_names))
        return false;
    state.installer_languages.clear();
    // An empty directory counts as success with an empty list; only the error code tells the
    // caller why.
    if (state.installer_names.names.empty()) {
        om_set_error(OM_NO_INSTALL_LANGUAGES);
        return true;
    }
    LanguageList languages;
    for (const auto& name : state.installer_names.names)
        add_language(languages, name);
    apply_locale_table(languages);
    translate_names(languages);
    state.installer_languages = std::move(languages);
    return true;
}

} // namespace velmora::maestral::lang
