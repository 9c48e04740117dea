// Lays an installed system that can be upgraded onto c0t0d0 of the machine it runs in: a label
// whose slice 0 holds a UFS with the system's records, for the wizard's tests to find. Runs inside
// a sandbox only; the release defaults to 11 and may be given as the one argument.
#include "installed_roots.h"

#include "host/vtoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace {

// The helpers report through GoogleTest; outside a test their failures land here.
bool failed()
{
    return ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed();
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::filesystem::is_directory("/machine/disks")) {
        std::cerr << "make_installed_root: not inside a sandbox; nothing done\n";
        return 2;
    }
    const std::string version = argc > 1 ? argv[1] : "11";
    velmora::test::label_slices({{0, V_ROOT, 5}});
    if (failed())
        return 1;
    velmora::test::fill_ufs(0, velmora::test::upgradable_system(version, {0}));
    return failed() ? 1 : 0;
}
