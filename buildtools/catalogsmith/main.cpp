// catalogsmith [-a] [-d <text domain>]: the message description on standard input.
#include "input_line.h"
#include "translate.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string_view>

namespace {

// Lies outside the Status values 0 to 5, so a usage error can be told from them.
constexpr int usage = 99;

// The options, or the status to end with.
std::optional<catalogsmith::Options> read_options(int argc, char** argv, int& status)
{
    catalogsmith::Options options;
    options.program = argv[0];
    // Silences getopt's own messages; an unknown option or a -d without its value comes back as
    // '?' and ends in the usage text below.
    opterr = 0;
    for (int option; (option = getopt(argc, argv, "ad:")) != -1;) {
        if (option == 'a') {
            options.joined = true;
        } else if (option == 'd' && std::string_view{optarg}.size() <= catalogsmith::word_limit) {
            options.domain = optarg;
        } else if (option == 'd') {
            // Reached only when the size test above failed: a domain of 63 characters passes, one
            // of 64 ends the run with status 2.
            std::fprintf(stderr, "ERROR: the text domain is longer than %zu characters.\n",
                         catalogsmith::word_limit);
            status = catalogsmith::malformed;
            return std::nullopt;
        } else {
            std::fprintf(stderr, "Usage: %s [-a] [-d <text domain>]\n", argv[0]);
            status = usage;
            return std::nullopt;
        }
    }
    // status stays untouched here; main reads it only when no options come back.
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    int status = 0;
    const auto options = read_options(argc, argv, status);
    if (!options)
        return status;
    return catalogsmith::translate(stdin, *options);
}
