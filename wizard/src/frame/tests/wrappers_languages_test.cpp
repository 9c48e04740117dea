/*
 * Checks the wrappers that describe languages, locales, disk buses and upgradable instances. The
 * records are mostly built on the stack with just the fields a case needs; the language list and
 * the C/POSIX locale come from the wrappers themselves. Strings that the caller must free pass
 * through owned(), while the others are compared in place.
 */
#include "frame/wrappers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Takes ownership of the text and frees it after copying. A null result becomes "(none)", so it
// can be compared like other strings; g_free accepts null.
std::string owned(gchar* text)
{
    std::string copy = text ? text : "(none)";
    g_free(text);
    return copy;
}

TEST(Languages, TheAvailableListStartsWithNoDefaultAndCountsIt)
{
    GList* first = nullptr;
    // Starts at a value no count can have, so a total that was never written would show up.
    gint first_total = -1;
    ASSERT_EQ(orchestrator_om_get_available_languages(&first, &first_total), 0);
    ASSERT_NE(first, nullptr);
    auto* nodefault = static_cast<lang_info*>(first->data);
    EXPECT_STREQ(orchestrator_om_language_get_name(nodefault), "No default language support");
    EXPECT_EQ(orchestrator_om_language_get_locales(nodefault), orchestrator_om_locale_get_cposix());
    EXPECT_EQ(static_cast<gint>(g_list_length(first)), first_total);

    // Sorted by name after the built-in entry.
    for (GList* node = first->next; node && node->next; node = node->next)
        EXPECT_LE(language_cmp(node->data, node->next->data), 0);

    // The pointer is kept, not the text, so that the check after the second call notices a string
    // that was made anew.
    const gchar* name = nodefault->lang_name;
    GList* second = nullptr;
    gint second_total = 0;
    orchestrator_om_get_available_languages(&second, &second_total);
    EXPECT_EQ(second->data, nodefault);
    EXPECT_EQ(nodefault->lang_name, name) << "the built-in texts are made once";
    EXPECT_EQ(second_total, first_total);
    // g_list_free releases the nodes and not their data. That matters here, as both lists point to
    // the same built-in entry.
    g_list_free(first);
    g_list_free(second);
}

TEST(Languages, NamesFallBackToTheCodeThenUnknown)
{
    char code[] = "fr";
    char name[] = "French";
    lang_info language{nullptr, 0, code, 0, name, nullptr};
    EXPECT_STREQ(orchestrator_om_language_get_name(&language), "French");
    // Fields are cleared one at a time to step down the fallbacks: name, then code, then a fixed
    // text. A null record gives null instead of that text.
    language.lang_name = nullptr;
    EXPECT_STREQ(orchestrator_om_language_get_name(&language), "fr");
    language.lang_code = nullptr;
    EXPECT_STREQ(orchestrator_om_language_get_name(&language), "Unknown Language");
    EXPECT_EQ(orchestrator_om_language_get_name(nullptr), nullptr);
}

TEST(Locales, Utf8AndThePosixLocaleAreToldApart)
{
    struct Case {
        const char* name;
        gboolean utf8;
    };
    // The spelling decides: "utf8" is not accepted in place of "UTF-8".
    for (const Case& c : {Case{"fr_FR.UTF-8", TRUE}, Case{"fr_FR.utf8", FALSE}, Case{"C", FALSE}}) {
        locale_info locale{const_cast<char*>(c.name), nullptr, 0, nullptr};
        EXPECT_EQ(orchestrator_om_locale_is_utf8(&locale), c.utf8) << c.name;
    }
    // Carries the name and description of the built-in locale and is still not taken for it, so
    // equal texts are not enough.
    locale_info lookalike{const_cast<char*>("C"), const_cast<char*>("C/POSIX"), 1, nullptr};
    EXPECT_FALSE(orchestrator_om_locale_is_cposix(&lookalike));
    EXPECT_TRUE(orchestrator_om_locale_is_cposix(orchestrator_om_locale_get_cposix()));
    EXPECT_STREQ(orchestrator_om_locale_get_desc(orchestrator_om_locale_get_cposix()), "C/POSIX");
}

TEST(Disks, BusTypesHaveNames)
{
    struct Case {
        uint32_t type;
        const char* name;
    };
    for (const Case& c :
         {Case{0, "Unknown"}, Case{5, "SATA"}, Case{6, "IEEE1394"}, Case{7, "Unknown"}}) {
        disk_info disk{};
        disk.disk_type = c.type;
        EXPECT_EQ(owned(orchestrator_om_get_disk_type(&disk)), c.name);
    }
}

TEST(Upgrades, SliceNameOnlyForASliceInstanceWithADisk)
{
    char disk[] = "c0t0d0";
    upgrade_info instance{};
    instance.instance_type = OM_INSTANCE_SLICE;
    instance.instance.uinfo.disk_name = disk;
    // slice_num is still 0 from the initializer, and 0 is a valid slice that gives "s0".
    EXPECT_EQ(owned(orchestrator_om_upgrade_instance_construct_slicename(&instance)), "c0t0d0s0");
    instance.instance.uinfo.slice_num = 3;
    EXPECT_EQ(owned(orchestrator_om_upgrade_instance_construct_slicename(&instance)), "c0t0d0s3");
    // The disk name and slice 3 are still set, so the type alone makes the name null and the slice
    // number 0.
    instance.instance_type = 0;
    EXPECT_EQ(owned(orchestrator_om_upgrade_instance_construct_slicename(&instance)), "(none)");
    EXPECT_EQ(orchestrator_om_upgrade_instance_get_slicenum(&instance), 0);
    EXPECT_EQ(owned(orchestrator_om_upgrade_instance_construct_slicename(nullptr)), "(none)");
}

} // namespace
