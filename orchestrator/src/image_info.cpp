// The live medium's description of the software image: its size and compression.
#include "om_misc.h"
#include "sizing.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace velmora::maestral {
namespace {

constexpr const char* image_info_file = "/.cdrom/.image_info";
constexpr int line_bound = 1000; // 999 characters and the zero
constexpr const char* separators = "= \t";
constexpr std::uint64_t kib_per_mib = 1024;

// Records which parameters were accepted. Having all three ends the reading early, and having one
// is enough for the description to count as loaded.
struct Found {
    bool size = false;
    bool ratio = false;
    bool type = false;
    bool all() const { return size && ratio && type; }
    bool any() const { return size || ratio || type; }
};

// The file gives KiB and the image size is kept in MiB, rounded down: 2097151 KiB becomes 2047
// MiB.
void read_size(ImageInfo& image, const char* value, Found& found)
{
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    const long long kib = std::strtoll(value, &end, 10);
    // Text after the digits is accepted, which lets the newline that fgets keeps pass. A rejected
    // value leaves the image and the flag untouched.
    if (end == value || errno == ERANGE || kib < 0) {
        om_debug.print(LS_DBGLVL_WARN, "Invalid format of total size parameter\n");
        return;
    }
    om_debug.print(LS_DBGLVL_INFO, "Got image size: %lld\n", kib);
    image.image_size = static_cast<std::uint64_t>(kib) / kib_per_mib;
    found.size = true;
}

void read_ratio(ImageInfo& image, const char* value, Found& found)
{
    char* end = nullptr;
    errno = 0;
    const float ratio = std::strtof(value, &end);
    if (end == value || errno == ERANGE) {
        om_debug.print(LS_DBGLVL_WARN, "Invalid format of compression ratio parameter\n");
        return;
    }
    om_debug.print(LS_DBGLVL_INFO, "Got compression ratio: %f\n", static_cast<double>(ratio));
    image.compression_ratio = ratio;
    found.ratio = true;
}

void read_type(ImageInfo& image, const char* value, Found& found)
{
    // Copying the text can run out of memory. Catching that here loses one parameter and lets
    // obtain_image_info go on to close its file.
    try {
        image.compression_type = value;
    } catch (const std::bad_alloc&) {
        om_debug.print(LS_DBGLVL_WARN, "Invalid format of compression type parameter\n");
        return;
    }
    om_debug.print(LS_DBGLVL_INFO, "Got compression type: %s\n", value);
    found.type = true;
}

void read_line(ImageInfo& image, char* line, Found& found)
{
    // strtok_r writes zeros into the line, so the warning below needs an untouched copy. fgets
    // stores at most 999 characters and the zero, which fits.
    std::array<char, line_bound> original{};
    std::memcpy(original.data(), line, std::strlen(line) + 1);
    char* rest = nullptr;
    const char* key = strtok_r(line, separators, &rest);
    const char* value = key ? strtok_r(nullptr, separators, &rest) : nullptr;
    if (!key || !value) {
        om_debug.print(LS_DBGLVL_WARN, "Invalid parameter %s\n", original.data());
        return;
    }
    // A key that matches none of these is passed over without a warning.
    if (std::strcmp(key, "IMAGE_SIZE") == 0)
        read_size(image, value, found);
    else if (std::strcmp(key, "COMPRESSION_RATIO") == 0)
        read_ratio(image, value, found);
    else if (std::strcmp(key, "COMPRESSION_TYPE") == 0)
        read_type(image, value, found);
}

} // namespace

// The result is kept in the shared sizing state: once loaded, later calls return without opening
// the file, while a failed attempt is repeated by the next call.
bool obtain_image_info()
{
    ImageInfo& image = sizing().image_info;
    if (image.loaded)
        return true;
    std::FILE* file = std::fopen(image_info_file, "r");
    if (!file) {
        om_debug.print(LS_DBGLVL_WARN, "Couldn't open image info file /.cdrom/.image_info\n");
        return false;
    }
    Found found;
    std::array<char, line_bound> line{};
    // Reading stops as soon as all three parameters are found. Until then a repeated key replaces
    // the earlier value.
    while (!found.all() && std::fgets(line.data(), line_bound, file))
        read_line(image, line.data(), found);
    std::fclose(file);
    image.loaded = found.any();
    return image.loaded;
}

} // namespace velmora::maestral
