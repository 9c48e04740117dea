// The rules that name languages and decide which one is current, as tables.
#include "language_lists.h"
#include "locale_naming.h"
#include "orchestrator_api.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace velmora::maestral::lang;

struct FlagCase {
    const char* name;
    std::optional<std::string> message_locale;
    bool locale;
    bool language;
};

class CurrentLanguage : public ::testing::TestWithParam<FlagCase> {};

TEST_P(CurrentLanguage, FollowsTheMessageLocale)
{
    const FlagCase& row = GetParam();
    const DefaultFlags flags = default_flags(row.name, row.message_locale);
    EXPECT_EQ(flags.locale, row.locale);
    EXPECT_EQ(flags.language, row.language);
}

INSTANTIATE_TEST_SUITE_P(Table, CurrentLanguage,
                         ::testing::Values(FlagCase{"fr_FR.UTF-8", "fr_FR.UTF-8", true, true},
                                           FlagCase{"fr_CA.UTF-8", "fr_FR.UTF-8", false, true},
                                           FlagCase{"de_DE.UTF-8", "fr_FR.UTF-8", false, false},
                                           // Under "C" English is current, but none of its locales.
                                           FlagCase{"en_US.UTF-8", "C", false, true},
                                           FlagCase{"de_DE.UTF-8", "C", false, false},
                                           FlagCase{"en_US.UTF-8", "de_DE.UTF-8", false, false},
                                           // Chinese goes by script.
                                           FlagCase{"zh_TW.UTF-8", "zh_HK.UTF-8", false, true},
                                           FlagCase{"zh_HK.UTF-8", "zh_CN.UTF-8", false, false},
                                           FlagCase{"zh_CN.UTF-8", "zh_SG.UTF-8", false, true},
                                           FlagCase{"zh_SG.UTF-8", "zh_TW.UTF-8", false, false},
                                           FlagCase{"fr_FR.UTF-8", std::nullopt, false, false}));

struct NameCase {
    const char* name;
    std::optional<std::string> shown;
    std::string code;
};

class LanguageNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(LanguageNames, ComeFromTheTables)
{
    const NameCase& row = GetParam();
    const auto name = display_name(row.name);
    ASSERT_EQ(name.has_value(), row.shown.has_value());
    if (name) {
        EXPECT_EQ(name->name, *row.shown);
        EXPECT_EQ(name->code, row.code);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LanguageNames,
    ::testing::Values(NameCase{"zh_TW", "Chinese-Traditional", "tc"},
                      NameCase{"zh_SG.UTF-8", "Chinese-Traditional", "tc"},
                      NameCase{"zh", "Chinese-Simplified", "sc"},
                      NameCase{"zh_CN.GB18030", "Chinese-Simplified", "sc"},
                      // No Chinese row: the language table's name, the name as code.
                      NameCase{"zh_XX", "Chinese", "zh_XX"}, NameCase{"C", "English", "en"},
                      NameCase{"POSIX", "English", "en"}, NameCase{"C.UTF-8", std::nullopt, ""},
                      NameCase{"pt_BR", "Portuguese", "pt_BR"}, NameCase{"iw", "Hebrew", "iw"},
                      NameCase{"xx", std::nullopt, ""}));

TEST(LanguageNames, AChineseNameWithoutItsRowIsReported)
{
    om_set_error(OM_SUCCESS);
    display_name("zh_TW");
    EXPECT_EQ(om_get_error(), OM_SUCCESS);
    display_name("zh_XX");
    EXPECT_EQ(om_get_error(), OM_LANGUAGE_NOT_FOUND);
}

struct DescriptionCase {
    std::optional<std::string> region;
    std::optional<std::string> description;
};

class LocaleDescriptions : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(LocaleDescriptions, NameTheCountryOfTheRegion)
{
    EXPECT_EQ(locale_description("French", GetParam().region), GetParam().description);
}

// Upper-case rows come first whatever the case of the region; the lower-case ones answer only
// for codes that no country has.
INSTANTIATE_TEST_SUITE_P(Table, LocaleDescriptions,
                         ::testing::Values(DescriptionCase{"CA", "French (Canada)"},
                                           DescriptionCase{"ca", "French (Canada)"},
                                           DescriptionCase{"ee", "French (Estonia)"},
                                           DescriptionCase{"we", "French (Europe - Western)"},
                                           DescriptionCase{"GBx", "French (Britain - UK)"},
                                           DescriptionCase{"C", std::nullopt},
                                           DescriptionCase{"QQ", std::nullopt},
                                           DescriptionCase{std::nullopt, std::nullopt}));

} // namespace
