// swap: adds, deletes and lists the system's swap devices.
//
//   swap -a DEVICE [SWAPLOW [SWAPLEN]]   add a device, from block SWAPLOW on, SWAPLEN blocks
//   swap -d DEVICE [SWAPLOW]             delete it
//   swap -l                              list them
#include "host/swapctl.h"

#include "velmora/host/support/devices.h"
#include "velmora/swap_listing.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int usage()
{
    std::fputs("usage: swap -a device [swaplow [swaplen]] | -d device [swaplow] | -l\n", stderr);
    return 1;
}

bool number(const char* text, off_t& value)
{
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || parsed < 0)
        return false;
    value = parsed;
    return true;
}

int change(int command, int argc, char** argv)
{
    const int most = command == SC_ADD ? 5 : 4;
    if (argc < 3 || argc > most)
        return usage();
    swapres request{argv[2], 0, 0};
    if ((argc > 3 && !number(argv[3], request.sr_start)) ||
        (argc > 4 && !number(argv[4], request.sr_length)))
        return usage();
    if (swapctl(command, &request) == 0)
        return 0;
    const char* reason = std::strerror(errno);
    if (command == SC_ADD && errno == EEXIST)
        reason = "already in use as a swap device";
    if (command == SC_REMOVE && errno == ENOENT)
        reason = "not a swap device";
    std::fprintf(stderr, "swap: %s: %s\n", argv[2], reason);
    return 1;
}

int list_devices()
{
    const int count = swapctl(SC_GETNSWP, nullptr);
    if (count < 0) {
        std::perror("swap");
        return 1;
    }
    if (count == 0) {
        std::fputs("No swap devices configured\n", stderr);
        return 1;
    }
    velmora::SwapListing table(count);
    const int listed = table.list();
    if (listed < 0) {
        std::perror("swap");
        return 1;
    }
    const long blocks_per_page = sysconf(_SC_PAGESIZE) / 512;
    std::printf("%-32s %8s %8s %10s %10s\n", "swapfile", "dev", "swaplo", "blocks", "free");
    for (int i = 0; i < listed; ++i) {
        const swapent& entry = table[i];
        std::printf("%-32s %8s %8lld %10lld %10lld\n", entry.ste_path,
                    velmora::host::device_number(entry.ste_path).c_str(),
                    static_cast<long long>(entry.ste_start),
                    static_cast<long long>(entry.ste_length),
                    static_cast<long long>(entry.ste_free) * blocks_per_page);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string option = argv[1];
    if (option == "-a")
        return change(SC_ADD, argc, argv);
    if (option == "-d")
        return change(SC_REMOVE, argc, argv);
    if (option == "-l" && argc == 2)
        return list_devices();
    return usage();
}
