// Discovery of machines of real disk images: the progress it reports, the records it builds as
// sfdisk reads the same disks, and callers that read the records while the thread runs.
#include "inside.h"
#include "sandboxed_test.h"

#include "orchestrator_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace velmora;

constexpr std::uint64_t mib = 1ULL << 20;
constexpr std::uint64_t tib = 1ULL << 40;
constexpr auto discovery_limit = std::chrono::seconds(120);

struct Report {
    int milestone;
    int percent;
    bool operator==(const Report&) const = default;
};

// Everything the callback saw, and whether the records could be read when the last one came.
struct Progress {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Report> reports;
    bool well_formed = true;
    bool finished = false;
    int disk_query_at_finish = -1;
};
Progress progress;

void on_progress(callback_info* info, uintptr_t /*unused*/)
{
    const std::scoped_lock hold{progress.lock};
    progress.well_formed = progress.well_formed && info->milestones == 4 &&
                           info->callback_type == OM_TARGET_TARGET_DISCOVERY &&
                           info->message == nullptr;
    progress.reports.push_back({info->curr_milestone, info->percentage_done});
    if (info->curr_milestone == 3 && info->percentage_done == 100) {
        int total = 0;
        disk_info* disks = om_get_disk_info(0, &total);
        progress.disk_query_at_finish = disks ? 0 : static_cast<int>(om_get_error());
        om_free_disk_info(0, disks);
        progress.finished = true;
    }
    progress.changed.notify_all();
}

// Waits for the closing record; false when it did not come.
bool wait_for_discovery()
{
    std::unique_lock hold{progress.lock};
    return progress.changed.wait_for(hold, discovery_limit, [] { return progress.finished; });
}

std::string hex(unsigned type)
{
    char text[8];
    std::snprintf(text, sizeof text, "%x", type);
    return text;
}

// The used entries of a table in sfdisk's terms, in slot order.
std::vector<test::DumpedPartition> dumped(const disk_partition_info& table)
{
    std::vector<test::DumpedPartition> out;
    for (const auto& entry : table.pinfo)
        if (entry.partition_type != 0)
            out.push_back({entry.partition_id, entry.partition_offset_sec, entry.partition_size_sec,
                           hex(entry.partition_type)});
    return out;
}

// c0t0d0: an extended partition between two primaries, so that disk order and numbers
// differ; c0t1d0: larger than the orchestrator can use; c0t2d0: blank.
test::TestMachine three_disks()
{
    test::TestMachine machine;
    machine
        .disk("c0t0d0", 256 * mib,
              "label: dos\nstart=2048, size=20480, type=7, bootable\n"
              "start=300000, size=100000, type=bf\n"
              "start=22528, size=200000, type=5\n"
              "start=24576, size=20480, type=83\nstart=47104, size=20480, type=82\n")
        .disk("c0t1d0", 3 * tib, "label: dos\nstart=2048, size=4294965248, type=bf\n")
        .disk("c0t2d0", 64 * mib)
        .ini("[machine]\nboot = c0t0d0\n[disk c0t0d0]\ncontroller = ata\n"
             "[disk c0t1d0]\ncontroller = scsi\n");
    return machine;
}

std::vector<std::string> log_lines;
void capture_log(const char* /*id*/, const char* text)
{
    log_lines.emplace_back(text);
}

TEST(TargetDiscovery, RecordsAgreeWithSfdiskAndTheLastReportComesWhenTheyCanBeRead)
{
    VELMORA_RUN_INSIDE(three_disks());
    ls_register_log_method(capture_log);
    ASSERT_EQ(om_initiate_target_discovery(on_progress), 0);
    ASSERT_TRUE(wait_for_discovery());

    EXPECT_TRUE(progress.well_formed);
    EXPECT_EQ(progress.disk_query_at_finish, OM_SUCCESS);
    const std::vector<Report> expected{{0, 33},  {0, 66}, {0, 100}, {1, 33},  {1, 66},
                                       {1, 100}, {2, 33}, {2, 66},  {2, 100}, {3, 100}};
    EXPECT_EQ(progress.reports, expected);

    int total = 0;
    disk_info* disks = om_get_disk_info(0, &total);
    ASSERT_NE(disks, nullptr);
    EXPECT_EQ(total, 3);
    std::vector<std::string> names;
    for (const disk_info* disk = disks; disk; disk = disk->next)
        names.emplace_back(disk->disk_name);
    EXPECT_THAT(names, testing::ElementsAre("c0t0d0", "c0t1d0", "c0t2d0"));
    EXPECT_EQ(disks->boot_disk, 1);
    EXPECT_EQ(disks->disk_type, OM_DISK_TYPE_ATA);
    EXPECT_EQ(disks->disk_size, 256U);
    EXPECT_STREQ(disks->serial_number, "unknown");
    const disk_info& big = *disks->next;
    EXPECT_EQ(big.disk_type, OM_DISK_TYPE_SCSI);
    EXPECT_EQ(big.disk_size_total, 3U << 20);
    EXPECT_EQ(big.disk_size, 2097151U);
    EXPECT_THAT(log_lines, testing::Contains("Disk c0t1d0 is too big (3072GiB), usable size will "
                                             "be adjusted to 2047GiB\n"));
    om_free_disk_info(0, disks);

    for (const char* disk : {"c0t0d0", "c0t1d0"}) {
        disk_partition_info* table = om_get_disk_partition_info(0, disk);
        ASSERT_NE(table, nullptr) << disk;
        EXPECT_EQ(dumped(*table), test::sfdisk_dump(disk).partitions) << disk;
        om_free_disk_partition_info(0, table);
    }
    disk_partition_info* table = om_get_disk_partition_info(0, "c0t0d0");
    ASSERT_NE(table, nullptr);
    // p1 and the extended p3 lie before p2 on the disk; logical partitions count from 5.
    const int orders[] = {1, 3, 2, 0, 5, 6};
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(table->pinfo[slot].partition_order, orders[slot]) << slot;
    EXPECT_EQ(table->pinfo[0].active, 1);
    EXPECT_EQ(table->pinfo[1].active, 0);
    om_free_disk_partition_info(0, table);
    EXPECT_EQ(om_get_disk_partition_info(0, "c0t2d0"), nullptr);
    EXPECT_EQ(om_get_error(), OM_NO_PARTITION_FOUND);

    uint16_t count = 7;
    EXPECT_EQ(om_get_upgrade_targets(0, &count), nullptr);
    EXPECT_EQ(om_get_error(), OM_NO_UPGRADE_TARGETS);
    EXPECT_EQ(count, 7);
}

TEST(TargetDiscovery, ACallerPollingWhileTheThreadRunsSeesNothingOrEverything)
{
    VELMORA_RUN_INSIDE(three_disks());
    const auto deadline = std::chrono::steady_clock::now() + discovery_limit;
    std::vector<int> refusals;
    // What the first list that came back held: the disk count, the disks, the first
    // partition's type, and whether the slice table was there.
    int seen_total = 0;
    int seen_disks = 0;
    int seen_type = -1;
    bool seen_slices = false;
    std::thread poller([&] {
        while (std::chrono::steady_clock::now() < deadline) {
            int total = 0;
            disk_info* disks = om_get_disk_info(0, &total);
            if (!disks) {
                refusals.push_back(om_get_error());
                continue;
            }
            disk_partition_info* table = om_get_disk_partition_info(0, "c0t0d0");
            disk_slice_info* slices = om_get_slice_info(0, "c0t0d0");
            seen_total = total;
            for (const disk_info* disk = disks; disk; disk = disk->next)
                ++seen_disks;
            seen_type = table ? table->pinfo[0].partition_type : -1;
            seen_slices = slices != nullptr;
            om_free_disk_partition_info(0, table);
            om_free_disk_slice_info(0, slices);
            om_free_disk_info(0, disks);
            return;
        }
    });
    ASSERT_EQ(om_initiate_target_discovery(on_progress), 0);
    const bool done = wait_for_discovery();
    poller.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(seen_total, 3);
    EXPECT_EQ(seen_disks, 3);
    EXPECT_EQ(seen_type, 7);
    EXPECT_TRUE(seen_slices);
    // The error code is one for the process: the closing callback's own query, on the
    // discovery thread, may clear it between the poller's last refusal and its read.
    if (!refusals.empty() && refusals.back() == OM_SUCCESS)
        refusals.pop_back();
    EXPECT_THAT(refusals, testing::Each(OM_DISCOVERY_NOT_DONE));
    // Discovery runs once in a process.
    EXPECT_EQ(om_initiate_target_discovery(on_progress), -1);
    EXPECT_EQ(om_get_error(), OM_CANT_DISCOVER_DISKS);
}

TEST(TargetDiscovery, AMachineWithoutDisksReportsOnlyTheEnd)
{
    test::TestMachine machine;
    VELMORA_RUN_INSIDE(machine);
    ASSERT_EQ(om_initiate_target_discovery(on_progress), 0);
    ASSERT_TRUE(wait_for_discovery());
    EXPECT_EQ(progress.reports, (std::vector<Report>{{3, 100}}));
    EXPECT_EQ(progress.disk_query_at_finish, OM_NO_DISKS_FOUND);
}

TEST(TargetDiscovery, WithoutACallbackDiscoveryStillFinishes)
{
    VELMORA_RUN_INSIDE(three_disks());
    ASSERT_EQ(om_initiate_target_discovery(nullptr), 0);
    const auto deadline = std::chrono::steady_clock::now() + discovery_limit;
    disk_info* disks = nullptr;
    int total = 0;
    while (!disks && om_get_error() != OM_NO_DISKS_FOUND &&
           std::chrono::steady_clock::now() < deadline) {
        disks = om_get_disk_info(0, &total);
        std::this_thread::yield();
    }
    ASSERT_NE(disks, nullptr);
    EXPECT_EQ(total, 3);
    om_free_disk_info(0, disks);
}

} // namespace
