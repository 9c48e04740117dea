#pragma once

#include <string>

// The texts of the users screen's info labels, which are all markup.
namespace users {

// A translated error in the screen's error markup; the text must be markup itself.
std::string error_markup(const std::string& text);

// A text that shows literally inside markup.
std::string markup_escaped(const std::string& text);

// A format with its first %s replaced by the value, so that a translation's other characters
// never act as conversions.
std::string with_value(const std::string& format, const std::string& value);

} // namespace users
