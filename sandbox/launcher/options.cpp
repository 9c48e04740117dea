/*
 * Reads options up to the first -- and takes the words after it unchanged as the command.
 * Arguments that do not fit all end in the same usage line.
 */
#include "options.h"

#include "refusal.h"

#include <string_view>

namespace velmora::sandbox {
namespace {

constexpr const char* usage =
    "usage: velmora-sandbox [--fuse-device PATH] -m DIR [-- COMMAND [ARG...]]";

} // namespace

LaunchOptions parse_options(int argc, char** argv)
{
    LaunchOptions options;
    bool have_machine = false;
    int at = 1;
    for (; at < argc; ++at) {
        const std::string_view arg = argv[at];
        if (arg == "--") {
            ++at;
            break;
        }
        const bool takes_value = arg == "-m" || arg == "--machine" || arg == "--fuse-device";
        // Once past this check, argv[++at] below has a word to take.
        if (!takes_value || at + 1 >= argc || std::string_view(argv[at + 1]).empty())
            throw Refusal(usage);
        if (arg == "--fuse-device") {
            options.fuse_device = argv[++at];
        } else {
            options.machine = argv[++at];
            have_machine = true;
        }
    }
    if (!have_machine)
        throw Refusal(usage);
    // For "-m d -- ls -l", at is 4 and the command is ls, -l; without --, at equals argc and the
    // command stays empty.
    options.command.assign(argv + at, argv + argc);
    return options;
}

} // namespace velmora::sandbox
