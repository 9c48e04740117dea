#pragma once

#include <optional>
#include <string>
#include <vector>

// The chosen languages and locales as one line of text each: for the review screen, and for the
// list of locales that the installation adds to the new system.
namespace language {

// The names in the order of the current locale's collation.
std::vector<std::string> collated(std::vector<std::string> names);

// The text followed by the names, each after the separator. With wrap, the names are separated
// by commas too, and a name that would make the current line longer than it may be starts a new
// one. Without a text the first name stands alone; without names the text stays as it is.
std::optional<std::string> language_line(std::optional<std::string> text,
                                         const std::vector<std::string>& names, bool wrap,
                                         char separator);

// The text followed by the names, each after the separator; without a text, the names alone.
std::optional<std::string> locale_line(std::optional<std::string> text,
                                       const std::vector<std::string>& names, char separator);

} // namespace language
