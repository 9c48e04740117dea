/*
 * Turns locale names into translated names, codes and descriptions. A name is tried first against
 * the special cases, Chinese and "C" or "POSIX", and then against the language table by its first
 * two characters. Each table name passes through translate, which binds the message domains before
 * its first lookup.
 */
#include "locale_naming.h"

#include "locale_tables.h"
#include "orchestrator_api.h"

#include <cstring>
#include <libintl.h>
#include <mutex>
#include <strings.h>

namespace velmora::maestral::lang {
namespace {

constexpr const char* message_directory = "/usr/lib/install/data/lib/locale";
constexpr std::size_t compared_characters = 2;
constexpr const char* english = "English";
constexpr const char* english_code = "en";

void bind_domains()
{
    for (const char* domain : {names_domain, languages_domain}) {
        bindtextdomain(domain, message_directory);
        // Makes dgettext answer in UTF-8 whatever codeset the current locale uses.
        bind_textdomain_codeset(domain, "UTF-8");
    }
}

// A Chinese row matches its prefix alone, or followed by a codeset.
bool matches_prefix(std::string_view name, std::string_view prefix)
{
    // A prefix "zh_TW" matches "zh_TW" and "zh_TW.UTF-8" but not "zh_TW_x". The size test comes
    // first, so the index stays inside the name.
    return name.starts_with(prefix) && (name.size() == prefix.size() || name[prefix.size()] == '.');
}

// The first row whose code is the name's first two characters; "C" matches only "C".
const CodeName* language_row(std::string_view name)
{
    // strncmp needs a terminating zero, which a string_view does not promise.
    const std::string text{name};
    for (const auto& row : language_table) {
        if (std::strncmp(text.c_str(), row.code, compared_characters) == 0)
            return &row;
    }
    return nullptr;
}

} // namespace

std::string translate(const char* domain, const char* text)
{
    // Threads that arrive together wait here until both domains are bound.
    static std::once_flag bound;
    std::call_once(bound, bind_domains);
    return dgettext(domain, text);
}

NameParts split_name(std::string_view name)
{
    NameParts parts;
    const auto language_end = std::min(name.find_first_of("_."), name.size());
    parts.language = name.substr(0, language_end);
    // For "fr_FR.UTF-8" this starts at 2, moves to 5 after the region, and the codeset begins at
    // 6. For "fr.UTF-8" it stays at 2 and the region is absent.
    auto codeset_dot = language_end;
    if (language_end < name.size() && name[language_end] == '_') {
        const auto region_start = language_end + 1;
        const auto region_end = std::min(name.find_first_of("_.", region_start), name.size());
        parts.region = name.substr(region_start, region_end - region_start);
        codeset_dot = region_end;
    }
    if (codeset_dot < name.size() && name[codeset_dot] == '.')
        parts.codeset = name.substr(codeset_dot + 1);
    return parts;
}

bool is_c_locale(std::string_view language)
{
    return language == "C" || language == "POSIX" || language == "C/POSIX";
}

std::optional<DisplayName> special_name(std::string_view name)
{
    if (name.starts_with("zh")) {
        for (const auto& row : chinese_table) {
            if (matches_prefix(name, row.prefix))
                return DisplayName{translate(names_domain, row.name), row.code};
        }
        // Only the error code marks this case; display_name sees the same empty answer as for an
        // ordinary name and goes on to the language table.
        om_set_error(OM_LANGUAGE_NOT_FOUND);
        return std::nullopt;
    }
    if (name == "C" || name == "POSIX")
        return DisplayName{translate(names_domain, english), english_code};
    return std::nullopt;
}

std::optional<DisplayName> display_name(std::string_view name)
{
    if (auto special = special_name(name))
        return special;
    const CodeName* row = language_row(name);
    if (row == nullptr)
        return std::nullopt;
    return DisplayName{translate(names_domain, row->name), std::string{name}};
}

std::optional<std::string> listed_name(std::string_view entry)
{
    // The table decides first whether the entry is listed at all; the special name only replaces
    // the text of an entry that passed.
    const CodeName* row = language_row(entry);
    if (row == nullptr)
        return std::nullopt;
    if (auto special = special_name(entry))
        return special->name;
    return translate(names_domain, row->name);
}

std::string language_code(std::string_view language)
{
    // "C" becomes "en", while "fr" stays as it is.
    const auto special = special_name(language);
    return special ? special->code : std::string{language};
}

std::optional<std::string> locale_description(const std::string& language,
                                              const std::optional<std::string>& region)
{
    if (!region)
        return std::nullopt;
    for (const auto& row : country_table) {
        // Case does not matter, and characters after the second are ignored, so "us" and "USA"
        // both match a row "US".
        if (strncasecmp(region->c_str(), row.code, compared_characters) == 0)
            return language + " (" + translate(names_domain, row.name) + ")";
    }
    return std::nullopt;
}

} // namespace velmora::maestral::lang
