// Switching the process to a locale, and writing the chosen locale into the target's init
// defaults file.
#pragma once

#include <array>
#include <istream>
#include <string>
#include <string_view>

namespace velmora::maestral::lang {

// What a locale's map file says: LANG for the whole locale, or a value for each category in the
// order they are applied (collate, ctype, messages, monetary, numeric, time). The file's last
// line of either form decides which; a value longer than 47 characters is passed over.
inline constexpr std::size_t locale_categories = 6;
struct LocaleMap {
    std::string lang = "C";
    std::array<std::string, locale_categories> values{"C", "C", "C", "C", "C", "C"};
    bool lang_form = false;
};
LocaleMap parse_locale_map(std::istream& in);

// Whether a name can stand in a path below the locale directory and on a line of the init
// file: not empty, no "/", nothing but printable characters without blanks.
bool plain_locale_name(std::string_view name);

// Sets every category of the process to the locale and LANG to its name.
void set_lang(const std::string& name);

// Applies a locale's category values from its locale map, or the whole locale when it has none.
void apply_locale(const std::string& name);

// The target's init defaults file without its LANG and LC_ lines, and with LANG set to the
// locale unless it is "C"; the process switches to the locale on the way.
void write_target_locale(const std::string& name);

} // namespace velmora::maestral::lang
