// The caller's copies of the language lists, strings and all, in plain C records.
#pragma once

#include "locale_model.h"
#include "orchestrator_api.h"

#include <string>
#include <vector>

namespace velmora::maestral::lang {

// Each answers a new copy, or null when memory runs out (an empty list is null too).
lang_info* copy_languages(const LanguageList& languages);
locale_info* copy_locales(const std::vector<Locale>& locales);
// An array of copies of the names, end-marked by null.
char** copy_names(const std::vector<std::string>& names);

void free_languages(lang_info* list);
void free_locales(locale_info* list);
void free_names(char** names);

} // namespace velmora::maestral::lang
