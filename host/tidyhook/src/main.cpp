// tidyhook: the finish script of an installation. It writes the installed system's accounts:
//
//   tidyhook -B ROOT -R ROOT_HASH -n FULL_NAME -l LOGIN -p USER_HASH -G GID -U UID
//
// An empty root hash leaves root's entry as the copy brought it; an empty login adds no account;
// an account without a hash gets a locked password. Every value is checked before a file is
// written, and a value that would add a field or a line to an account file is refused. Hashes
// never appear in what it says. Exit status 0; 1 when it refused or failed; 2 for a bad
// command line.
#include "accounts.h"
#include "values.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace {

using namespace velmora::tidyhook;

constexpr int failed = 1;
constexpr int usage_status = 2;
constexpr const char* usage =
    "usage: tidyhook -B root -R root-hash -n full-name -l login -p user-hash -G gid -U uid\n";

bool set_id(const char* text, unsigned long& id)
{
    const auto parsed = parse_id(text);
    if (parsed)
        id = *parsed;
    return parsed.has_value();
}

bool parse(int argc, char** argv, Values& values)
{
    bool ids = true;
    for (int option; (option = getopt(argc, argv, "B:R:n:l:p:G:U:")) != -1;) {
        switch (option) {
        case 'B':
            values.root = optarg;
            break;
        case 'R':
            values.root_hash = optarg;
            break;
        case 'n':
            values.user_name = optarg;
            break;
        case 'l':
            values.login = optarg;
            break;
        case 'p':
            values.user_hash = optarg;
            break;
        case 'G':
            ids = set_id(optarg, values.gid) && ids;
            break;
        case 'U':
            ids = set_id(optarg, values.uid) && ids;
            break;
        default:
            return false;
        }
    }
    return ids && optind == argc;
}

int run(const Values& values)
{
    const EtcFolder etc(values.root);
    AccountFiles files{AccountFile(etc, "passwd"), AccountFile(etc, "shadow"),
                       AccountFile(etc, "group")};
    apply(values, files, std::time(nullptr));
    files.group.write();
    files.passwd.write();
    files.shadow.write();
    std::printf("tidyhook: accounts written in %s\n", etc.path().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Values values;
    if (!parse(argc, argv, values)) {
        std::fputs(usage, stderr);
        return usage_status;
    }
    if (const auto reason = refusal(values)) {
        std::fprintf(stderr, "tidyhook: refused: %s\n", reason->c_str());
        return failed;
    }
    try {
        return run(values);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tidyhook: %s\n", error.what());
        return failed;
    }
}
