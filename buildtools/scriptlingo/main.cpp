// scriptlingo [-m string] [-d domainname] fname [fname]
#include "extract.h"

#include <libintl.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int failed = 1;

std::optional<Options> read_options(int argc, char** argv)
{
    Options options;
    opterr = 0;
    // A repeated option overwrites the earlier value, so the last one wins.
    for (int option; (option = getopt(argc, argv, "d:m:")) != -1;) {
        if (option == 'd') {
            options.domain = optarg;
        } else if (option == 'm') {
            options.tag = optarg;
        } else {
            std::fputs(gettext("Unknown option\n"), stderr);
            return std::nullopt;
        }
    }
    // getopt leaves optind at the first operand; reaching argc means that no file was named.
    if (optind >= argc) {
        std::fprintf(stderr, gettext("Usage: %s [-m string] [ -d domainname ] fname [fname]\n"),
                     argv[0]);
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    const auto options = read_options(argc, argv);
    if (!options)
        return failed;
    // This relies on read_options having run: optind is getopt's global, and from there to argc
    // stand the file names.
    return extract(*options, {argv + optind, argv + argc});
}
