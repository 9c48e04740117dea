/*
 * Converts a size in MiB to a value with a unit and prints it, alone or among other facts, through
 * printed. The tooltip and the size advice are looked up with gettext; the button label has no
 * words to translate.
 */
#include "disk/disk_texts.h"

#include "velmora/printed.h"

#include <libintl.h>

namespace velmora::disk {
namespace {

constexpr float mib_per_gb = 1024.0F;
constexpr float gb_per_tb = 1024.0F;

} // namespace

SizeText size_text(unsigned total_mib)
{
    const float gb = static_cast<float>(total_mib) / mib_per_gb;
    // Strictly above, so 1048576 MiB stays 1024.0GB and one MiB more prints as 1.0TB.
    if (gb > gb_per_tb)
        return {gb / gb_per_tb, "TB"};
    return {gb, "GB"};
}

std::string button_label(SizeText size, const std::string& type)
{
    return printed("%.1f%s %s", size.value, size.unit, type.c_str());
}

std::string disk_tooltip(const DiskFacts& facts)
{
    std::string text =
        printed(gettext("Size: %.1f%s\nType: %s\nVendor: %s\nDevice: %s\nBoot device: %s"),
                facts.size.value, facts.size.unit, facts.type.c_str(), facts.vendor.c_str(),
                facts.device.c_str(), facts.boot_disk ? gettext("Yes") : gettext("No"));
    // The newline goes before each release, so a disk without any ends at the boot answer.
    for (const auto& release : facts.releases)
        text += "\n" + release;
    return text;
}

std::string size_advice(long long recommended_gb, float minimum_gb)
{
    return printed(gettext("Recommended size: %lldGB Minimum: %.1fGB"), recommended_gb, minimum_gb);
}

} // namespace velmora::disk
