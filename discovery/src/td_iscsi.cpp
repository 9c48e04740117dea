// iSCSI static targets: a target named in an attribute list is registered with the machine's
// initiator, static discovery is switched on, and the device of the wanted unit is handed back
// once the operating system shows it.
#include "td_api.h"
#include "td_lib.h"

#include "host/ima.h"

#include "velmora/attrs.h"

#include "ls_api.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace {

using velmora::scout::tdmg;

// Turns an attribute list into a static iSCSI target on the machine's initiator and writes the
// resulting device name back into the same list. The work runs strictly in order: check the
// attributes, register the target, switch static discovery on, wait, then walk from initiator to
// target to unit until the unit has a valid device name. Each step looks the initiator up anew,
// and object lists from the IMA library are held by an owning pointer. Internal failures travel as
// TD_ERR codes, and exceptions end at the C entry point.
constexpr std::uint32_t default_port = 3260;
constexpr std::size_t name_limit = 223;
constexpr std::size_t address_limit = 127;
constexpr std::size_t portal_limit = 255;
// Room for 64 characters and the terminator.
constexpr std::size_t device_size = 65;
constexpr unsigned discovery_wait = 10;
constexpr unsigned unit_wait = 5;
// Counts the waits, not the queries: device_of_unit asks up to eight times and waits seven times
// in between.
constexpr int unit_waits = 7;
constexpr std::size_t lun_groups = 4;

// The IMA library allocates these lists, so they go back through its own free function rather than
// delete. The owning pointer skips the call for a null list.
struct ListFree {
    void operator()(IMA_OID_LIST* list) const { IMA_FreeMemory(list); }
};
using OidList = std::unique_ptr<IMA_OID_LIST, ListFree>;

// The text goes through "%s", so a percent sign in it is not read as a format.
void debug(const char* text)
{
    tdmg.print(LS_DBGLVL_ERR, "%s", text);
}

// Widens byte by byte without decoding a character set. The length stays the same, so limits
// checked on the narrow text also hold for the wide one.
std::wstring wide(const std::string& text)
{
    return {text.begin(), text.end()};
}

// Reads a fixed-size field up to its terminator or its end, whichever comes first, so a completely
// filled field without a terminator is not overrun.
template <std::size_t size>
std::wstring wide_field(const IMA_WCHAR (&field)[size])
{
    std::size_t length = 0;
    while (length < size && field[length] != L'\0')
        ++length;
    return {field, length};
}

// Needs one place more than the text has characters, for the terminator. A text that does not fit
// leaves the field untouched and gives false.
template <std::size_t size>
bool put_wide(IMA_WCHAR (&to)[size], const std::wstring& text)
{
    if (text.size() >= size)
        return false;
    std::copy(text.begin(), text.end(), to);
    to[text.size()] = L'\0';
    return true;
}

// Takes the first initiator of the list; further ones are ignored. The identifier is returned by
// value, so it outlives the list freed here.
std::optional<IMA_OID> instiscsi_get_initiator_oid()
{
    IMA_OID_LIST* list = nullptr;
    if (!IMA_SUCCESS(IMA_GetLhbaOidList(&list))) {
        debug("get iSCSI initiator list failed\n");
        return std::nullopt;
    }
    const OidList owned{list};
    if (owned->oidCount == 0)
        return std::nullopt;
    return owned->oids[0];
}

// What an existing static target means for the new one: nothing to do, replace it, or not ours.
enum class Existing { unrelated, same, replace };

Existing compare_existing(const IMA_STATIC_DISCOVERY_TARGET& entry, const std::wstring& name,
                          const std::wstring& address, const std::wstring& portal)
{
    if (wide_field(entry.targetName) != name)
        return Existing::unrelated;
    const auto host = wide_field(entry.targetAddress.hostnameIpAddress.id.hostname);
    // Without a colon this is npos, and the substr below then yields the whole host text.
    const auto colon = host.find(L':');
    if (host.substr(0, colon) != address)
        return Existing::unrelated;
    // An entry that carries no port counts as the same whichever port is wanted.
    if (colon == std::wstring::npos || host == portal)
        return Existing::same;
    return Existing::replace;
}

// Calling this again with the same values succeeds without adding a second entry, because a
// matching target ends the search early.
int instiscsi_add_static_config(const std::string& name, const std::string& address,
                                std::uint32_t port)
{
    const auto initiator = instiscsi_get_initiator_oid();
    if (!initiator) {
        debug("Initiator OID not found\n");
        return TD_ERR_ISCSI;
    }
    const auto portal = address + ":" + std::to_string(port == 0 ? default_port : port);
    if (portal.size() > portal_limit)
        return TD_ERR_ISCSI;
    IMA_OID_LIST* list = nullptr;
    if (!IMA_SUCCESS(IMA_GetStaticDiscoveryTargetOidList(*initiator, &list))) {
        debug("failed to get static static target oid list\n");
        // A list that could not be read is treated as empty: the loop below is skipped and the
        // target is still added.
        list = nullptr;
    }
    const OidList targets{list};
    for (IMA_UINT32 at = 0; targets && at < targets->oidCount; ++at) {
        IMA_STATIC_DISCOVERY_TARGET_PROPERTIES props{};
        if (!IMA_SUCCESS(IMA_GetStaticDiscoveryTargetProperties(targets->oids[at], &props))) {
            debug("failed to get static discovery target properties.\n");
            // One unreadable entry does not stop the search through the others.
            continue;
        }
        const auto existing =
            compare_existing(props.staticTarget, wide(name), wide(address), wide(portal));
        if (existing == Existing::same)
            return TD_ERR_NONE;
        // The old entry has to go before the new one is added. If its removal fails, nothing is
        // added and the caller gets a code of its own for this case.
        if (existing == Existing::replace) {
            if (!IMA_SUCCESS(IMA_RemoveStaticDiscoveryTarget(targets->oids[at])))
                return TD_ERR_ISCSI_REMOVE;
            break;
        }
    }
    IMA_STATIC_DISCOVERY_TARGET target{};
    put_wide(target.targetName, wide(name));
    put_wide(target.targetAddress.hostnameIpAddress.id.hostname, wide(portal));
    IMA_OID added{};
    if (!IMA_SUCCESS(IMA_AddStaticDiscoveryTarget(*initiator, target, &added))) {
        debug("iSCSI add static discovery target failed.\n");
        return TD_ERR_ISCSI;
    }
    return TD_ERR_NONE;
}

// The first of up to four hexadecimal groups; nothing for a group that does not read.
std::optional<std::uint16_t> first_lun_group(const std::string& text)
{
    // Only the first group becomes the result, but the later ones are still read, so a bad one can
    // refuse the whole text. For example, 0005-0000-0000-0000 gives 5.
    std::optional<std::uint16_t> first;
    std::size_t at = 0;
    for (std::size_t group = 0; group < lun_groups; ++group) {
        // The minimum turns npos into the text's length, so the last group needs no special case.
        const auto stop = std::min(text.find('-', at), text.size());
        const auto part = text.substr(at, stop - at);
        errno = 0;
        char* end = nullptr;
        const auto value = std::strtoul(part.c_str(), &end, 16);
        if (value == 0 && errno != 0)
            return std::nullopt;
        if (!first)
            first = static_cast<std::uint16_t>(value);
        if (stop == text.size())
            break;
        at = stop + 1;
    }
    return first;
}

// Sets code only when it returns nothing, which tells a target list that could not be read from a
// target that is not in it.
std::optional<IMA_OID> target_named(IMA_OID initiator, const std::wstring& name, int& code)
{
    IMA_OID_LIST* list = nullptr;
    if (!IMA_SUCCESS(IMA_GetTargetOidList(initiator, &list))) {
        debug("Get Target OID list failed.\n");
        code = TD_ERR_ISCSI_TARGET_LIST;
        return std::nullopt;
    }
    const OidList targets{list};
    for (IMA_UINT32 at = 0; at < targets->oidCount; ++at) {
        IMA_TARGET_PROPERTIES props{};
        if (IMA_SUCCESS(IMA_GetTargetProperties(targets->oids[at], &props)) &&
            wide_field(props.name) == name)
            return targets->oids[at];
    }
    code = TD_ERR_ISCSI;
    return std::nullopt;
}

// The unit's device name once it is valid, waiting for it a few times.
int device_of_unit(IMA_OID unit, char* out, std::size_t size)
{
    // The properties are read afresh on every round, since validity is decided by the operating
    // system while this waits.
    for (int wait = 0;; ++wait) {
        IMA_LU_PROPERTIES props{};
        if (!IMA_SUCCESS(IMA_GetLuProperties(unit, &props)))
            return TD_ERR_ISCSI;
        if (props.osDeviceNameValid != IMA_FALSE) {
            const auto name = wide_field(props.osDeviceName);
            std::size_t at = 0;
            // Stops one place short of the buffer's end to leave room for the terminator; a longer
            // name is cut.
            for (; at + 1 < size && at < name.size(); ++at)
                out[at] = static_cast<char>(name[at]);
            out[at] = '\0';
            return TD_ERR_NONE;
        }
        // Tested before waiting, so the last unsuccessful query returns at once.
        if (wait == unit_waits)
            return TD_ERR_ISCSI;
        ima_host_wait(unit_wait);
    }
}

int instiscsi_get_device_name_via_tgtname(const char* name, const std::string& lun, char* out,
                                          std::size_t size)
{
    if (name == nullptr || out == nullptr || size == 0)
        return TD_ERR_MISSING_ATTRIBUTE;
    // The unit text is parsed before the initiator is asked for anything.
    const auto wanted_lun = first_lun_group(lun);
    if (!wanted_lun)
        return TD_ERR_ISCSI;
    const auto initiator = instiscsi_get_initiator_oid();
    if (!initiator)
        return TD_ERR_ISCSI;
    int code = TD_ERR_ISCSI;
    const auto target = target_named(*initiator, wide(name), code);
    if (!target)
        return code;
    IMA_OID_LIST* list = nullptr;
    if (!IMA_SUCCESS(IMA_GetLuOidList(*target, &list))) {
        debug("Get LUN oid list failed\n");
        return TD_ERR_ISCSI;
    }
    const OidList units{list};
    for (IMA_UINT32 at = 0; at < units->oidCount; ++at) {
        IMA_LU_PROPERTIES props{};
        // Units are matched on the low 16 bits of their number, the width first_lun_group returns.
        // Units whose properties cannot be read are passed over.
        if (!IMA_SUCCESS(IMA_GetLuProperties(units->oids[at], &props)) ||
            (props.targetLun & 0xFFFF) != *wanted_lun)
            continue;
        // The first matching unit decides the result; if it never shows a valid name, no other
        // unit is tried.
        return device_of_unit(units->oids[at], out, size);
    }
    return TD_ERR_ISCSI;
}

// Nothing is rolled back: a target registered here stays registered when a later step fails.
int configure(nvlist_t* attrs)
{
    const velmora::AttrView view{attrs};
    const auto name = view.string(TD_ISCSI_ATTR_NAME);
    if (!name) {
        debug("missing iSCSI target name\n");
        return TD_ERR_MISSING_ATTRIBUTE;
    }
    const auto address = view.string(TD_ISCSI_ATTR_IP);
    if (!address) {
        debug("missing iSCSI IP address\n");
        return TD_ERR_MISSING_ATTRIBUTE;
    }
    // Values that do not fit the initiator's fields are refused before anything changes.
    if (name->size() > name_limit || address->size() > address_limit)
        return TD_ERR_ISCSI;
    // An owned copy, because the lookup further down needs a terminated string.
    const std::string target(*name);
    // An absent port becomes 0, which instiscsi_add_static_config replaces with the default.
    const std::uint32_t port = view.uint32(TD_ISCSI_ATTR_PORT).value_or(0);
    if (const int code = instiscsi_add_static_config(target, std::string(*address), port);
        code != 0)
        return code;
    const auto initiator = instiscsi_get_initiator_oid();
    if (!initiator) {
        debug("Initiator OID not found\n");
        return TD_ERR_ISCSI;
    }
    if (!IMA_SUCCESS(IMA_SetStaticDiscovery(*initiator, IMA_TRUE))) {
        debug("iSCSI SetStaticDiscovery failed\n");
        return TD_ERR_ISCSI;
    }
    // Gives discovery time to find the target; target_named looks only once and does not wait.
    ima_host_wait(discovery_wait);
    std::string lun;
    // An absent unit attribute is allowed and leaves the text empty, while one that is present but
    // not readable as a string is an error.
    if (view.has(TD_ISCSI_ATTR_LUN)) {
        const auto text = view.string(TD_ISCSI_ATTR_LUN);
        if (!text) {
            debug("Error in lookup of iSCSI LUN\n");
            return TD_ERR_MISSING_ATTRIBUTE;
        }
        lun = *text;
    }
    std::array<char, device_size> device{};
    if (const int code = instiscsi_get_device_name_via_tgtname(target.c_str(), lun, device.data(),
                                                               device.size());
        code != 0) {
        debug("iSCSI target not found with given target parameters.\n");
        return code;
    }
    // A device name can be flagged valid and still be empty; that counts as not found.
    if (device[0] == '\0') {
        debug("couldn't find iSCSI target\n");
        return TD_ERR_ISCSI;
    }
    if (nvlist_add_string(attrs, TD_ISCSI_ATTR_DEVICE_NAME, device.data()) != 0) {
        debug("couldn't add $iSCSI target name\n");
        return TD_ERR_MISSING_ATTRIBUTE;
    }
    return TD_ERR_NONE;
}

} // namespace

// No exception may cross into C callers, so every standard exception is reported as lack of
// memory.
extern "C" int iscsi_static_config(nvlist_t* attrs)
{
    try {
        return configure(attrs);
    } catch (const std::exception&) {
        return TD_ERR_NO_MEMORY;
    }
}
