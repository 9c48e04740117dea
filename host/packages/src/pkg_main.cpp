// pkg: the package client, for the queries that the installer makes of a system root.
//
//   pkg [-R ROOT] info NAME...   what the image has of each package
//   pkg [-R ROOT] list           every package, one a line
//
// Exit status 0; 1 when a package asked for is not installed or the image cannot be read;
// 2 for a bad command line.
#include "velmora/host/package_image.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using velmora::host::Package;
using velmora::host::PackageImage;

constexpr int not_found = 1;
constexpr int usage_status = 2;
constexpr const char* usage = "usage: pkg [-R root] info name... | pkg [-R root] list\n";

void show_info(const Package& package)
{
    const std::string fmri = velmora::host::fmri_of(package);
    const struct {
        const char* label;
        const std::string& value;
    } lines[] = {
        {"Name", package.name},       {"Summary", package.summary},
        {"State", "Installed"},       {"Publisher", velmora::host::publisher},
        {"Version", package.version}, {"FMRI", fmri},
    };
    for (const auto& line : lines) {
        if (!line.value.empty())
            std::printf("%10s: %s\n", line.label, line.value.c_str());
    }
}

int info(const PackageImage& image, const std::vector<std::string>& names)
{
    std::vector<std::string> missing;
    bool first = true;
    for (const auto& name : names) {
        const auto package = image.find(name);
        if (!package) {
            missing.push_back(name);
            continue;
        }
        if (!first)
            std::printf("\n");
        first = false;
        show_info(*package);
    }
    if (missing.empty())
        return 0;
    std::fprintf(stderr, "pkg: info: no packages matching these names are installed:\n");
    for (const auto& name : missing)
        std::fprintf(stderr, "  %s\n", name.c_str());
    return not_found;
}

int list(const PackageImage& image)
{
    const auto packages = image.packages();
    if (packages.empty()) {
        std::fprintf(stderr, "pkg: list: no packages installed\n");
        return not_found;
    }
    for (const auto& package : packages)
        std::printf("%-40s %s\n", package.name.c_str(), package.version.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string root = "/";
    for (int option; (option = getopt(argc, argv, "+R:")) != -1;) {
        if (option != 'R') {
            std::fputs(usage, stderr);
            return usage_status;
        }
        root = optarg;
    }
    const std::vector<std::string> words(argv + optind, argv + argc);
    const PackageImage image(root);
    if (words.size() >= 2 && words[0] == "info")
        return info(image, {words.begin() + 1, words.end()});
    if (words.size() == 1 && words[0] == "list")
        return list(image);
    std::fputs(usage, stderr);
    return usage_status;
}
