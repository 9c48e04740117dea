/*
 * Maps a fault code to a fixed phrase through one switch, with no state and no allocation.
 */
#include "velmora/host/label/fault.h"

namespace velmora::host {

// The phrases are string literals, so the pointer stays valid for the whole run and the caller
// must not free it. The result is never null.
const char* describe(Fault fault)
{
    // There is no default label, so a compiler that checks enum switches can point out a new Fault
    // value that has no phrase yet.
    switch (fault) {
    case Fault::none:
        return "no fault";
    case Fault::unreadable:
        return "the disk cannot be read";
    case Fault::unwritable:
        return "the disk cannot be written";
    // write_host_label gives this for a host partition of a single sector, which has no sector 1
    // for the label.
    case Fault::short_disk:
        return "too small for a table or label";
    case Fault::no_signature:
        return "no partition table";
    case Fault::past_end:
        return "a partition reaches past the end of the disk";
    case Fault::overlap:
        return "partitions overlap";
    case Fault::covers_table:
        return "a partition covers the partition table";
    case Fault::too_large:
        return "a value does not fit the table";
    case Fault::bad_geometry:
        return "heads or sectors per track out of range";
    case Fault::no_extended:
        return "logical partitions without an extended partition";
    case Fault::unused_logical:
        return "a logical partition without type or sectors";
    case Fault::extended_logical:
        return "a logical partition of an extended type";
    case Fault::logical_outside:
        return "a logical partition outside the extended partition";
        return "the first logical record is not at the extended partition's start";
    case Fault::record_in_partition:
        return "a logical partition record inside a partition";
    case Fault::chain_loop:
        return "the chain of logical partitions loops";
    case Fault::chain_out_of_range:
        return "a logical partition link points outside the extended partition";
    case Fault::chain_bad_record:
        return "a logical partition record without signature";
    case Fault::chain_too_long:
        return "too many logical partitions";
    case Fault::no_room:
        return "no room for a partition";
    case Fault::no_host_partition:
        return "no partition for the label";
    case Fault::bad_label:
        return "the label cannot be stored";
    case Fault::slice_past_end:
        return "a slice reaches past the end of its partition";
    }
    // Reached only by a value that is no enumerator, such as an integer cast to Fault.
    return "unknown fault";
}

} // namespace velmora::host
