// lofiadm: attaches a file as a block device and detaches it again.
//
//   lofiadm -a FILE          prints the device, /dev/lofi/N
//   lofiadm -d FILE|DEVICE
//
// The loop device behind /dev/lofi/N is made and held by the sandbox's device keeper, which
// lives as long as the system does, so that the device outlasts this command and is freed when
// the system ends, however it ends.
#include "velmora/device_renewal.h"
#include "velmora/real_path.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage()
{
    std::fputs("usage: lofiadm -a file | -d file | -d device\n", stderr);
    return 1;
}

// The keeper opens the file in the same file system tree, so it gets the path that names it
// wherever it is asked from.
std::string absolute(const char* path)
{
    return velmora::real_path(path).value_or(std::string());
}

int ask(std::string_view request, const std::string& what)
{
    const auto answer = velmora::ask_device_keeper(std::string(request) + what);
    if (!answer.ok) {
        std::fprintf(stderr, "lofiadm: %s: %s\n", what.c_str(), answer.text.c_str());
        return 1;
    }
    if (!answer.text.empty())
        std::printf("%s\n", answer.text.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return usage();
    const std::string option = argv[1];
    const std::string name = argv[2];
    if (option == "-a") {
        const std::string file = absolute(argv[2]);
        if (file.empty()) {
            std::fprintf(stderr, "lofiadm: %s: no such file\n", argv[2]);
            return 1;
        }
        return ask(velmora::lofi_attach_request, file);
    }
    if (option == "-d") {
        const bool device = name.starts_with("/dev/lofi/") || name.starts_with("/dev/rlofi/");
        // A file that is gone since it was attached still names its device.
        const std::string file = absolute(argv[2]);
        return ask(velmora::lofi_detach_request, device || file.empty() ? name : file);
    }
    return usage();
}
