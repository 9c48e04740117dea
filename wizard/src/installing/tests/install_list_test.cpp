// The install attribute list: which pairs the choices make, that passwords travel hashed, and
// that the dump never shows them.
#include "frame/tests/log_capture.h"
#include "installing/install_list.h"

#include "orchestrator_api.h"

#include <crypt.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace velmora::installing {
namespace {

// Builds install lists from known choices and checks them through the nvpair calls, the list's
// view and the captured log. One filled set of choices feeds most tests, so the expected names,
// values and line counts all follow from it. Passwords are checked from two sides: the stored hash
// must fit the password, and neither hash nor password may turn up in the log. For that second
// check the logged messages are joined into one text, so a single search covers them whatever
// their level. The last test works on the process environment instead and ends with its variable
// unset.
std::string everything_in(const LogCapture& logged)
{
    std::string text;
    for (const auto& message : logged.messages)
        text += message.text + "\n";
    return text;
}

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Both passwords contain the word "secret" and no other value does, so one search for that word
// finds a leak of either. Keep this so when changing the values.
InstallChoices everything()
{
    return {.dummy_install = true,
            .disk_name = "c1d0",
            .root_password = "root secret",
            .user_name = "Ada Lovelace",
            .user_password = "ada secret",
            .login_name = "ada",
            .host_name = "engine",
            .timezone = "Europe/London",
            .default_locale = "en_GB.UTF-8",
            .locales_list = "en_GB.UTF-8 de_DE.UTF-8"};
}

// Passing null as the pair asks for the first one, and null comes back after the last, so an empty
// list gives no keys. The names are copied and can outlive the list.
std::vector<std::string> keys_of(const AttrList& list)
{
    std::vector<std::string> keys;
    for (nvpair_t* pair = nvlist_next_nvpair(list.get(), nullptr); pair != nullptr;
         pair = nvlist_next_nvpair(list.get(), pair))
        keys.emplace_back(nvpair_name(pair));
    return keys;
}

// A hash made for the password reproduces itself when the password is hashed with it again.
bool hashes(std::string_view hash, const std::string& password)
{
    // crypt needs a null-terminated setting, which a string_view does not promise, hence the copy.
    const std::string setting{hash};
    // crypt reads the method and salt from the front of its setting, so a whole hash serves as
    // one. The result is compared at once because the next call may overwrite it.
    const char* again = crypt(password.c_str(), setting.c_str());
    return again != nullptr && setting == again;
}

TEST(InstallList, EveryChoiceBecomesAPairInOrder)
{
    const auto list = make_install_list(everything());
    ASSERT_TRUE(list);
    // ElementsAre checks order and count as well as names. A new pair has to be added here and to
    // the count of lines in the dump test.
    EXPECT_THAT(keys_of(*list),
                ElementsAre("install_test", "install_type", "disk_name", "root_password",
                            "user_name", "user_password", "login_name", "host_name", "timezone",
                            "default_locale", "locales_list"));
    const auto view = list->view();
    EXPECT_EQ(view.boolean(OM_ATTR_INSTALL_TEST), true);
    EXPECT_EQ(view.uint8(OM_ATTR_INSTALL_TYPE), OM_INSTALL_INITIAL);
    EXPECT_EQ(view.string(OM_ATTR_DISK_NAME), "c1d0");
    EXPECT_EQ(view.string(OM_ATTR_LOCALES_LIST), "en_GB.UTF-8 de_DE.UTF-8");
}

TEST(InstallList, PasswordsTravelAsTheirHashes)
{
    const auto list = make_install_list(everything());
    ASSERT_TRUE(list);
    const auto root = list->view().string(OM_ATTR_ROOT_PASSWORD);
    const auto user = list->view().string(OM_ATTR_USER_PASSWORD);
    // Stops the test here if either password is missing, as the lines below dereference both.
    ASSERT_TRUE(root && user);
    EXPECT_THAT(std::string{*root}, Not(HasSubstr("secret")));
    EXPECT_TRUE(hashes(*root, "root secret")) << *root;
    EXPECT_TRUE(hashes(*user, "ada secret")) << *user;
    EXPECT_NE(*root, *user);
}

TEST(InstallList, MissingChoicesAddNoPairs)
{
    // Only the disk is chosen. The two install pairs appear all the same, with the dummy flag
    // stored as false rather than left out.
    const auto list = make_install_list({.disk_name = "c0t0d0"});
    ASSERT_TRUE(list);
    EXPECT_THAT(keys_of(*list), ElementsAre("install_test", "install_type", "disk_name"));
    EXPECT_EQ(list->view().boolean(OM_ATTR_INSTALL_TEST), false);
}

TEST(InstallList, TheDumpShowsValuesButNoPassword)
{
    const auto list = make_install_list(everything());
    ASSERT_TRUE(list);
    const auto root = std::string{*list->view().string(OM_ATTR_ROOT_PASSWORD)};
    // The capture starts after the list is made, so the lines counted below come from the dump.
    const LogCapture logged;
    dump_install_list(list->view());

    const auto lines = logged.texts(G_LOG_LEVEL_WARNING);
    // One line per pair, eleven in all. The assertion also guards the indexing below.
    ASSERT_EQ(lines.size(), 11U);
    EXPECT_EQ(lines[0], "Pair : install_test, Type : DATA_TYPE_BOOLEAN_VALUE, Value : TRUE\n");
    EXPECT_EQ(lines[1], "Pair : install_type, Type : DATA_TYPE_UINT8, Value : 1\n");
    EXPECT_EQ(lines[2], "Pair : disk_name, Type : DATA_TYPE_STRING, Value : c1d0\n");
    // A password line ends after its type. Lines follow the order of the pairs, so the passwords
    // are at 3 and 5, with user_name between them at 4.
    EXPECT_EQ(lines[3], "Pair : root_password, Type : DATA_TYPE_STRING\n");
    EXPECT_EQ(lines[5], "Pair : user_password, Type : DATA_TYPE_STRING\n");
    EXPECT_THAT(everything_in(logged), Not(HasSubstr(root)));
    EXPECT_THAT(everything_in(logged), Not(HasSubstr("secret")));
}

TEST(InstallList, ThePairsOfAnotherTypeAreDumpedWithoutValue)
{
    auto list = AttrList::make();
    // The dump names the type of an int32 pair but does not print its number: 512 appears as
    // "Unknown value".
    ASSERT_TRUE(list && list->add_int32(OM_ATTR_SWAP_SIZE, 512));
    const LogCapture logged;
    dump_install_list(list->view());
    EXPECT_THAT(logged.texts(G_LOG_LEVEL_WARNING),
                ElementsAre("Pair : swap_size, Type : DATA_TYPE_INT32, Value : Unknown value\n"));
}

TEST(InstallList, OnlyAValueBeginningWithOneAsksForADummyInstall)
{
    // The first character alone decides: "10" and "1no" count as a request, while " 1" does not
    // because it begins with a space. Null stands for an unset variable, a different case from the
    // empty text.
    const std::pair<const char*, int> cases[] = {
        {nullptr, 0}, {"", 0}, {"0", 0}, {"yes", 0}, {" 1", 0}, {"1", 1}, {"10", 1}, {"1no", 1},
    };
    for (const auto& [value, expected] : cases) {
        if (value == nullptr)
            unsetenv("FENNROW_DUMMY_INSTALL");
        else
            setenv("FENNROW_DUMMY_INSTALL", value, 1);
        EXPECT_EQ(dummy_install_requested(), expected) << (value ? value : "(unset)");
    }
    // The environment is shared by the whole process, so a value left behind would reach tests
    // that run later.
    unsetenv("FENNROW_DUMMY_INSTALL");
}

} // namespace
} // namespace velmora::installing
