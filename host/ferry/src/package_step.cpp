/*
 * Takes the image and the package names out of a transfer list and has the image install them,
 * uninstall them or make its package area.
 */
#include "package_step.h"

#include "ferry.h"
#include "velmora/host/package_image.h"

#include <string>
#include <vector>

namespace velmora::ferry {
namespace {

using host::PackageError;
using host::PackageImage;

constexpr const char* default_image = "/a";
constexpr const char* running_system = "/";

std::vector<std::string> packages_of(const AttrView& list)
{
    std::vector<std::string> names;
    // A list without the array gives no names; the step still runs, with nothing to add or remove.
    if (const auto given = list.string_array(TM_KPX_PACKAGES)) {
        for (const auto name : *given)
            names.emplace_back(name);
    }
    return names;
}

// The packages come from the running system, so they carry its release's version.
std::string running_version()
{
    const auto whole = PackageImage(running_system).find(host::whole_release);
    return whole ? whole->version : "0";
}

} // namespace

std::optional<Failure> run_package_step(const AttrView& list, Progress& progress)
{
    const auto action = list.uint32(TM_KPX_ACTION);
    if (!action)
        return Failure{TM_E_INVALID_ATTRS, "a package step without " TM_KPX_ACTION};
    const auto root = list.string(TM_KPX_IMAGE);
    // The default image is used only when the list names none.
    const PackageImage image(root ? std::string(*root) : default_image);
    const auto names = packages_of(list);
    progress.report("Starting the package step");
    // running_version() is called inside the try too, so a PackageError from looking at the
    // running system also comes back as TM_E_PACKAGES.
    try {
        // An action that is neither install nor uninstall ends in make_area().
        if (*action == TM_KPX_ACTION_INSTALL)
            image.install(names, running_version());
        else if (*action == TM_KPX_ACTION_UNINSTALL)
            image.uninstall(names);
        else
            image.make_area();
    } catch (const PackageError& error) {
        return Failure{TM_E_PACKAGES, error.what()};
    }
    progress.finish("The package step is done");
    return std::nullopt;
}

} // namespace velmora::ferry
