#pragma once

#include <string>

namespace language {

// The text of a locale's row in the default-locale list: the country in the brackets of its
// description, so "French (Canada)" gives "Canada". A description without brackets is shown
// whole, and a locale without one by its name.
std::string locale_label(const char* description, const char* name);

} // namespace language
