/*
 * Sorts partition entries into the few classes the editor's rules depend on and gives the name to
 * show for each type. The legacy Brenvik type is shared with Linux swap, so both is_brenvik and
 * the name lookup also read the content type for it.
 */
#include "part_types.h"

#include <libintl.h>

namespace velmora::partitions {
namespace {

struct TypeName {
    std::uint8_t type;
    const char* name;
};

constexpr std::uint8_t type_brenvik_legacy = OM_PTYPE_BRENVIK;

// Searched from the top by type. Names can repeat, as for 238 and 239, so a type cannot be found
// back from its name.
constexpr TypeName type_names[] = {
    {1, "DOS12"},          {2, "PCIX"},           {4, "DOS16"},         {5, "EXT-DOS"},
    {6, "DOS-BIG"},        {7, "IFS: NTFS"},      {8, "AIX Boot"},      {9, "AIX Data"},
    {10, "OS/2 Boot"},     {11, "Win95 FAT32"},   {12, "Ext Win95"},    {14, "FAT16 LBA"},
    {15, "EXT LBA"},       {18, "Diagnostic"},    {65, "Linux"},        {82, "CP/M"},
    {86, "DOS-DATA"},      {98, "Other OS"},      {99, "UNIX System"},  {100, "Netware 286"},
    {101, "Netware 3.x+"}, {119, "QNX 4.x"},      {120, "QNX part 2"},  {121, "QNX part 3"},
    {130, "Brenvik"},      {131, "Linux native"}, {134, "NT volset 1"}, {135, "NT volset 2"},
    {165, "BSD OS"},       {167, "NeXTSTEP"},     {183, "BSDI FS"},     {184, "BSDI swap"},
    {190, "x86 Boot"},     {191, "Brenvik2"},     {238, "EFI"},         {239, "EFI"},
};

} // namespace

bool is_extended(std::uint8_t type)
{
    return type == OM_PTYPE_EXTDOS || type == OM_PTYPE_EXTLBA;
}

bool is_brenvik(const partition_info& entry)
{
    return entry.partition_type == OM_PTYPE_BRENVIK2 ||
           (entry.partition_type == type_brenvik_legacy &&
            entry.content_type != OM_CONTENT_LINUXSWAP);
}

// Only the type counts here; an entry that has an id or an order but the unused type still counts
// as unused.
bool is_unused(const partition_info& entry)
{
    return entry.partition_type == OM_PTYPE_UNUSED;
}

const char* installationdisk_parttype_to_string(const partition_info& entry)
{
    // The legacy type also marks Linux swap; the content tells them apart.
    if (entry.partition_type == type_brenvik_legacy && entry.content_type == OM_CONTENT_LINUXSWAP)
        return "Linux";
    for (const auto& [type, name] : type_names)
        if (type == entry.partition_type)
            return name;
    // Table names are returned untranslated; only this fallback goes through gettext. Callers must
    // not free either kind.
    return gettext("Unknown");
}

} // namespace velmora::partitions
