// A caller of the orchestrator as the wizard is one: while discovery and then an installation run
// on the library's threads, its own thread polls the progress that the callback stored under a
// lock and asks for the records and the result code. Built with ThreadSanitizer, this is the run
// that shows whether the library shares its state with such a caller soundly.
#include "inside.h"
#include "one_disk.h"
#include "sandboxed_test.h"

#include "orchestrator_api.h"
#include "velmora/attrs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace velmora;
using namespace std::chrono_literals;

// Large enough for the software's recommended size with room for swap and dump volumes.
constexpr std::uint64_t disk_bytes = 40ULL << 30;
constexpr auto run_limit = std::chrono::minutes(4);
// The wizard's screens poll their progress state from a timer of about this period.
constexpr auto poll_period = 20ms;

struct Report {
    int milestone;
    int percent;
    bool operator==(const Report&) const = default;
};

// What the callback stores: plain values, under the one lock that the caller shares.
struct Progress {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Report> reports;
};
Progress progress;

void on_progress(callback_info* info, uintptr_t /*unused*/)
{
    const std::scoped_lock hold{progress.lock};
    progress.reports.push_back({info->curr_milestone, info->percentage_done});
    progress.changed.notify_all();
}

bool ends_discovery(const Report& report)
{
    return report == Report{OM_UPGRADE_TARGET_DISCOVERY, 100};
}

bool ends_installation(const Report& report)
{
    return report.milestone == OM_MILESTONE_FAILED || report == Report{OM_POSTINSTAL_TASKS, 100};
}

// Polls until a report ends the run, calling `poll` on the caller's thread between reports;
// false when no end came in time.
template <typename Ends, typename Poll>
bool poll_until(Ends ends, Poll poll)
{
    const auto deadline = std::chrono::steady_clock::now() + run_limit;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::unique_lock hold{progress.lock};
            progress.changed.wait_for(hold, poll_period);
            if (!progress.reports.empty() && ends(progress.reports.back()))
                return true;
        }
        poll();
    }
    return false;
}

// Discovery's records as the disk screen reads them while the thread may still write them.
void read_records()
{
    int total = 0;
    disk_info* disks = om_get_disk_info(0, &total);
    if (disks == nullptr) {
        EXPECT_EQ(om_get_error(), OM_DISCOVERY_NOT_DONE);
        return;
    }
    for (const disk_info* disk = disks; disk; disk = disk->next) {
        om_free_disk_partition_info(0, om_get_disk_partition_info(0, disk->disk_name));
        om_free_disk_slice_info(0, om_get_slice_info(0, disk->disk_name));
    }
    om_free_disk_info(0, disks);
}

// The whole disk as the install partition, committed as the disk screen commits it.
void commit_whole_disk(const char* disk)
{
    int total = 0;
    disk_info* disks = om_get_disk_info(0, &total);
    ASSERT_NE(disks, nullptr) << om_get_error();
    disk_partition_info* table = om_init_disk_partition_info(disks);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(om_set_disk_partition_info(0, table), 0);
    om_free_disk_partition_info(0, table);
    om_free_disk_info(0, disks);
    om_create_target_partition_info_if_absent();
    ASSERT_EQ(om_finalize_fdisk_info_for_TI(), 1);
    disk_slice_info* slices = om_init_slice_info(disk);
    ASSERT_NE(slices, nullptr);
    ASSERT_EQ(om_set_slice_info(0, slices), 0);
    om_free_disk_slice_info(0, slices);
    ASSERT_EQ(om_finalize_vtoc_for_TI(0), 1);
}

// A request with an account, whose transfer copies the small folder /payload.
AttrList install_request(const char* disk)
{
    auto copy = AttrList::make();
    EXPECT_TRUE(copy->add_uint32("TM_ATTR_MECHANISM", 0) && copy->add_uint32("TM_CPIO_ACTION", 0) &&
                copy->add_string("TM_CPIO_SRC_MNTPT", "/payload") &&
                copy->add_string("TM_CPIO_DST_MNTPT", "/a"));
    auto request = AttrList::make();
    const std::string root_hash = om_encrypt_passwd("root-pw", "root");
    const std::string user_hash = om_encrypt_passwd("ann-pw", "ann");
    EXPECT_TRUE(request->add_uint8(OM_ATTR_INSTALL_TYPE, OM_INSTALL_INITIAL) &&
                request->add_string(OM_ATTR_DISK_NAME, disk) &&
                request->add_string(OM_ATTR_DEFAULT_LOCALE, "fr_FR.UTF-8") &&
                request->add_string(OM_ATTR_ROOT_PASSWORD, root_hash.c_str()) &&
                request->add_string(OM_ATTR_USER_NAME, "Ann Example") &&
                request->add_string(OM_ATTR_LOGIN_NAME, "ann") &&
                request->add_string(OM_ATTR_USER_PASSWORD, user_hash.c_str()) &&
                request->add_string(OM_ATTR_HOST_NAME, "velhost"));
    nvlist_t* steps[] = {copy->get()};
    EXPECT_EQ(nvlist_add_nvlist_array(request->get(), OM_ATTR_TRANSFER_PARAMS, steps, 1), 0);
    return std::move(*request);
}

TEST(PollingCaller, DiscoveryAndAWholeInstallationEndWhileTheCallerPolls)
{
    VELMORA_RUN_INSIDE(test::one_disk(disk_bytes));
    ASSERT_EQ(test::shell("mkdir -p /payload/root && cp -a /etc /payload/").status, 0);

    ASSERT_EQ(om_initiate_target_discovery(on_progress), 0);
    ASSERT_TRUE(poll_until(ends_discovery, read_records));
    read_records();
    commit_whole_disk("c0t0d0");

    AttrList request = install_request("c0t0d0");
    {
        const std::scoped_lock hold{progress.lock};
        progress.reports.clear();
    }
    ASSERT_EQ(om_perform_install(request.get(), on_progress), 0) << om_get_error();
    ASSERT_TRUE(poll_until(ends_installation, [] {
        om_get_error();
        read_records();
    }));

    const std::scoped_lock hold{progress.lock};
    const std::vector<Report> expected{{5, 20}, {5, 40}, {5, 60}, {5, 80}, {5, 99}, {5, 100}};
    ASSERT_GE(progress.reports.size(), expected.size());
    EXPECT_EQ(std::vector(progress.reports.begin(), progress.reports.begin() + 6), expected);
    EXPECT_EQ(progress.reports.back(), (Report{OM_POSTINSTAL_TASKS, 100}));
}

} // namespace
