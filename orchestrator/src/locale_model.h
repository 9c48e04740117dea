// The library's own lists of languages and locales, and the process-wide state that the language
// calls share. Callers only ever see copies (locale_records.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::maestral::lang {

struct Locale {
    std::string name;
    std::optional<std::string> description;
    bool is_default = false;
};

struct Language {
    std::string code;
    std::string name;
    bool is_default = false;
    std::vector<Locale> locales;
};

// Kept in byte order of the codes.
using LanguageList = std::vector<Language>;

// The entry names of one directory, read once.
struct NameTable {
    const char* directory;
    bool read = false;
    std::vector<std::string> names;
};

// What the language calls share for the life of the process; no call takes a lock.
struct LocaleState {
    NameTable system_names{"/usr/lib/locale"};
    NameTable installer_names{"/usr/lib/install/data/lib/locale"};
    LanguageList system_languages;    // grows with every listing
    LanguageList installer_languages; // rebuilt by every listing
    bool app_locale_taken = false;
    std::optional<std::string> app_locale; // the message locale when first asked
};

LocaleState& locale_state();

// The language with this code, or null.
Language* find_language(LanguageList& languages, const std::string& code);

// Puts a new language before the first one whose code sorts after its own.
void insert_language(LanguageList& languages, Language language);

// The process's message locale, as it was when first asked for.
const std::optional<std::string>& app_locale();

} // namespace velmora::maestral::lang
