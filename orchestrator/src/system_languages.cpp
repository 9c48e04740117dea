#include "language_lists.h"
#include "locale_dir.h"
#include "locale_naming.h"
#include "orchestrator_api.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace velmora::maestral::lang {
namespace {

constexpr const char* utf8 = "UTF-8";
constexpr std::size_t compared_characters = 2;
constexpr const char* missing_part = "#";

bool is_regular_file(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A locale that can sort text: its collation data is a file of the folder LC_COLLATE, or, where
// the C library keeps each category in one file, LC_COLLATE itself.
bool has_collation(const std::string& directory, const std::string& name)
{
    const std::string collation = directory + "/" + name + "/LC_COLLATE";
    return is_regular_file(collation + "/LCL_DATA") || is_regular_file(collation);
}

bool is_traditional(const std::string& name)
{
    return name.starts_with("zh_TW") || name.starts_with("zh_HK");
}

// Chinese locales decide by script: the traditional ones go with a traditional message
// locale, the others with any other.
bool same_language(const std::string& name, const std::string& current)
{
    if (name.starts_with("zh"))
        return is_traditional(name) == is_traditional(current);
    return true;
}

// The language part under which a name is listed: Chinese keeps its region, so that the
// Chinese table can tell the scripts apart.
std::string listed_language(const NameParts& parts)
{
    if (parts.language == "zh")
        return parts.language + "_" + *parts.region;
    if (is_c_locale(parts.language))
        return "en";
    return parts.language;
}

void add_locale(LanguageList& languages, const std::string& name, const NameParts& parts,
                DefaultFlags flags)
{
    const std::string language = listed_language(parts);
    om_debug_print(LS_DBGLVL_INFO, "Adding locale: locale=%s,lang=%s,region=%s\n", name.c_str(),
                   language.c_str(), parts.region ? parts.region->c_str() : missing_part);
    if (Language* entry = find_language(languages, language_code(language))) {
        const bool known = std::any_of(entry->locales.begin(), entry->locales.end(),
                                       [&](const Locale& locale) { return locale.name == name; });
        if (!known)
            entry->locales.push_back(
                {name, locale_description(entry->name, parts.region), flags.locale});
        return;
    }
    const auto shown = display_name(language);
    if (!shown) {
        om_set_error(OM_NO_LANGUAGE_NAMES);
        return;
    }
    Locale locale{name, locale_description(shown->name, parts.region), flags.locale};
    insert_language(languages, {shown->code, shown->name, flags.language, {std::move(locale)}});
    om_debug_print(LS_DBGLVL_INFO, "num_langs = %d\n", static_cast<int>(languages.size()));
}

} // namespace

DefaultFlags default_flags(const std::string& name, const std::optional<std::string>& current)
{
    if (!current)
        return {};
    DefaultFlags flags;
    flags.locale = name == *current;
    if (flags.locale)
        flags.language = true;
    else if (std::strncmp(name.c_str(), current->c_str(), compared_characters) != 0)
        flags.language = name.starts_with("en") && *current == "C";
    else
        flags.language = same_language(name, *current);
    return flags;
}

bool grow_system_languages()
{
    auto& state = locale_state();
    if (!read_names(state.system_names))
        return false;
    std::vector<std::string> names = state.system_names.names;
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        if (name.find(utf8) == std::string::npos ||
            !has_collation(state.system_names.directory, name))
            continue;
        const NameParts parts = split_name(name);
        if (!parts.region || !parts.codeset)
            continue;
        add_locale(state.system_languages, name, parts, default_flags(name, app_locale()));
    }
    return true;
}

} // namespace velmora::maestral::lang
