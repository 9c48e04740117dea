// The package image of a system root: which packages it has, as the package client shows them
// and the package steps of a transfer change them.
//
// Every root has the package "entire", which stands for its whole release and is described by
// the root's etc/release. Further packages are recorded in var/pkg/installed, one a line with
// its version after a tab; the folder var/pkg is the image area, which must exist before
// packages are recorded.
#pragma once

#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::host {

inline constexpr const char* publisher = "velmora";
inline constexpr const char* whole_release = "entire";

struct Package {
    std::string name;
    std::string version;
    std::string summary;
    std::time_t published = 0; // when its files were made, or 0
};

// A failure of the image, with a message for the user.
class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether a name may be a package's: letters, digits and "+-._/", starting with a letter or
// digit, at most 255 characters.
bool valid_package_name(const std::string& name);

// "pkg://velmora/NAME@VERSION:YYYYMMDDTHHMMSSZ", the time left out when it is not known.
std::string fmri_of(const Package& package);

class PackageImage {
public:
    explicit PackageImage(std::string root) : root_{std::move(root)} {}

    // The package of that name, or nothing when the image does not have it.
    std::optional<Package> find(const std::string& name) const;
    // Every package, "entire" first when the root has a release.
    std::vector<Package> packages() const;

    bool has_area() const;
    // Makes the image area if it is missing. Throws PackageError.
    void make_area() const;
    // Records packages as installed, replacing the versions of those that are. Throws
    // PackageError when there is no image area or a name is not valid.
    void install(const std::vector<std::string>& names, const std::string& version) const;
    // Removes packages; one that is not installed fails, and then none is removed. Throws
    // PackageError.
    void uninstall(const std::vector<std::string>& names) const;

private:
    std::optional<Package> release() const;
    std::vector<Package> recorded() const;
    void record(const std::vector<Package>& packages) const;
    std::string path(const char* relative) const;

    std::string root_;
};

} // namespace velmora::host
