/*
 * Holds the single state object the disk screen's code shares, and looks up the selected disk's
 * tables in it, giving null when the active index lies outside them.
 */
#include "disk/disk_screen_state.h"

namespace {

DiskScreenState state;

} // namespace

DiskScreenState& disk_screen_state()
{
    return state;
}

velmora::partitions::DiskTables* active_disk_tables()
{
    if (state.activedisk < 0 ||
        static_cast<std::size_t>(state.activedisk) >= state.disktables.size())
        return nullptr;
    return &state.disktables[static_cast<std::size_t>(state.activedisk)];
}
