// iSCSI static targets on a machine whose machine.ini names two targets: one whose unit image
// is there and appears as a disk, one whose unit never does. The sandbox's pace makes the
// initiator's waits short.
#include "inside.h"
#include "sandboxed_test.h"

#include "td_api.h"

#include "velmora/attrs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::shell;

// Both names must match the target lines that with_targets writes into machine.ini.
constexpr const char* store = "iqn.2001-04.com.example:store";
constexpr const char* absent = "iqn.2001-04.com.example:absent";

test::TestMachine with_targets()
{
    test::TestMachine machine;
    // The store section names no port, and the test below expects 3260 for it; the absent one sets
    // 3270. Both are configured, but the test creates an image for store alone.
    machine.disk("c0t0d0", 64ULL << 20)
        .ini("[iscsi store]\naddress = 192.0.2.7\ntarget = iqn.2001-04.com.example:store\n"
             "lun = 0\n\n[iscsi absent]\naddress = 192.0.2.8\nport = 3270\n"
             "target = iqn.2001-04.com.example:absent\n");
    return machine;
}

// A null name or address, or an empty port, leaves that attribute out, which is how the refusals
// at the end of the test get their incomplete lists.
AttrList target(const char* name, const char* address, std::optional<std::uint32_t> port = {})
{
    auto list = *AttrList::make();
    list.add_uint32("ti_target_type", 0);
    if (name != nullptr)
        list.add_string(TD_ISCSI_ATTR_NAME, name);
    if (address != nullptr)
        list.add_string(TD_ISCSI_ATTR_IP, address);
    if (port)
        list.add_uint32(TD_ISCSI_ATTR_PORT, *port);
    return list;
}

std::vector<std::string> static_targets()
{
    std::vector<std::string> found;
    std::ifstream state("/run/velmora/iscsi");
    for (std::string line; std::getline(state, line);) {
        // The first seven characters are the word static and its tab. The search from there finds
        // the tab after the second field, so that field is dropped and the target name, a tab and
        // the portal remain.
        if (line.starts_with("static\t"))
            found.push_back(line.substr(line.find('\t', 7) + 1));
    }
    return found;
}

TEST(Iscsi, ATargetIsConfiguredAndItsUnitFoundAsADisk)
{
    VELMORA_RUN_INSIDE(with_targets());
    std::filesystem::create_directories("/machine/iscsi");
    // The comma expression first creates the file through a temporary stream and then yields its
    // path, because resize_file needs a file that exists. It grows to 8 MiB, the size blockdev
    // must report below.
    std::filesystem::resize_file(
        (std::ofstream("/machine/iscsi/store.img"), "/machine/iscsi/store.img"), 8 << 20);
    std::ofstream("/run/velmora/iscsi-pace") << "1\n";

    auto first = target(store, "192.0.2.7");
    ASSERT_EQ(td_target_search(first.get()), TD_ERR_NONE);
    // The search writes the device name into the same list that carried the request.
    const auto device = std::string(first.view().string(TD_ISCSI_ATTR_DEVICE_NAME).value_or(""));
    EXPECT_EQ(device, "/dev/rlofi/1");
    EXPECT_EQ(shell("blockdev --getsize64 /dev/lofi/1").text, std::to_string(8 << 20) + "\n");
    EXPECT_EQ(static_targets(), std::vector<std::string>{std::string(store) + "\t192.0.2.7:3260"});

    // Registered already with the same portal: nothing changes, and the unit is found again.
    auto again = target(store, "192.0.2.7", 3260);
    // This longer form also names unit 0, so the same device must come back.
    again.add_string(TD_ISCSI_ATTR_LUN, "0-0-0-0");
    ASSERT_EQ(td_target_search(again.get()), TD_ERR_NONE);
    EXPECT_EQ(again.view().string(TD_ISCSI_ATTR_DEVICE_NAME), device);
    EXPECT_EQ(static_targets().size(), 1U);

    // Another port replaces the entry; the machine's target does not listen there.
    auto moved = target(store, "192.0.2.7", 3299);
    EXPECT_EQ(iscsi_static_config(moved.get()), TD_ERR_ISCSI);
    // The new entry stays registered although the call failed, and the one with port 3260 is gone.
    EXPECT_EQ(static_targets(), std::vector<std::string>{std::string(store) + "\t192.0.2.7:3299"});
    EXPECT_FALSE(moved.view().has(TD_ISCSI_ATTR_DEVICE_NAME));

    // A unit that never shows is given up after seven waits.
    auto never = target(absent, "192.0.2.8", 3270);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(iscsi_static_config(never.get()), TD_ERR_ISCSI);
    // The bound shows that the shortened pace applies to the waits.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The address is right, but machine.ini gives this target unit 0, so unit 1 cannot appear.
    auto other_lun = target(store, "192.0.2.7");
    other_lun.add_string(TD_ISCSI_ATTR_LUN, "1");
    EXPECT_EQ(iscsi_static_config(other_lun.get()), TD_ERR_ISCSI);

    struct Refusal {
        AttrList list;
        int code;
    };
    auto wrong_lun = target(store, "192.0.2.7");
    // The unit is present as a number where the other cases pass a text, and the wrong type is
    // answered like a missing attribute.
    wrong_lun.add_uint32(TD_ISCSI_ATTR_LUN, 0);
    // The list is moved into its row, so wrong_lun must not be used after this.
    Refusal refusals[] = {{target(nullptr, "192.0.2.7"), TD_ERR_MISSING_ATTRIBUTE},
                          {target(store, nullptr), TD_ERR_MISSING_ATTRIBUTE},
                          {std::move(wrong_lun), TD_ERR_MISSING_ATTRIBUTE}};
    for (auto& row : refusals)
        EXPECT_EQ(iscsi_static_config(row.list.get()), row.code);
}

} // namespace
} // namespace velmora
