// The disk and instance records that callers get, the name checks, and the install target.
#include "disk_util.h"
#include "support.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace maestral_test {
namespace {

using namespace velmora::maestral;

class Records : public Orchestrator {};

// What a query answered: whether it handed something out, and the code right after it (the free
// calls clear the code).
struct Answer {
    bool handed;
    std::uint16_t code;
};

struct Query {
    const char* name;
    std::function<Answer()> run;
};

const Query queries[] = {
    {"om_get_disk_info",
     [] {
         int total = 0;
         disk_info* list = om_get_disk_info(0, &total);
         const Answer answer{list != nullptr, om_get_error()};
         om_free_disk_info(0, list);
         return answer;
     }},
    {"om_get_disk_partition_info",
     [] {
         disk_partition_info* table = om_get_disk_partition_info(0, "c0d0");
         const Answer answer{table != nullptr, om_get_error()};
         om_free_disk_partition_info(0, table);
         return answer;
     }},
    {"om_get_slice_info",
     [] {
         disk_slice_info* table = om_get_slice_info(0, "c0d0");
         const Answer answer{table != nullptr, om_get_error()};
         om_free_disk_slice_info(0, table);
         return answer;
     }},
    {"om_get_upgrade_targets",
     [] {
         uint16_t count = 0;
         upgrade_info* list = om_get_upgrade_targets(0, &count);
         const Answer answer{list != nullptr, om_get_error()};
         om_free_upgrade_targets(0, list);
         return answer;
     }},
    {"om_validate_and_resize_disk_partitions",
     [] {
         const PartitionTable proposed = partition_table("c0d0", {"p1 BF 0+2048000"});
         disk_partition_info* table =
             om_validate_and_resize_disk_partitions(0, proposed.get(), OM_RESIZE_BY_ORDER);
         const Answer answer{table != nullptr, om_get_error()};
         om_free_disk_partition_info(0, table);
         return answer;
     }},
};

upgrade_info* instance_on(const char* disk, std::uint8_t slice)
{
    auto* instance = static_cast<upgrade_info*>(std::calloc(1, sizeof(upgrade_info)));
    instance->instance_type = OM_INSTANCE_SLICE;
    instance->instance.uinfo.disk_name = strdup(disk);
    instance->instance.uinfo.slice_num = slice;
    instance->release_name = strdup("Brenvik Tessaly.1 b2 (S0)");
    instance->upgradable = 1;
    return instance;
}

TEST_F(Records, QueriesRefuseUntilDiscoveryHasFinished)
{
    target_disk_info& disk = add_disk("c0d0", Entries{"p1 BF 16065+2048000"});
    disk.dslices = slice_table("c0d0", {"s0 2 0+1000"});
    discovery().brenvik_instances.reset(instance_on("c0d0", 0));
    for (const auto& query : queries) {
        SCOPED_TRACE(query.name);
        const Answer answer = query.run();
        EXPECT_FALSE(answer.handed);
        EXPECT_EQ(answer.code, OM_DISCOVERY_NOT_DONE);
    }
    finish_discovery();
    for (const auto& query : queries) {
        SCOPED_TRACE(query.name);
        const Answer answer = query.run();
        EXPECT_TRUE(answer.handed) << answer.code;
    }
}

TEST_F(Records, QueriesFindNoDisksWhenDiscoveryKeptNone)
{
    finish_discovery(0);
    for (const auto& query : queries) {
        if (std::strcmp(query.name, "om_get_upgrade_targets") == 0)
            continue; // instances do not hang on disks
        SCOPED_TRACE(query.name);
        const Answer answer = query.run();
        EXPECT_FALSE(answer.handed);
        EXPECT_EQ(answer.code, OM_NO_DISKS_FOUND);
    }
}

TEST_F(Records, TheDiskCountIsWhatDiscoveryReportedAndTheListMayBeShorter)
{
    add_disk("c0d0", std::nullopt);
    add_disk("c1d0", std::nullopt);
    finish_discovery(3);
    int total = 0;
    disk_info* list = om_get_disk_info(0, &total);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(discovery().disks_found, 2);
    EXPECT_STREQ(list->disk_name, "c0d0");
    ASSERT_NE(list->next, nullptr);
    EXPECT_STREQ(list->next->disk_name, "c1d0");
    EXPECT_EQ(list->next->next, nullptr);
    // Copies leave the geometry in sectors out; the library's own records keep it.
    EXPECT_EQ(list->disk_cyl_size, 0U);
    EXPECT_EQ(list->disk_size_sec, 0U);
    EXPECT_EQ(list->disk_size, 102400U);
    EXPECT_EQ(find_disk_by_name("c0d0")->dinfo.disk_size_sec, disk_sectors);
    disk_info** array = om_convert_linked_disk_info_to_array(0, list, total);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array[0], list);
    EXPECT_EQ(array[1], list->next);
    EXPECT_EQ(array[2], nullptr);
    om_free_disk_info_array(0, array);
    om_free_disk_info(0, list);
}

TEST_F(Records, ADiskWithoutDeviceIdSpoilsEveryCopy)
{
    add_disk("c0d0", std::nullopt);
    target_disk_info& bad = add_disk("c1d0", std::nullopt);
    std::free(bad.dinfo.disk_devid);
    bad.dinfo.disk_devid = nullptr;
    finish_discovery();
    int total = -1;
    EXPECT_EQ(om_get_disk_info(0, &total), nullptr);
    EXPECT_EQ(om_get_error(), OM_NO_SPACE);
    EXPECT_EQ(total, -1);
}

TEST_F(Records, UpgradeTargetsByDisk)
{
    add_disk("c0d0", std::nullopt);
    finish_discovery();
    uint16_t count = 0xBEEF;
    EXPECT_EQ(om_get_upgrade_targets(0, &count), nullptr);
    EXPECT_EQ(om_get_error(), OM_NO_UPGRADE_TARGETS);
    EXPECT_EQ(count, 0xBEEF) << "nothing at all was found";

    upgrade_info* found = instance_on("c0d0", 0);
    found->next = instance_on("c1d0", 3);
    discovery().brenvik_instances.reset(found);
    upgrade_info* on_c1 = om_get_upgrade_targets_by_disk(0, "c1d0", &count);
    ASSERT_NE(on_c1, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(on_c1->instance.uinfo.slice_num, 3);
    EXPECT_STREQ(on_c1->instance.uinfo.mirror_components, "unknown");
    EXPECT_STREQ(on_c1->release_name, "Brenvik Tessaly.1 b2 (S0)");
    om_free_upgrade_targets(0, on_c1);
    EXPECT_EQ(om_get_upgrade_targets_by_disk(0, "c2d0", &count), nullptr);
    EXPECT_EQ(om_get_error(), OM_NO_UPGRADE_TARGETS);
    EXPECT_EQ(count, 0);
    upgrade_info* all = om_get_upgrade_targets(0, &count);
    EXPECT_EQ(count, 2);
    om_free_upgrade_targets(0, all);
}

TEST_F(Records, InstanceDiscoveryRunsOnceWhenNothingWasFound)
{
    static int runs = 0;
    runs = 0;
    discovery().discover_instances = [] {
        ++runs;
        return instance_on("c0d0", 0);
    };
    add_disk("c0d0", std::nullopt);
    finish_discovery();
    uint16_t count = 0;
    om_free_upgrade_targets(0, om_get_upgrade_targets(0, &count));
    om_free_upgrade_targets(0, om_get_upgrade_targets(0, &count));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(count, 1);
}

struct NameCase {
    const char* name;
    bool disk;
    bool slice;
    const char* disk_part;
};

const NameCase name_cases[] = {
    {"c0d0", true, false, "c0d0"},
    {"c1t2d3", true, false, "c1t2d3"},
    {"c0d0s0", false, true, "c0d0"},
    {"c0d0s15", false, true, "c0d0"},
    {"c0d0p0", false, false, "c0d0"},
    {"ab", false, false, "ab"},
    {"/dev/dsk/c0d0s0", false, false, "c0d0"},
    {"c0d0s10", false, true, "c0d0"},
};

TEST(DeviceNames, WholeDisksSlicesAndTheDiskOfADevice)
{
    for (const auto& row : name_cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(is_diskname_valid(row.name), row.disk);
        EXPECT_EQ(is_slicename_valid(row.name), row.slice);
        EXPECT_EQ(just_the_disk_name(row.name), row.disk_part);
    }
    EXPECT_FALSE(is_diskname_valid(nullptr));
    EXPECT_STREQ(part_size_or_max(0).c_str(), "MAXIMUM SIZE");
    EXPECT_STREQ(part_size_or_max(512).c_str(), "512");
}

TEST_F(Records, TheInstallTargetIsKeptForItsDiskAndReplacedForAnother)
{
    add_disk("c0d0", Entries{"p1 BF 16065+2048000"});
    add_disk("c1d0", std::nullopt);
    finish_discovery();
    commit("c0d0", {"p1 BF 16065+2048000"});
    const target_disk_info* first = committed_target();
    EXPECT_EQ(first->dinfo.disk_cyl_size, cylinder);
    EXPECT_EQ(first->dinfo.disk_size_total, 0U);
    commit("c0d0", {"p1 BF 16065+4096000"});
    EXPECT_EQ(committed_target(), first);
    EXPECT_THAT(committed(), ::testing::ElementsAre("p1 BF 16065+4096000"));
    commit("c1d0", {"p1 BF 16065+2048000"});
    EXPECT_STREQ(committed_target()->dinfo.disk_name, "c1d0");
    EXPECT_TRUE(was_written("L No disk partitions defined prior to install\n"));
}

} // namespace
} // namespace maestral_test
