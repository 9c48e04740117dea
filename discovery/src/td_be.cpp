// Pool members: the devices of the pools that `zpool import` offers, each an instance of its
// own, so that a caller sees which slices and disks hold a pool that could be imported.
#include "td_api.h"
#include "td_lib.h"

#include "velmora/attrs.h"
#include "velmora/command.h"
#include "velmora/runner.h"

#include "ls_api.h"

#include <sstream>
#include <string>

namespace {

using velmora::scout::tdmg;

constexpr const char* import_listing = "/usr/sbin/zpool import";
constexpr std::size_t word_limit = 143;

void add_member(const std::string& device)
{
    tdmg.print(LS_DBGLVL_INFO, "found device %s\n", ("/dev/dsk/" + device).c_str());
    auto member = velmora::AttrList::make();
    if (!member) {
        tdmg.print(LS_DBGLVL_ERR, "nvlist allocation failure\n");
        return;
    }
    if (!member->add_string(TD_OS_ATTR_BUILD_ID, "Pool member") ||
        !member->add_string(TD_OS_ATTR_SLICE_NAME, device.c_str())) {
        tdmg.print(LS_DBGLVL_ERR, "nvlist add_string failure\n");
        return;
    }
    nvlist_t* list = member->release();
    if (add_td_discovered_obj(TD_OBJ_OS_INSTANCE, list) != TD_ERR_NONE)
        nvlist_free(list);
}

} // namespace

extern "C" void td_be_list(void)
{
    tdmg.print(LS_DBGLVL_INFO, "executing %s\n", import_listing);
    const auto listing =
        velmora::read_command(velmora::Command{"%s", velmora::Verbatim{import_listing}});
    if (listing.status < 0)
        return;
    for (const auto& line : listing.lines) {
        std::istringstream words(line);
        std::string first;
        std::string second;
        if (!(words >> first >> second) || first.size() > word_limit)
            continue;
        if (td_is_slice(first.c_str()) == 1)
            add_member(first);
    }
    tdmg.print(LS_DBGLVL_INFO, "finishing td_be_list\n");
}
