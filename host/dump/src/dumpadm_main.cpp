// dumpadm: shows and sets where the system would write a crash dump.
//
//   dumpadm                      show the configuration
//   dumpadm [-n|-y] [-c CONTENT] [-d DEVICE|swap] [-s DIRECTORY]
//
// The configuration is kept under /run for the running system. A dedicated dump device must
// exist; "swap" dumps to the first swap device, whichever that is at the time.
#include "velmora/host/support/devices.h"
#include "velmora/host/support/state_file.h"
#include "velmora/swap_listing.h"

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using velmora::SwapListing;
using velmora::host::StateFile;

constexpr const char* dump_state = "dumpadm";
// The word is both what the user types and what the configuration stores, so set_device can keep
// it as it is and show can recognise it.
constexpr const char* to_swap = "swap";

// These defaults hold for each setting that the state file does not mention.
struct Config {
    std::string device = to_swap;
    std::string content = "kernel";
    std::string savecore_directory;
    bool savecore = true;
};

std::string node_name()
{
    // The last byte is kept out of gethostname's reach, because a name cut short need not end in a
    // zero byte.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return name;
}

Config load(const StateFile& state)
{
    // Defaults go in first and the file's lines replace them one by one. A line that is not a key
    // and one value is skipped, an unknown key is ignored, and the later of two equal keys wins.
    Config config;
    config.savecore_directory = "/var/crash/" + node_name();
    for (const auto& line : state.lines()) {
        const auto words = velmora::host::fields(line);
        if (words.size() != 2)
            continue;
        if (words[0] == "device")
            config.device = words[1];
        else if (words[0] == "content")
            config.content = words[1];
        else if (words[0] == "savecore-directory")
            config.savecore_directory = words[1];
        else if (words[0] == "savecore")
            config.savecore = words[1] == "yes";
    }
    // By now savecore is true only if its line was missing or said exactly yes.
    return config;
}

void save(StateFile& state, const Config& config)
{
    // Writes all four settings at once. The keys must match those that load compares, or a setting
    // would fall back to its default on the next run.
    state.replace({"device\t" + config.device, "content\t" + config.content,
                   "savecore-directory\t" + config.savecore_directory,
                   std::string("savecore\t") + (config.savecore ? "yes" : "no")});
}

// The first swap device, or empty when there is none.
std::string first_swap_device()
{
    if (swapctl(SC_GETNSWP, nullptr) <= 0)
        return {};
    SwapListing first(1);
    // The device counted above may be gone by now, so the listing is checked again before its
    // first entry is read.
    if (first.list() < 1)
        return {};
    return first[0].ste_path;
}

void show(const Config& config)
{
    std::string device;
    // The swap device is looked up at the time of showing and not stored, so the answer follows
    // changes in swap. Without any, the line reads "none (swap)".
    if (config.device == to_swap) {
        const std::string swap = first_swap_device();
        device = (swap.empty() ? std::string("none") : swap) + " (swap)";
    } else {
        device = config.device + " (dedicated)";
    }
    std::printf("      Dump content: %s pages\n", config.content.c_str());
    std::printf("       Dump device: %s\n", device.c_str());
    std::printf("Savecore directory: %s\n", config.savecore_directory.c_str());
    std::printf("  Savecore enabled: %s\n", config.savecore ? "yes" : "no");
}

int usage()
{
    std::fputs("usage: dumpadm [-nuy] [-c content] [-d device | swap] [-s savecore-dir]\n", stderr);
    return 1;
}

// Checks the device first and touches the configuration only on success. For swap, at least one
// swap device must exist now, though only the word is kept.
bool set_device(Config& config, const std::string& device)
{
    if (device == to_swap) {
        if (first_swap_device().empty()) {
            std::fputs("dumpadm: no swap devices are available\n", stderr);
            return false;
        }
    } else if (!velmora::host::device_size(device)) {
        std::fprintf(stderr, "dumpadm: cannot use %s as dump device: no such device\n",
                     device.c_str());
        return false;
    }
    config.device = device;
    return true;
}

// The options change a copy in memory, written once at the end. If -n is followed by a -d that
// names no device, the run ends with 1 and the -n is not kept either.
int configure(int argc, char** argv)
{
    StateFile state(dump_state);
    Config config = load(state);
    // Showing the configuration ends here and writes nothing.
    if (argc == 1) {
        show(config);
        return 0;
    }
    int option = 0;
    // Options apply from left to right, so -n -y leaves savecore on.
    while ((option = getopt(argc, argv, "nuyc:d:s:")) != -1) {
        switch (option) {
        case 'n':
            config.savecore = false;
            break;
        case 'y':
            config.savecore = true;
            break;
        case 'u':
            break;
        case 'c':
            config.content = optarg;
            break;
        case 'd':
            if (!set_device(config, optarg))
                return 1;
            break;
        case 's':
            config.savecore_directory = optarg;
            break;
        default:
            return usage();
        }
    }
    // Words left over after the options are refused before anything is saved.
    if (optind != argc)
        return usage();
    save(state, config);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Turns an exception from any step into a message and exit status 1.
    try {
        return configure(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dumpadm: %s\n", error.what());
        return 1;
    }
}
