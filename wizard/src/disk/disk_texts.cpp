#include "disk/disk_texts.h"

#include <libintl.h>

#include <cstdarg>
#include <cstdio>

namespace velmora::disk {
namespace {

constexpr float mib_per_gb = 1024.0F;
constexpr float gb_per_tb = 1024.0F;

} // namespace

std::string printed(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

SizeText size_text(unsigned total_mib)
{
    const float gb = static_cast<float>(total_mib) / mib_per_gb;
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
    for (const auto& release : facts.releases)
        text += "\n" + release;
    return text;
}

std::string size_advice(long long recommended_gb, float minimum_gb)
{
    return printed(gettext("Recommended size: %lldGB Minimum: %.1fGB"), recommended_gb, minimum_gb);
}

} // namespace velmora::disk
