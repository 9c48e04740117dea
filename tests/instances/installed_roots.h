// Installed systems for the instance tests, made inside a sandbox: a labelled disk whose slices
// hold real UFS file systems, each filled with the records, links and vfstab of a system.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

// A slice of the test disk c0t0d0: its number, VTOC tag and size in cylinders.
struct SliceSpec {
    int number;
    std::uint16_t tag;
    std::uint32_t cylinders;
};

// Labels c0t0d0 with one host partition and these slices, one after the other.
void label_slices(const std::vector<SliceSpec>& slices);

// Makes a UFS on the slice and lays the files out in it: path relative to its root, and text.
// A text that starts with "-> " makes a symbolic link to the rest.
using Files = std::vector<std::pair<std::string, std::string>>;
void fill_ufs(int slice, const Files& files);

// The files of a system of that release that can be upgraded, with its /dev links for the
// slices named.
Files upgradable_system(const std::string& version, const std::vector<int>& device_links);

// The disk's /dev link text for a slice, as the running system has it.
std::string device_link(int slice);

// The files with, for each slice named, its /dev/dsk link and the /dev/rdsk one of its raw twin.
Files with_device_links(Files files, const std::vector<int>& slices);

// Mount points under /tmp that a search left, swap devices in use, zone environments still
// mounted, and td_root folders left.
std::vector<std::string> leftovers();

} // namespace velmora::test
