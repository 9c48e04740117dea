/*
 * Holds the one state that the language calls share, and finds or inserts languages in its sorted
 * lists.
 */
#include "locale_model.h"

#include <algorithm>
#include <clocale>

namespace velmora::maestral::lang {

LocaleState& locale_state()
{
    static LocaleState state;
    return state;
}

Language* find_language(LanguageList& languages, const std::string& code)
{
    const auto found =
        std::find_if(languages.begin(), languages.end(),
                     [&](const Language& language) { return language.code == code; });
    // The pointer goes into the vector, so a later insertion can leave it dangling.
    return found == languages.end() ? nullptr : &*found;
}

void insert_language(LanguageList& languages, Language language)
{
    // A duplicate code is not refused; it lands behind its equals.
    const auto after = std::find_if(languages.begin(), languages.end(), [&](const Language& other) {
        return other.code > language.code;
    });
    languages.insert(after, std::move(language));
}

const std::optional<std::string>& app_locale()
{
    auto& state = locale_state();
    // The flag is set even when setlocale answers null, so the question is asked once and later
    // locale changes are not seen.
    if (!state.app_locale_taken) {
        const char* messages = std::setlocale(LC_MESSAGES, nullptr);
        if (messages != nullptr)
            state.app_locale = messages;
        state.app_locale_taken = true;
    }
    return state.app_locale;
}

} // namespace velmora::maestral::lang
