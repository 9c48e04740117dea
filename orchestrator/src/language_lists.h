// Building the two language lists: the languages the installed system can use (the UTF-8 locales
// of the host's locale directory), and those the installer itself speaks (its message
// directory, with the host's table of installer language to locale).
#pragma once

#include "locale_model.h"

namespace velmora::maestral::lang {

// Adds what the locale directory holds to the system list; false when the directory cannot be
// read.
bool grow_system_languages();

// Builds the installer list anew; false when its directory cannot be read.
bool rebuild_installer_languages();

// The locale that the host's table of installer language to locale gives for a key, from the
// table's lines: the first usable value of a line with that key.
std::optional<std::string> locale_table_value(const std::vector<std::string>& lines,
                                              const std::string& key);

// Whether the process's message locale makes a name, or its language, the current one.
struct DefaultFlags {
    bool locale = false;
    bool language = false;
};
DefaultFlags default_flags(const std::string& name, const std::optional<std::string>& current);

} // namespace velmora::maestral::lang
