/*
 * Reads name and value pairs up to "--", takes the rest as the command, then trims the open
 * descriptors to the two named in the options. Parsing comes first, because it refuses a command
 * line that leaves either descriptor negative, and the trimming relies on that.
 */
#include "init_options.h"

#include "failure.h"
#include "layout.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string_view>

namespace velmora::sandbox {
namespace {

int number(const char* text)
{
    std::size_t used = 0;
    const int value = std::stoi(text, &used);
    // stoi stops at the first character that is no digit: "12x" leaves used at 2, where 'x' stands
    // instead of the end.
    if (text[used] != '\0')
        throw Failure(std::string("the init was given a bad number: ") + text);
    return value;
}

} // namespace

InitOptions parse_init_options(int argc, char** argv)
{
    InitOptions options;
    int at = 1;
    for (; at + 1 < argc && std::string_view(argv[at]) != "--"; at += 2) {
        const std::string_view name = argv[at];
        if (name == part_shift_option)
            options.loop_part_shift = number(argv[at + 1]);
        else if (name == lifeline_option)
            options.lifeline = number(argv[at + 1]);
        else if (name == lock_option)
            options.lock = number(argv[at + 1]);
        else
            throw Failure("the init was given an unknown option " + std::string(name));
    }
    // At least one word must follow "--", so the command is not empty.
    if (at >= argc || std::string_view(argv[at]) != "--" || at + 1 >= argc ||
        options.lifeline < 0 || options.lock < 0)
        throw Failure("the init is started by velmora-sandbox, with a command");
    options.command.assign(argv + at + 1, argv + argc);
    return options;
}

void settle_descriptors(const InitOptions& options)
{
    // Sorted, so that one pass can close the gaps around them: with 5 and 9 kept, it closes 3 to
    // 4, 6 to 8, and 10 upwards.
    int kept[] = {options.lifeline, options.lock};
    std::sort(std::begin(kept), std::end(kept));
    unsigned first = STDERR_FILENO + 1;
    for (const int fd : kept) {
        // Also the test that the descriptor is open at all.
        if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
            fail_with_errno("the init did not get descriptor " + std::to_string(fd));
        if (static_cast<unsigned>(fd) > first)
            close_range(first, static_cast<unsigned>(fd) - 1, 0);
        first = static_cast<unsigned>(fd) + 1;
    }
    close_range(first, UINT_MAX, 0);
}

} // namespace velmora::sandbox
