// The upgrade screen's rules, without widgets: the reason shown for an environment that cannot
// be upgraded, the texts of a disk button, which radio Up and Down move to, where the list
// scrolls, and when two records name the same environment. Numbers are printed in the user's
// locale; nothing here is read back.
#pragma once

#include "orchestrator_api.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::upgrade {

// The untranslated reason for an upgrade_message_id, or null for an id without one.
const char* reason_text(uint32_t message_id);

// The radio's label: the release name in bold, escaped, since the name is read from a disk.
std::string release_markup(const char* release_name);

// The disk's label, "%.1f GB %s" translated, as markup with the bus-type name escaped.
std::string disk_label_markup(float size_gb, const char* type_name);

struct DiskFacts {
    float size_gb;
    std::string type;
    std::string vendor;
    std::string device;
    bool boot_disk;
};

// The disk's tooltip, translated, in plain text.
std::string disk_tooltip(const DiskFacts& facts);

// Up and Down: the next sensitive radio after from in the direction step (+1 or -1), wrapping
// round the list; none when no radio is sensitive.
std::optional<std::size_t> next_sensitive(const std::vector<bool>& sensitive, std::size_t from,
                                          int step);

struct Scroll {
    double value;
    double lower;
    double upper;
    double page_size;
};

// The vertical adjustment's value once radio index of count becomes active: its share of the
// list is brought into view, within the adjustment's bounds.
double scrolled_to_radio(const Scroll& scroll, std::size_t index, std::size_t count);

// Whether two records name the same environment: the same kind and disk, and for one on a slice
// the same slice.
bool same_instance(const upgrade_info& a, const upgrade_info& b);

} // namespace velmora::upgrade
