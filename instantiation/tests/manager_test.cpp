// The manager's dispatch and progress reports, on lists that make no module run a command.
#include "ti_api.h"

#include "velmora/attrs.h"

#include "ls_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using velmora::AttrList;
using velmora::AttrView;

// Exercises the target manager through its C interface and checks return codes, captured debug
// text and recorded progress. Both callbacks are plain function pointers with no context argument,
// so they leave their results in function-local statics that the tests read back. The fixture
// installs the debug writer and empties both stores before each of its tests, so a test sees only
// what its own calls produced, added up over those calls.
std::vector<std::string>& lines()
{
    static std::vector<std::string> captured;
    return captured;
}

void capture(const char* /*id*/, int /*level*/, const char* text)
{
    // The text must be copied: ls_write_dbg_message passes a buffer on its own stack, gone once it
    // returns. The trailing newline is kept, so an exact match has to include it.
    lines().emplace_back(text);
}

struct Report {
    int count, milestone, percent, done;
    bool operator==(const Report&) const = default;
};

std::vector<Report>& reports()
{
    static std::vector<Report> made;
    return made;
}

int record(nvlist_t* progress)
{
    // The values are dereferenced unchecked, so a progress list must hold all four as uint16.
    // Their order here must follow the fields of Report.
    const AttrView view{progress};
    reports().push_back({*view.uint16(TI_PROGRESS_MS_NUM), *view.uint16(TI_PROGRESS_MS_CURR),
                         *view.uint16(TI_PROGRESS_MS_PERC),
                         *view.uint16(TI_PROGRESS_MS_PERC_DONE)});
    return 0;
}

class Manager : public ::testing::Test {
protected:
    void SetUp() override
    {
        ls_register_dbg_method(capture);
        // The highest level lets messages of every level through; a lower one would drop
        // informational text before it reached capture.
        ls_set_dbg_level(LS_DBGLVL_INFO);
        lines().clear();
        reports().clear();
    }

    static AttrList typed(std::uint32_t type)
    {
        auto list = AttrList::make();
        list->add_uint32(TI_ATTR_TARGET_TYPE, type);
        return std::move(*list);
    }
};

TEST_F(Manager, AnEmptyListRunsThePoolStepsAndReportsTheirTwoMilestones)
{
    auto empty = AttrList::make();
    EXPECT_EQ(ti_create_target(empty->get(), record), TI_ERR_NONE);
    // Read in Report's field order: of 2 milestones, number 3 comes first with percent 40, then
    // number 4 with percent 100, each 100 done.
    EXPECT_EQ(reports(), (std::vector<Report>{{2, 3, 40, 100}, {2, 4, 100, 100}}));
    EXPECT_THAT(lines(), ::testing::Contains("Disk module will be skipped\n"));
}

TEST_F(Manager, ATypedTargetReportsNoProgress)
{
    auto pool = typed(TI_TARGET_TYPE_ZFS_RPOOL);
    EXPECT_EQ(ti_create_target(pool.get(), record), TI_ERR_NONE);
    EXPECT_TRUE(reports().empty());
}

TEST_F(Manager, TypesWithoutAnOperationAreRefused)
{
    auto label = typed(TI_TARGET_TYPE_DISK_LABEL);
    EXPECT_EQ(ti_create_target(label.get(), nullptr), TI_ERR_NOT_SUPPORTED);
    EXPECT_THAT(lines(), ::testing::Contains("disk label for x86 not supported yet\n"));

    auto unknown = typed(9);
    EXPECT_EQ(ti_create_target(unknown.get(), nullptr), TI_ERR_UNKNOWN_TARGET_TYPE);
    EXPECT_EQ(ti_release_target(unknown.get()), TI_ERR_UNKNOWN_TARGET_TYPE);
    EXPECT_THAT(lines(), ::testing::Contains("Unknown target type 9\n"));

    // 3 and 8 are left out, so this loop says nothing about releasing them; 9 gets a different
    // error above.
    for (const std::uint32_t type : {0U, 1U, 2U, 4U, 5U, 6U, 7U}) {
        auto list = typed(type);
        EXPECT_EQ(ti_release_target(list.get()), TI_ERR_NOT_SUPPORTED) << type;
    }
    auto untyped = AttrList::make();
    EXPECT_EQ(ti_release_target(untyped->get()), TI_ERR_UNKNOWN_TARGET_TYPE);
}

TEST_F(Manager, OnlyFileSystemsAreCheckedForExistence)
{
    auto untyped = AttrList::make();
    EXPECT_FALSE(ti_target_exists(untyped->get()));
    for (const std::uint32_t type : {0U, 1U, 2U, 3U, 5U, 6U, 7U, 8U, 9U}) {
        auto list = typed(type);
        EXPECT_FALSE(ti_target_exists(list.get())) << type;
    }
    // Without a count there is nothing to check, and nothing runs.
    auto file_system = typed(TI_TARGET_TYPE_ZFS_FS);
    EXPECT_FALSE(ti_target_exists(file_system.get()));
}

TEST_F(Manager, RamdiskAttributesAreCheckedBeforeAnyCommand)
{
    auto ramdisk = typed(TI_TARGET_TYPE_KX_RAMDISK);
    EXPECT_EQ(ti_create_target(ramdisk.get(), nullptr), TI_ERR_BAD_RAMDISK_ATTRS);
    ramdisk.add_uint32(TI_ATTR_KX_RAMDISK_SIZE, 1024);
    ramdisk.add_string(TI_ATTR_KX_RAMDISK_BOOTARCH_NAME, "/nonexistent/archive");
    ramdisk.add_string(TI_ATTR_KX_RAMDISK_DEST, "/nonexistent/dest");
    ramdisk.add_uint16(TI_ATTR_KX_RAMDISK_FS_TYPE, 2);
    // The list now has its size and both paths, so the refusal comes from file system type 2, as
    // the message below confirms.
    EXPECT_EQ(ti_create_target(ramdisk.get(), nullptr), TI_ERR_BAD_RAMDISK_ATTRS);
    EXPECT_THAT(lines(), ::testing::Contains("RAM disk file system type invalid\n"));
    // HasSubstr finds the words anywhere in a line, where a bare string must equal the whole line.
    // It covers both calls above.
    EXPECT_THAT(lines(), ::testing::Not(::testing::Contains(::testing::HasSubstr("ramdisk cmd"))));
}

// A null list is a caller's error in every build, named as the interface states it.
TEST(ManagerDeathTest, ANullListStopsTheProgram)
{
    // The statement runs in a child process, so the abort does not end the test run; the pattern
    // is matched against the child's stderr.
    EXPECT_DEATH(ti_create_target(nullptr, nullptr), "attrs != NULL");
    EXPECT_DEATH(ti_release_target(nullptr), "attrs != NULL");
    EXPECT_DEATH(ti_target_exists(nullptr), "attrs != NULL");
}

} // namespace
