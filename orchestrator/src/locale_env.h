// The locale variables of the process environment. Each lives in a fixed buffer that the
// environment keeps for the rest of the process; a new value overwrites it in place, cut to fit.
#pragma once

#include <cstddef>

namespace velmora::maestral::lang {

enum class LocaleVariable { lang, collate, ctype, messages, monetary, numeric, time };

void set_locale_variable(LocaleVariable variable, const char* value);

} // namespace velmora::maestral::lang
