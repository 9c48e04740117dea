// The review screen's lines for the user's choices.
#include "welcome/review_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>

namespace velmora::welcome {
namespace {

using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

// Fills in every choice, so that a test can change one field and tie any difference in the lines
// to it. The partition of 20 is smaller than the disk of 40, and both a root password and a login
// name are present, so the account section starts out without warnings.
ReviewChoices chosen()
{
    return {.disk_size = 40,
            .install_size = 20,
            .disk_name = "c1d0",
            .installation_size = 4.2F,
            .zone = "Europe/Berlin",
            .default_locale = DefaultLocale{"German (Germany)", "de_DE.UTF-8"},
            .language_support = "Language Support: German",
            .has_root_password = true,
            .login_name = "ada",
            .host_name = "engine"};
}

// Runs review_lines over all the choices and keeps the lines of one section in their original
// order, so ElementsAre on the result also checks the order within that section.
std::vector<ReviewLine> section(const ReviewChoices& choices, ReviewSection wanted)
{
    std::vector<ReviewLine> found;
    for (const auto& line : review_lines(choices))
        if (line.section == wanted)
            found.push_back(line);
    return found;
}

// Compares both halves of a line, so an expected warning of "" asserts that there is no warning.
MATCHER_P2(Line, text, warning, "")
{
    return arg.text == text && arg.warning == warning;
}

TEST(ReviewLines, ThePartOfTheDiskThatIsErasedIsNamed)
{
    struct Case {
        float disk;
        float partition;
        std::optional<std::string> name;
        const char* text;
        const char* warning;
    };
    // A partition counts as one only when its size lies between zero and the disk's: 20 of 40
    // names the partition, while 0 and 40 of 40 both name the whole disk. A missing disk name
    // drops the parentheses too.
    const Case cases[] = {
        {40, 20, "c1d0", "20.0 GB partition on 40.0 GB disk (c1d0)",
         "This partition will be erased"},
        {40, 20, std::nullopt, "20.0 GB partition on 40.0 GB disk",
         "This partition will be erased"},
        {40, 0, "c1d0", "40.0 GB disk (c1d0)", "This disk will be erased"},
        {40, 40, "c1d0", "40.0 GB disk (c1d0)", "This disk will be erased"},
        {40, 0, std::nullopt, "40.0 GB disk", "This disk will be erased"},
    };
    for (const auto& [disk, partition, name, text, warning] : cases) {
        // Each row starts from fresh choices, so nothing carries over from the row before.
        auto choices = chosen();
        choices.disk_size = disk;
        choices.install_size = partition;
        choices.disk_name = name;
        // The line about installed size must stay the same in every row. The streamed text tells
        // which row failed.
        EXPECT_THAT(
            section(choices, ReviewSection::disk),
            ElementsAre(Line(text, warning),
                        Line("The whole installation will take up 4.2GB hard disk space.", "")))
            << text;
    }
}

TEST(ReviewLines, EverySectionHasItsLinesInOrder)
{
    const auto lines = review_lines(chosen());
    std::vector<ReviewSection> sections;
    for (const auto& line : lines)
        sections.push_back(line.section);
    // The account section has two lines here because a root password is set; its line appears only
    // when the password is missing.
    EXPECT_THAT(sections, ElementsAre(ReviewSection::disk, ReviewSection::disk,
                                      ReviewSection::software, ReviewSection::timezone,
                                      ReviewSection::languages, ReviewSection::languages,
                                      ReviewSection::account, ReviewSection::account));
    EXPECT_THAT(section(chosen(), ReviewSection::software), ElementsAre(Line("Velmora", "")));
    EXPECT_THAT(section(chosen(), ReviewSection::timezone), ElementsAre(Line("Europe/Berlin", "")));
    EXPECT_THAT(section(chosen(), ReviewSection::languages),
                ElementsAre(Line("Default Language: German (Germany)", ""),
                            Line("Language Support: German", "")));
    EXPECT_THAT(section(chosen(), ReviewSection::account),
                ElementsAre(Line("User Account: ada", ""), Line("Host name: engine", "")));
}

TEST(ReviewLines, MissingAccountsAreWarnedAbout)
{
    auto choices = chosen();
    choices.has_root_password = false;
    choices.login_name.reset();
    choices.host_name.reset();
    // Root comes before the user, and a missing host name leaves out its line instead of giving a
    // warning.
    EXPECT_THAT(section(choices, ReviewSection::account),
                ElementsAre(Line("Root Account:",
                                 "A Root password is not defined. The system is unsecured."),
                            Line("User Account:", "No user account.")));
}

TEST(ReviewLines, ALocaleWithoutDescriptionIsShownByName)
{
    auto choices = chosen();
    choices.default_locale = DefaultLocale{std::nullopt, "xx_YY.UTF-8"};
    // The default language is the section's first line, so front() picks it and leaves the
    // language support line aside.
    EXPECT_THAT(section(choices, ReviewSection::languages).front(),
                Line("Default Language: xx_YY.UTF-8",
                     "Default language error: no locale description for locale: xx_YY.UTF-8"));

    // Having no locale at all differs from having one without a description: it reads C/Posix and
    // carries no warning.
    choices.default_locale.reset();
    EXPECT_THAT(section(choices, ReviewSection::languages).front(),
                Line("Default Language: C/Posix", ""));
}

TEST(ReviewLines, NoZoneNoTimeZoneLine)
{
    auto choices = chosen();
    choices.zone.reset();
    EXPECT_THAT(section(choices, ReviewSection::timezone), IsEmpty());
}

TEST(ReviewLines, SizesFollowTheUsersDecimalSign)
{
    // The C library looks at LOCPATH when it loads a locale, so this has to come before setlocale.
    setenv("LOCPATH", REVIEW_TEST_LOCALES, 1);
    // A failed assertion leaves the test here, before any line is built with the wrong decimal
    // sign.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
        << "no de_DE.UTF-8 in " REVIEW_TEST_LOCALES;
    const auto disk = section(chosen(), ReviewSection::disk);
    // The locale belongs to the whole process, and the other tests expect 40.0 with a point, so it
    // is put back as soon as the lines are built.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_THAT(disk,
                ElementsAre(Field(&ReviewLine::text, "20,0 GB partition on 40,0 GB disk (c1d0)"),
                            Field(&ReviewLine::text,
                                  "The whole installation will take up 4,2GB hard disk space.")));
}

} // namespace
} // namespace velmora::welcome
