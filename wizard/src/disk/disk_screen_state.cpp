#include "disk/disk_screen_state.h"

namespace {

DiskScreenState state;

} // namespace

DiskScreenState& disk_screen_state()
{
    return state;
}
