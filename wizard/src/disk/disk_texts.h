// The texts the disk screen prints about a disk: its size, its button's label and tooltip, and
// the sizes an installation needs. Numbers are printed in the user's locale, decimal comma
// included; nothing here is read back.
#pragma once

#include <string>
#include <vector>

namespace velmora::disk {

// A real disk size in GB, or in TB above 1024 GB.
struct SizeText {
    float value;
    const char* unit; // "GB" or "TB"
};

SizeText size_text(unsigned total_mib);

// "%.1f%s %s": size, unit and bus-type name.
std::string button_label(SizeText size, const std::string& type);

struct DiskFacts {
    SizeText size;
    std::string type;
    std::string vendor;
    std::string device;
    bool boot_disk;
    std::vector<std::string> releases; // release names of the systems installed on the disk
};

// The tooltip of a disk button, translated.
std::string disk_tooltip(const DiskFacts& facts);

// The screen's second subtitle, translated: "Recommended size: %lldGB Minimum: %.1fGB".
std::string size_advice(long long recommended_gb, float minimum_gb);

} // namespace velmora::disk
