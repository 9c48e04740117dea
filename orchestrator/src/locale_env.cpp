/*
 * Puts the locale variables into the process environment. putenv stores the pointer it is given
 * and not a copy, so each text is built in a static buffer.
 */
#include "locale_env.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace velmora::maestral::lang {
namespace {

constexpr std::size_t lang_size = 46;
constexpr std::size_t category_size = 55;
constexpr std::size_t categories = 6;

struct Variables {
    std::array<char, lang_size> lang{};
    std::array<std::array<char, category_size>, categories> category{};
};

Variables& variables()
{
    static Variables kept;
    return kept;
}

constexpr std::array<const char*, categories> category_names = {
    "LC_COLLATE=", "LC_CTYPE=", "LC_MESSAGES=", "LC_MONETARY=", "LC_NUMERIC=", "LC_TIME=",
};

} // namespace

void set_locale_variable(LocaleVariable variable, const char* value)
{
    char* text = variables().lang.data();
    std::size_t size = lang_size;
    const char* name = "LANG=";
    if (variable != LocaleVariable::lang) {
        // The enumerators after lang stand in the order of category_names: time is 6, so its index
        // is 5, "LC_TIME=".
        const auto index = static_cast<std::size_t>(variable) - 1;
        text = variables().category.at(index).data();
        size = category_size;
        name = category_names.at(index);
    }
    // The size covers prefix and final zero: "LANG=" leaves 40 of the 46 bytes for the value.
    std::snprintf(text, size, "%s%s", name, value);
    putenv(text);
}

} // namespace velmora::maestral::lang
