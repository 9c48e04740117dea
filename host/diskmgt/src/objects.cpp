/*
 * Numbers the objects that descriptors stand for and works out what each drive's media holds. The
 * numbers live in one registry for the whole process, shared by descriptor_of and object_of under
 * its lock. On the other side, drives lists the machine's drives, media_facts reads one drive's
 * image, and the suffix functions turn those facts into names such as p1 and s0, which partition
 * resolves back to a table entry. The facts are not cached: each call of media_facts opens the
 * image again.
 */
#include "objects.h"

#include "velmora/device_names.h"
#include "velmora/host/label/gpt.h"

#include <algorithm>
#include <mutex>

namespace velmora::diskmgt {
namespace {

// Objects are only ever appended. Removing or reordering one would make descriptors already handed
// out point at other objects.
struct Registry {
    std::mutex lock;
    std::vector<Object> objects; // descriptor n is objects[n - 1]
};

Registry& registry()
{
    // Built on first use, which the language makes safe when several threads arrive at once.
    static Registry shared;
    return shared;
}

} // namespace

dm_descriptor_t descriptor_of(const Object& object)
{
    auto& shared = registry();
    const std::lock_guard hold(shared.lock);
    // The search comes before the append so that equal objects share one number; search and append
    // happen under one hold of the lock, or two threads could add the same object twice.
    const auto found = std::find(shared.objects.begin(), shared.objects.end(), object);
    if (found != shared.objects.end())
        return static_cast<dm_descriptor_t>(found - shared.objects.begin()) + 1;
    shared.objects.push_back(object);
    // The size after the append is the new number: the third object becomes descriptor 3.
    return shared.objects.size();
}

std::optional<Object> object_of(dm_descriptor_t descriptor)
{
    auto& shared = registry();
    const std::lock_guard hold(shared.lock);
    if (descriptor == 0 || descriptor > shared.objects.size())
        return std::nullopt;
    // The answer is a copy made under the lock, since an append by another thread may move the
    // vector's contents.
    return shared.objects[descriptor - 1];
}

// Each Drive points into the machine's own lists, so it must not outlive them.
std::vector<Drive> drives(const MachineConfig& machine)
{
    std::vector<Drive> all;
    for (const auto& disk : machine.disks)
        all.push_back({disk.name, disk.controller, &disk, nullptr});
    for (const auto& drive : machine.optical)
        all.push_back({drive.name, drive.controller, nullptr, &drive});
    // Names are compared as text, so c0t10d0 comes before c0t2d0.
    std::sort(all.begin(), all.end(),
              [](const Drive& a, const Drive& b) { return a.name < b.name; });
    return all;
}

std::optional<Drive> drive_named(const MachineConfig& machine, const std::string& name)
{
    for (auto& drive : drives(machine)) {
        if (drive.name == name)
            return drive;
    }
    return std::nullopt;
}

std::optional<MediaFacts> media_facts(const Drive& drive)
{
    if (drive.optical != nullptr) {
        if (drive.optical->medium.empty())
            return std::nullopt;
        const auto disc = host::ImageFile::open(std::string(hostdisk::machine_folder) + "/" +
                                                    drive.optical->medium,
                                                host::ImageFile::Access::read);
        if (!disc)
            return std::nullopt;
        // For a disc only the size is known. With no table and no label, it has neither partitions
        // nor slices to list.
        return MediaFacts{disc->size(), std::nullopt, std::nullopt, false};
    }
    const auto image = hostdisk::open_image(drive.name, host::ImageFile::Access::read);
    if (!image)
        return std::nullopt;
    MediaFacts facts{image->size(), host::read_table(*image).table, std::nullopt,
                     host::find_gpt(*image).any()};
    // The label is looked for only when there is a partition table, so a disk without one has no
    // slices either.
    if (facts.table)
        facts.label = host::read_host_label(*image, hostdisk::geometry_of(*drive.disk));
    return facts;
}

std::vector<std::string> partition_suffixes(const MediaFacts& facts)
{
    std::vector<std::string> suffixes;
    if (!facts.table)
        return suffixes;
    // The number follows the slot, not the count of partitions in use: with slots 0 and 2 used,
    // the names are p1 and p3.
    for (std::size_t slot = 0; slot < host::primary_slots; ++slot) {
        if (facts.table->primary[slot].used())
            suffixes.push_back("p" + std::to_string(slot + 1));
    }
    for (std::size_t index = 0; index < facts.table->logical.size(); ++index)
        suffixes.push_back("p" + std::to_string(host::first_logical_number + index));
    return suffixes;
}

std::vector<std::string> slice_suffixes(const MediaFacts& facts)
{
    std::vector<std::string> suffixes;
    if (!facts.label)
        return suffixes;
    const auto& vtoc = facts.label->vtoc;
    // The label's own count is capped by slice_limit. Empty slices are left out without
    // renumbering the rest, so s0 may be followed by s2.
    for (std::size_t index = 0; index < vtoc.slice_count && index < host::slice_limit; ++index) {
        if (vtoc.slices[index].count != 0)
            suffixes.push_back("s" + std::to_string(index));
    }
    return suffixes;
}

// The pointer leads into facts, which must outlive it. Null covers a missing table, a suffix of
// another kind and an unused slot.
const host::Partition* partition(const MediaFacts& facts, const std::string& suffix)
{
    if (!facts.table || suffix.size() < 2 || suffix.front() != 'p')
        return nullptr;
    const auto number = std::stoul(suffix.substr(1));
    if (number >= 1 && number <= host::primary_slots) {
        const auto& entry = facts.table->primary[number - 1];
        return entry.used() ? &entry : nullptr;
    }
    // For a number below first_logical_number the subtraction wraps round to a huge index, which
    // is why the next line tests the number before it trusts the index.
    const auto index = number - host::first_logical_number;
    if (number >= host::first_logical_number && index < facts.table->logical.size())
        return &facts.table->logical[index];
    return nullptr;
}

std::string controller_key(const Drive& drive)
{
    const auto address = disk_address(drive.name).value_or(DiskAddress{});
    return std::string(controller_name(drive.controller)) + std::to_string(address.controller);
}

dm_descriptor_t* descriptor_list(const std::vector<Object>& objects)
{
    // The braces zero the whole array, and the one extra element stays 0 as the end mark, even for
    // an empty list.
    auto* list = new dm_descriptor_t[objects.size() + 1]{};
    for (std::size_t at = 0; at < objects.size(); ++at)
        list[at] = descriptor_of(objects[at]);
    return list;
}

} // namespace velmora::diskmgt
