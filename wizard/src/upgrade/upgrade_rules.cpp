/*
 * Works out the texts, radio moves, scroll offsets and record comparisons of the upgrade screen
 * from plain values. The functions keep no state and call no widget, so they can run in any order.
 * Text headed for markup passes through one escaping helper, and null names are accepted both
 * there and in the comparison of records.
 */
#include "upgrade/upgrade_rules.h"

#include "velmora/printed.h"

#include <glib.h>
#include <libintl.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace velmora::upgrade {
namespace {

// Indexed by upgrade_message_id less the first id.
constexpr uint32_t first_message_id = OM_UPGRADE_MSG_UNKNOWN;
// Position is meaning here: an entry inserted or removed in the middle shifts the reason of each
// id after it. The size is deduced, so reason_text's range follows the list.
constexpr std::array reasons{
    "Unknown error.",
    "Contains a misconfigured non-global zone.",
    "This release is not supported.",
    "The release information is missing.",
    "The instance is incomplete.",
    "Root fs is corrupted.",
    "Failed to mount root.",
    "Failed to mount var.",
    "Cluster file is missing.",
    "Clustertoc file is missing.",
    "Bootenvrc file is missing.",
    "Meta cluster is wrong.",
};

std::string escaped(const char* text)
{
    gchar* markup = g_markup_escape_text(text ? text : "", -1);
    std::string result = markup;
    g_free(markup);
    return result;
}

// strcmp must not see null: two nulls count as equal, and a null never equals a text.
bool same_text(const char* a, const char* b)
{
    return a && b ? std::strcmp(a, b) == 0 : a == b;
}

} // namespace

const char* reason_text(uint32_t message_id)
{
    // Id 2011 gives index 11, the last of 12 entries; 2012 gives 12 and is refused.
    if (message_id < first_message_id || message_id - first_message_id >= reasons.size())
        return nullptr;
    return reasons[message_id - first_message_id];
}

std::string release_markup(const char* release_name)
{
    return "<span font_desc=\"Bold\">" + escaped(release_name) + "</span>";
}

std::string disk_label_markup(float size_gb, const char* type_name)
{
    return printed(gettext("%.1f GB %s"), static_cast<double>(size_gb), escaped(type_name).c_str());
}

// The names go in unescaped, so the result must not be set as markup.
std::string disk_tooltip(const DiskFacts& facts)
{
    return printed(gettext("Size: %.1fGB\nType: %s\nVendor: %s\nDevice: %s\nBoot device: %s"),
                   static_cast<double>(facts.size_gb), facts.type.c_str(), facts.vendor.c_str(),
                   facts.device.c_str(), facts.boot_disk ? gettext("YES") : gettext("NO"));
}

std::optional<std::size_t> next_sensitive(const std::vector<bool>& sensitive, std::size_t from,
                                          int step)
{
    const std::size_t count = sensitive.size();
    if (count == 0)
        return std::nullopt;
    // Stepping back by one is stepping forward by count - 1.
    const std::size_t stride = step < 0 ? count - 1 : 1;
    std::size_t index = from % count;
    // With count tries the last one is from itself, so a lone sensitive radio is returned as its
    // own neighbour. Four radios, back from 0: the stride is 3, giving 3, then 2, 1 and 0.
    for (std::size_t tried = 0; tried < count; ++tried) {
        index = (index + stride) % count;
        if (sensitive[index])
            return index;
    }
    return std::nullopt;
}

double scrolled_to_radio(const Scroll& scroll, std::size_t index, std::size_t count)
{
    if (count == 0)
        return scroll.value;
    // Assumes radios of equal height: index 2 of 4 in a range of 400 is at 200.
    const double position =
        static_cast<double>(index) * (scroll.upper - scroll.lower) / static_cast<double>(count);
    double value = scroll.value;
    // Only the top of the radio's share is tested, and a top exactly at the page's end counts as
    // out of view.
    if (position < scroll.value || position >= scroll.value + scroll.page_size)
        value = position;
    // The inner max keeps the bounds ordered when the page exceeds the list: 100 - 300 would
    // otherwise give -200 as the upper limit.
    return std::clamp(value, scroll.lower, std::max(scroll.lower, scroll.upper - scroll.page_size));
}

bool same_instance(const upgrade_info& a, const upgrade_info& b)
{
    if (a.instance_type != b.instance_type)
        return false;
    if (!same_text(a.instance.uinfo.disk_name, b.instance.uinfo.disk_name))
        return false;
    // The slice number is compared only for slice instances; for other kinds a matching disk is
    // enough.
    return a.instance_type != OM_INSTANCE_SLICE ||
           a.instance.uinfo.slice_num == b.instance.uinfo.slice_num;
}

} // namespace velmora::upgrade
