// The machine that most tests inside a sandbox run on: one disk, c0t0d0, 512 MiB unless said
// otherwise, which the test partitions and labels itself.
#pragma once

#include "sandboxed_test.h"

#include <cstdint>

namespace velmora::test {

inline TestMachine one_disk(std::uint64_t bytes = 512ULL << 20)
{
    TestMachine machine;
    machine.disk("c0t0d0", bytes);
    return machine;
}

} // namespace velmora::test
