// How locale names read for people: the parts of a name, the display name and code of its
// language, and the description of a locale, translated through the library's message domains.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::maestral::lang {

// Language, country and Chinese names, and "English".
constexpr const char* names_domain = "QORB_INSTALL_LIBMAESTRAL";
// The names of the installer's own languages.
constexpr const char* languages_domain = "QORB_INSTALL_LANG";

// The text's translation in a domain of the library, whose catalogues lie beside the
// installer's own messages.
std::string translate(const char* domain, const char* text);

// A name such as "fr_FR.UTF-8": the language up to the first "_" or ".", the region after that
// "_" up to the next "_" or ".", and the codeset after a "." that ends either.
struct NameParts {
    std::string language;
    std::optional<std::string> region;
    std::optional<std::string> codeset;
};
NameParts split_name(std::string_view name);

// Whether a language part stands for English: "C", "POSIX" or "C/POSIX".
bool is_c_locale(std::string_view language);

struct DisplayName {
    std::string name; // translated
    std::string code;
};

// The name and code that Chinese names, "C" and "POSIX" get; nothing for the rest. A Chinese
// name that no row knows sets OM_LANGUAGE_NOT_FOUND.
std::optional<DisplayName> special_name(std::string_view name);

// The special name, else the language table's name for the first two characters with the name
// itself as the code; nothing when neither knows the name.
std::optional<DisplayName> display_name(std::string_view name);

// What a directory entry gives a list of display names: the special name, else the language
// table's name, for an entry whose first two characters the table knows; nothing for the rest.
std::optional<std::string> listed_name(std::string_view entry);

// The code under which a language part is listed.
std::string language_code(std::string_view language);

// "language (country)" for the region's first two characters, or nothing.
std::optional<std::string> locale_description(const std::string& language,
                                              const std::optional<std::string>& region);

} // namespace velmora::maestral::lang
