// Switching the process to a locale, and writing the chosen locale into the target's init
// defaults file.
#pragma once

#include <string>
#include <string_view>

namespace velmora::maestral::lang {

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
