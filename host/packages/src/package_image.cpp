#include "velmora/host/package_image.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace velmora::host {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t longest_name = 255;
constexpr const char* release_file = "etc/release";
constexpr const char* area = "var/pkg";
constexpr const char* installed_file = "var/pkg/installed";
constexpr const char* unknown_version = "0";

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The first word of the release line that starts with a digit: "1.0" of "Velmora 1.0 Live X86".
std::string version_in(const std::string& line)
{
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        if (end > start && std::isdigit(static_cast<unsigned char>(line[start])))
            return line.substr(start, end - start);
        start = end + 1;
    }
    return unknown_version;
}

} // namespace

bool valid_package_name(const std::string& name)
{
    if (name.empty() || name.size() > longest_name ||
        !std::isalnum(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("+-._/", c) != nullptr;
    });
}

std::string fmri_of(const Package& package)
{
    std::string fmri =
        std::string("pkg://") + publisher + "/" + package.name + "@" + package.version;
    if (package.published != 0) {
        char stamp[sizeof "YYYYMMDDTHHMMSSZ"];
        std::tm utc{};
        gmtime_r(&package.published, &utc);
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
        fmri += ":" + std::string(stamp);
    }
    return fmri;
}

std::optional<Package> PackageImage::find(const std::string& name) const
{
    for (auto& package : packages()) {
        if (package.name == name)
            return package;
    }
    return std::nullopt;
}

std::vector<Package> PackageImage::packages() const
{
    std::vector<Package> found;
    if (auto whole = release())
        found.push_back(std::move(*whole));
    for (auto& package : recorded())
        found.push_back(std::move(package));
    return found;
}

bool PackageImage::has_area() const
{
    std::error_code ignored;
    return fs::is_directory(path(area), ignored);
}

void PackageImage::make_area() const
{
    std::error_code error;
    fs::create_directories(path(area), error);
    if (error || !has_area())
        throw PackageError("cannot make the image area " + path(area) + ": " + error.message());
}

void PackageImage::install(const std::vector<std::string>& names, const std::string& version) const
{
    if (!has_area())
        throw PackageError("no package image at " + root_);
    auto packages = recorded();
    for (const auto& name : names) {
        if (!valid_package_name(name) || name == whole_release)
            throw PackageError("not a package that can be installed: " + name);
        std::erase_if(packages, [&](const Package& p) { return p.name == name; });
        packages.push_back({name, version, {}, 0});
    }
    record(packages);
}

void PackageImage::uninstall(const std::vector<std::string>& names) const
{
    if (!has_area())
        throw PackageError("no package image at " + root_);
    auto packages = recorded();
    for (const auto& name : names) {
        if (std::erase_if(packages, [&](const Package& p) { return p.name == name; }) == 0)
            throw PackageError("not installed: " + name);
    }
    record(packages);
}

std::optional<Package> PackageImage::release() const
{
    const std::string file = path(release_file);
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line) || trimmed(line).empty())
        return std::nullopt;
    struct stat info {};
    const std::time_t made = stat(file.c_str(), &info) == 0 ? info.st_mtime : 0;
    return Package{whole_release, version_in(trimmed(line)), trimmed(line), made};
}

std::vector<Package> PackageImage::recorded() const
{
    std::vector<Package> found;
    std::ifstream in(path(installed_file));
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        const std::string name = line.substr(0, tab);
        if (valid_package_name(name))
            found.push_back(
                {name, tab == std::string::npos ? unknown_version : line.substr(tab + 1), {}, 0});
    }
    return found;
}

// Written beside the list and renamed over it, so that a reader never sees half a list.
void PackageImage::record(const std::vector<Package>& packages) const
{
    const std::string file = path(installed_file);
    const std::string fresh = file + ".new";
    {
        std::ofstream out(fresh, std::ios::trunc);
        for (const auto& package : packages)
            out << package.name << '\t' << package.version << '\n';
        out.flush();
        if (!out)
            throw PackageError("cannot write " + fresh);
    }
    if (std::rename(fresh.c_str(), file.c_str()) != 0)
        throw PackageError("cannot write " + file + ": " + std::strerror(errno));
}

std::string PackageImage::path(const char* relative) const
{
    return (fs::path(root_) / relative).string();
}

} // namespace velmora::host
