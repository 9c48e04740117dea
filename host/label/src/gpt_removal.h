// Removing a GPT, for a table that takes the whole disk.
#pragma once

#include "velmora/host/label/byte_source.h"

namespace velmora::host {

// Zeroes each copy's header and the entry array that the header names. An entry array that
// does not lie within the disk past sector 0, or is larger than any tool writes, is not the
// header's to name: then only the header goes, which is enough to make the copy unreadable.
bool remove_gpt(ByteDevice& disk);

} // namespace velmora::host
