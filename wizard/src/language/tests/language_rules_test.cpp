/*
 * Checks the rules for row labels, name lists, collation and format filling with fixed inputs and
 * without widgets. Comparing whole strings pins down separators, commas and line breaks as well as
 * the names, and an absent result is told apart from an empty one. Only the collation test changes
 * state of the process, the environment and the C locale, and it needs the locale data that
 * LIVE_LOCALES points to.
 */
#include "language/language_text.h"
#include "language/locale_label.h"
#include "language/text_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace language {
namespace {

// The last opening bracket decides, so of "English (old) (Britain - UK)" only the second pair
// counts; text after the closing bracket is dropped, and "()" gives an empty label.
TEST(LocaleLabel, TheCountryInTheLastBrackets)
{
    const struct {
        const char* description;
        const char* name;
        const char* label;
    } cases[] = {
        {"French (Canada)", "fr_CA.UTF-8", "Canada"},
        {"Chinese-Traditional (Taiwan)", "zh_TW.UTF-8", "Taiwan"},
        {"C/POSIX", "C", "C/POSIX"},
        {"English (old) (Britain - UK)", "en_GB.UTF-8", "Britain - UK"},
        {"Dutch (Netherlands", "nl_NL.UTF-8", "Netherlands"},
        {"Odd (one) tail", "xx_YY.UTF-8", "one"},
        {"()", "xx.UTF-8", ""},
        {nullptr, "xx_YY.UTF-8", "xx_YY.UTF-8"},
        {nullptr, nullptr, ""},
    };
    for (const auto& [description, name, label] : cases)
        EXPECT_EQ(locale_label(description, name), label) << (description ? description : "none");
}

TEST(LanguageLine, NamesFollowTheStartingTextWithCommasWhenWrapped)
{
    const std::vector<std::string> two{"English", "French"};
    EXPECT_EQ(language_line("Language Support:", two, true, ' '),
              "Language Support: English, French");
    EXPECT_EQ(language_line("Language Support:", two, false, ' '),
              "Language Support: English French");
    EXPECT_EQ(language_line("Language Support:", {"English"}, true, ' '),
              "Language Support: English");
    // Without a starting text the first name gets no separator before it.
    EXPECT_EQ(language_line(std::nullopt, two, false, ','), "English,French");
    EXPECT_EQ(language_line("Language Support:", {}, true, ' '), "Language Support:");
    EXPECT_EQ(language_line(std::nullopt, {}, true, ' '), std::nullopt);
}

TEST(LanguageLine, BreaksBeforeTheNameThatFollowsALongLine)
{
    // Up to the comma after English the line is 67 characters long, so French still joins it and
    // takes it to 75.
    const std::vector<std::string> names{
        "Chinese-Simplified", "Chinese-Traditional", "English", "French", "German", "Italian",
        "Japanese",           "Portuguese",          "Russian"};
    const auto line = language_line("Language Support:", names, true, ' ');
    // The line grows past 70 characters with French; the next name starts the second line, with
    // the separator before the break.
    EXPECT_EQ(line, "Language Support: Chinese-Simplified, Chinese-Traditional, English, French, "
                    "\nGerman, Italian, Japanese, Portuguese, Russian");
}

TEST(LanguageLine, CountsCharactersNotBytes)
{
    // Five names of ten characters but twenty bytes each fit the first line.
    const std::vector<std::string> names(5, "\xd0\x91\xd0\x91\xd0\x91\xd0\x91\xd0\x91\xd0\x91"
                                            "\xd0\x91\xd0\x91\xd0\x91\xd0\x91");
    // Before the fifth name the line holds 2 + 4 * 12 = 50 characters but 2 + 4 * 22 = 90 bytes,
    // so counting bytes would break it there.
    const auto line = language_line("L:", names, true, ' ');
    ASSERT_TRUE(line);
    EXPECT_EQ(line->find('\n'), std::string::npos);
}

TEST(Collation, FollowsTheCurrentLocaleNotTheBytes)
{
    // LOCPATH has to be set before setlocale, which looks there for the locale's data.
    ASSERT_EQ(setenv("LOCPATH", LIVE_LOCALES, 1), 0);
    ASSERT_NE(std::setlocale(LC_ALL, "en_US.UTF-8"), nullptr);
    // By bytes, "Estonian" would come before "español" and the accented capital last.
    EXPECT_EQ(collated({"Estonian", "español", "Deutsch",
                        "\xc3\x89"
                        "cole"}),
              (std::vector<std::string>{"Deutsch",
                                        "\xc3\x89"
                                        "cole",
                                        "español", "Estonian"}));
    // Later tests in the same process would otherwise run under en_US.
    std::setlocale(LC_ALL, "C");
}

TEST(LocaleLine, JoinsTheNamesInListOrder)
{
    EXPECT_EQ(locale_line(std::nullopt, {"fr_FR.UTF-8", "fr_CA.UTF-8", "C"}, ' '),
              "fr_FR.UTF-8 fr_CA.UTF-8 C");
    EXPECT_EQ(locale_line(std::nullopt, {"C"}, ' '), "C");
    EXPECT_EQ(locale_line(std::nullopt, {}, ' '), std::nullopt);
}

TEST(TextFormat, ATranslationCannotReadMoreThanItIsGiven)
{
    EXPECT_EQ(formatted("%s%c\n%s,", {"a", " ", "b"}), "a \nb,");
    // The second and third %s find no value and give nothing, as do %n and %d.
    EXPECT_EQ(formatted("%s%s%s%n%d", {"a"}), "a");
    EXPECT_EQ(formatted("100%% %s%", {"x"}), "100% x%");
}

} // namespace
} // namespace language
