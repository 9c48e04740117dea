// Requests that are refused before anything touches a disk, and the password hashes.
#include "install_state.h"
#include "support.h"

#include "velmora/attrs.h"

#include <crypt.h>
#include <cstdlib>
#include <functional>
#include <string>

namespace maestral_test {
namespace {

using namespace velmora;
using namespace velmora::maestral;

class InstallRequest : public Orchestrator {
protected:
    // GoogleTest builds a new fixture object for each test, so the list is made anew and no case
    // sees attributes that another one added.
    AttrList list = *AttrList::make();

    void SetUp() override
    {
        Orchestrator::SetUp();
        // A value inherited from the shell would switch on test mode, where an install type of 2
        // gets past the type check and the "upgrade" row below would see another code.
        unsetenv("TI_VESK_TEST");
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a value set by one case would otherwise
        // still be there for the next.
        unsetenv("TI_VESK_TEST");
        Orchestrator::TearDown();
    }

    // The null second argument means that no progress callback is passed; the reason for a -1 is
    // read afterwards with om_get_error().
    int perform() { return om_perform_install(list.get(), nullptr); }
};

struct Refusal {
    const char* name;
    std::function<void(AttrList&)> fill;
    std::int16_t code;
};

TEST_F(InstallRequest, BadRequestsAreRefusedWithTheirCodes)
{
    // The rows also pin the order of the checks. A uint32 install type counts as missing, not as
    // invalid, because the request is expected to hold a uint8 under that name. The "upgrade" row
    // names no disk either, yet its code is the one for the type, so the type is judged before the
    // target.
    const Refusal cases[] = {
        {"no install type", [](AttrList& l) { l.add_string(OM_ATTR_DISK_NAME, "c0d0"); },
         OM_INSTALL_TYPE_MISSING},
        {"install type of another type",
         [](AttrList& l) {
             l.add_uint32(OM_ATTR_INSTALL_TYPE, OM_INSTALL_INITIAL);
             l.add_string(OM_ATTR_DISK_NAME, "c0d0");
         },
         OM_INSTALL_TYPE_MISSING},
        {"upgrade", [](AttrList& l) { l.add_uint8(OM_ATTR_INSTALL_TYPE, 2); },
         OM_INSTALL_TYPE_INVALID},
        {"no disk", [](AttrList& l) { l.add_uint8(OM_ATTR_INSTALL_TYPE, OM_INSTALL_INITIAL); },
         OM_NO_TARGET_SPECIFIED},
        {"a slice",
         [](AttrList& l) {
             l.add_uint8(OM_ATTR_INSTALL_TYPE, OM_INSTALL_INITIAL);
             l.add_string(OM_ATTR_DISK_NAME, "c0d0s0");
         },
         OM_INVALID_TARGET},
        {"a partition",
         [](AttrList& l) {
             l.add_uint8(OM_ATTR_INSTALL_TYPE, OM_INSTALL_INITIAL);
             l.add_string(OM_ATTR_DISK_NAME, "c0d0p1");
         },
         OM_INVALID_TARGET},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        AttrList request = *AttrList::make();
        row.fill(request);
        // The first two rows expect the same code; without this reset the second could pass on
        // what the first one left behind.
        om_set_error(OM_SUCCESS);
        EXPECT_EQ(om_perform_install(request.get(), nullptr), -1);
        EXPECT_EQ(om_get_error(), row.code);
    }
    // No reset is needed here: the last row left OM_INVALID_TARGET, so OM_NULL_ARGUMENT must come
    // from this call.
    EXPECT_EQ(om_perform_install(nullptr, nullptr), -1);
    EXPECT_EQ(om_get_error(), OM_NULL_ARGUMENT);
}

TEST_F(InstallRequest, TestModeLeavesTheInstallTypeUnchecked)
{
    setenv("TI_VESK_TEST", "1", 1);
    list.add_uint8(OM_ATTR_INSTALL_TYPE, 2);
    // The slice name is the second obstacle: type 2 would stop the request with
    // OM_INSTALL_TYPE_INVALID, so OM_INVALID_TARGET shows that it got past the type and as far as
    // the disk name.
    list.add_string(OM_ATTR_DISK_NAME, "c0d0s0");
    EXPECT_EQ(perform(), -1);
    EXPECT_EQ(om_get_error(), OM_INVALID_TARGET);
}

// A login names a folder and a data set below /export/home: it may not leave them.
TEST_F(InstallRequest, LoginsThatLeaveTheHomeFolderAreRefusedBeforeTheDisk)
{
    for (const char* login : {"..", ".", "a/b", "/root"}) {
        SCOPED_TRACE(login);
        AttrList request = *AttrList::make();
        // Type and disk name are well formed, which leaves the login as the reason for the
        // refusal.
        request.add_uint8(OM_ATTR_INSTALL_TYPE, OM_INSTALL_INITIAL);
        request.add_string(OM_ATTR_DISK_NAME, "c0d0");
        request.add_string(OM_ATTR_LOGIN_NAME, login);
        EXPECT_EQ(om_perform_install(request.get(), nullptr), -1);
        EXPECT_EQ(om_get_error(), OM_NULL_ARGUMENT);
        EXPECT_FALSE(was_written("L Set fdisk attrs\n"));
    }
}

// The partition table would go onto one disk and the label and pool onto another.
TEST_F(InstallRequest, ADiskOtherThanTheCommittedTargetIsRefused)
{
    add_disk("c0d0", Entries{"p1 BF 16065+20480000"});
    add_disk("c1d0", Entries{"p1 BF 16065+20480000"});
    finish_discovery();
    // Both disks are known and carry the same table, so the name alone tells the committed target
    // from the requested one.
    commit("c0d0", Entries{"p1 BF 16065+20480000"});
    list.add_uint8(OM_ATTR_INSTALL_TYPE, OM_INSTALL_INITIAL);
    list.add_string(OM_ATTR_DISK_NAME, "c1d0");
    EXPECT_EQ(perform(), -1);
    EXPECT_EQ(om_get_error(), OM_INVALID_TARGET);
    EXPECT_FALSE(was_written("L Set fdisk attrs\n"));
}

// Nothing is known of the disk: the partition model cannot lay it out, and no pool is looked for.
TEST_F(InstallRequest, ADiskThePartitionModelCannotLayOutIsRefusedBeforeThePoolCheck)
{
    finish_discovery();
    list.add_uint8(OM_ATTR_INSTALL_TYPE, OM_INSTALL_INITIAL);
    list.add_string(OM_ATTR_DISK_NAME, "c0d0");
    EXPECT_EQ(perform(), -1);
    EXPECT_TRUE(was_written("L Couldn't set fdisk attributes.\n"));
    EXPECT_FALSE(was_written("L Set fdisk attrs\n"));
    for (const auto& line : written())
        EXPECT_EQ(line.find("zpool"), std::string::npos) << line;
}

TEST_F(InstallRequest, PasswordLinesNeverCarryTheHashes)
{
    list.add_uint8(OM_ATTR_INSTALL_TYPE, OM_INSTALL_INITIAL);
    list.add_string(OM_ATTR_DISK_NAME, "c0d0");
    list.add_string(OM_ATTR_ROOT_PASSWORD, "$y$rootsecret");
    // This login gets the request refused, but after both passwords were taken from the list, so
    // their log lines exist and no disk is needed.
    list.add_string(OM_ATTR_LOGIN_NAME, "..");
    list.add_string(OM_ATTR_USER_PASSWORD, "$y$usersecret");
    EXPECT_EQ(perform(), -1);
    EXPECT_TRUE(was_written("D4 Got root passwd\n"));
    EXPECT_TRUE(was_written("D4 Got user password\n"));
    // Both made-up hashes contain "secret", so one search finds either of them.
    for (const auto& line : written())
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST(PasswordHash, AHashVerifiesWithTheHostsHashingAlsoForAnUnknownUser)
{
    for (const char* user : {"root", "nobody-known-here"}) {
        SCOPED_TRACE(user);
        // The blank and the single quotes would change the password if it passed through a shell
        // unquoted.
        const char* made = om_encrypt_passwd("s3cret 'pw'", user);
        ASSERT_NE(made, nullptr);
        const std::string hash{made};
        EXPECT_NE(hash.find('$'), std::string::npos);
        // A hash carries its own method and salt, so crypt() given the whole hash as its setting
        // must reproduce it. The result becomes a string at once because crypt() returns storage
        // that its next call overwrites.
        EXPECT_EQ(std::string{crypt("s3cret 'pw'", hash.c_str())}, hash);
        EXPECT_NE(std::string{crypt("other", hash.c_str())}, hash);
    }
    EXPECT_EQ(om_get_user_uid(), 101);
}

} // namespace
} // namespace maestral_test
