// Tables of the editor's state for the debug log: entries, whole tables, the original against the
// modified table, size changes, the block-order lists and the rows. Each line is a debug line;
// none of them changes anything.
#pragma once

#include "editor.h"

namespace velmora::partitions {

const char* content_type_to_string(int content_type);

void print_partinfo(int index, const partition_info* entry, bool header);
void print_partinfos(int disk_index, const disk_info* disk, const disk_partition_info& table);
void print_orig_vs_modified(const disk_info* disk, const disk_partition_info& original,
                            const disk_partition_info& modified);
void print_from_parts(bool header, const char* kind, int index, const partition_info* entry,
                      double spinner, float size_gb, float avail_gb);
void print_blkorder(const disk_info& disk, const BlockList* primary, const BlockList* logical);
void print_gui(const Editor& editor);

// The text a row's combo shows.
const char* combo_text(const Row& row, bool primary);

} // namespace velmora::partitions
