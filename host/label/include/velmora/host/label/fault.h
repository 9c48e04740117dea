// Why a table or label could not be read, or why a write was refused.
#pragma once

namespace velmora::host {

enum class Fault {
    none,
    unreadable,          // the disk's bytes could not be read
    unwritable,          // a write failed part way; the disk may hold part of it
    short_disk,          // the disk, or the partition, is too small to hold a table or label
    no_signature,        // the first sector carries no table: a blank or foreign disk
    past_end,            // an entry reaches past the end of the disk
    overlap,             // two partitions, or two chain records, share sectors
    covers_table,        // a primary entry covers sector 0, where the table itself is
    too_large,           // a value does not fit its field: 32-bit sectors, 10-bit cylinders
    bad_geometry,        // heads or sectors per track outside what a CHS address holds
    no_extended,         // logical partitions, but no extended entry to hold them
    unused_logical,      // a logical partition of type 0 or without sectors
    extended_logical,    // a logical partition of type 5 or 15, which its record would link with
    logical_outside,     // a logical partition, or its chain record, outside the extended one
    record_in_partition, // a chain record lies inside a partition
    chain_loop,          // the chain of logical partitions comes back to a record it passed
    chain_out_of_range,  // a chain link points outside the extended partition
    chain_bad_record,    // a chain record without the table signature
    chain_too_long,      // more chain records than a disk may hold
    no_room,             // the disk has no room for a partition past the first MiB
    no_host_partition,   // no partition of the host's type to hold a label
    bad_label,           // a label whose count, sector size or volume name cannot be stored
    slice_past_end,      // a slice reaches past the end of its partition
};

// A short English phrase for a log line.
const char* describe(Fault fault);

} // namespace velmora::host
