// The host layer's renewal request, made from inside a sandbox as a host command makes it after
// a table write.
#include "sandboxed_test.h"

#include "velmora/device_renewal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>

namespace velmora {
namespace {

constexpr std::uint64_t disk_size = 64 << 20;
constexpr off_t probe_offset = 1 << 20;
constexpr std::string_view probe = "renewed-devices-see-this";

dev_t device_number(const char* path)
{
    struct stat info {};
    EXPECT_EQ(stat(path, &info), 0) << path;
    return info.st_rdev;
}

TEST(DeviceRenewal, NewDevicesOfTheDiskShowWhatTheOldOnesWrote)
{
    test::TestMachine machine;
    machine.disk("c1t0d0", disk_size).ini("[disk c1t0d0]\ncontroller = scsi\n");
    VELMORA_RUN_INSIDE(machine);

    // Held open across the renewal, as a pool holds its device, the old loop device stays bound
    // and the new one cannot have its number; the write stays in the old one's cache.
    const auto before = device_number("/dev/dsk/c1t0d0p0");
    const int old_device = open("/dev/dsk/c1t0d0p0", O_RDWR);
    ASSERT_GE(old_device, 0);
    ASSERT_EQ(pwrite(old_device, probe.data(), probe.size(), probe_offset),
              static_cast<ssize_t>(probe.size()));

    EXPECT_EQ(renew_disk_devices("c1t0d0"), std::nullopt);
    EXPECT_NE(device_number("/dev/dsk/c1t0d0p0"), before) << "the disk kept its old loop device";
    EXPECT_EQ(device_number("/dev/rdsk/c1t0d0p0"), device_number("/dev/dsk/c1t0d0p0"));

    // Read while the old device is still held: its last close would write its cache back anyway.
    const int new_device = open("/dev/rdsk/c1t0d0p0", O_RDONLY);
    ASSERT_GE(new_device, 0);
    std::array<char, probe.size()> seen{};
    ASSERT_EQ(pread(new_device, seen.data(), seen.size(), probe_offset),
              static_cast<ssize_t>(seen.size()));
    close(new_device);
    close(old_device);
    EXPECT_EQ(std::string_view(seen.data(), seen.size()), probe);
}

TEST(DeviceRenewal, ADiskTheMachineLacksIsRefused)
{
    test::TestMachine machine;
    machine.disk("c0t0d0", disk_size);
    VELMORA_RUN_INSIDE(machine);

    const auto refusal = renew_disk_devices("c0t5d0");
    ASSERT_TRUE(refusal);
    EXPECT_THAT(*refusal, testing::HasSubstr("no disk c0t5d0"));
}

TEST(DeviceRenewal, OutsideASandboxTheKeeperCannotBeReached)
{
    if (test::inside_sandbox())
        return;
    const auto refusal = renew_disk_devices("c0t0d0");
    ASSERT_TRUE(refusal);
    EXPECT_THAT(*refusal, testing::HasSubstr("cannot reach the device keeper"));
}

} // namespace
} // namespace velmora
