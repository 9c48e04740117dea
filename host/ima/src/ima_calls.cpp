// The management calls over the initiator's state. Object numbers: the adapter is 1; a static
// target keeps the number it was added with; a found target and its one unit carry the number of
// their machine.ini section.
#include "ima_state.h"

#include "host/ima.h"

#include "velmora/device_renewal.h"
#include "velmora/host/support/state_file.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace velmora::host::ima;

constexpr IMA_UINT64 adapter = 1;
constexpr const char* state_name = "iscsi";
constexpr const char* pace_file = "/run/velmora/iscsi-pace";
constexpr const char* unit_images = "/machine/iscsi/";

template <typename Change>
IMA_STATUS change_initiator(Change change)
{
    try {
        velmora::host::StateFile file(state_name);
        const auto lines = file.lines();
        auto initiator = read_initiator(lines);
        const IMA_STATUS status = change(initiator);
        if (!IMA_SUCCESS(status))
            return status;
        // Most calls only look: the file is written only when the call changed what it holds.
        if (const auto changed = initiator_lines(initiator); changed != lines)
            file.replace(changed);
        return status;
    } catch (const std::exception&) {
        return IMA_ERROR_UNEXPECTED_OS_ERROR;
    }
}

IMA_OID oid(IMA_OBJECT_TYPE type, IMA_UINT64 number)
{
    return {static_cast<IMA_UINT32>(type), 0, number};
}

bool is(IMA_OID object, IMA_OBJECT_TYPE type)
{
    return object.objectType == static_cast<IMA_UINT32>(type);
}

IMA_STATUS hand_out(const std::vector<IMA_OID>& oids, IMA_OID_LIST** list)
{
    if (list == nullptr)
        return IMA_ERROR_INVALID_PARAMETER;
    const auto bytes =
        sizeof(IMA_OID_LIST) + sizeof(IMA_OID) * (oids.empty() ? 0 : oids.size() - 1);
    auto* out = static_cast<IMA_OID_LIST*>(std::calloc(1, bytes));
    if (out == nullptr)
        return IMA_ERROR_UNEXPECTED_OS_ERROR;
    out->oidCount = static_cast<IMA_UINT32>(oids.size());
    for (std::size_t at = 0; at < oids.size(); ++at)
        out->oids[at] = oids[at];
    *list = out;
    return IMA_STATUS_SUCCESS;
}

template <std::size_t size>
void put_wide(IMA_WCHAR (&to)[size], const std::string& text)
{
    std::size_t at = 0;
    for (; at + 1 < size && at < text.size(); ++at)
        to[at] = static_cast<IMA_WCHAR>(static_cast<unsigned char>(text[at]));
    to[at] = L'\0';
}

template <std::size_t size>
std::string narrow(const IMA_WCHAR (&from)[size])
{
    std::string text;
    for (std::size_t at = 0; at < size && from[at] != L'\0'; ++at)
        text.push_back(static_cast<char>(from[at]));
    return text;
}

std::optional<Reachable> found_target(const Initiator& initiator, IMA_UINT64 number)
{
    for (const auto& target : discovered(initiator))
        if (target.number == number)
            return target;
    return std::nullopt;
}

// The unit's disk: its image attached once by the device keeper, and remembered.
std::optional<std::string> unit_device(Initiator& initiator, const Reachable& target)
{
    for (const auto& [section, device] : initiator.units)
        if (section == target.section)
            return device;
    const std::string image = unit_images + target.section + ".img";
    if (!std::filesystem::is_regular_file(image))
        return std::nullopt;
    const auto answer =
        velmora::ask_device_keeper(std::string(velmora::lofi_attach_request) + image);
    if (!answer.ok)
        return std::nullopt;
    // The management interface names the character device of the unit.
    auto device = answer.text;
    if (device.starts_with("/dev/lofi/"))
        device.replace(0, std::strlen("/dev/lofi/"), "/dev/rlofi/");
    initiator.units.emplace_back(target.section, device);
    return device;
}

} // namespace

extern "C" IMA_STATUS IMA_FreeMemory(void* memory)
{
    std::free(memory);
    return IMA_STATUS_SUCCESS;
}

extern "C" IMA_STATUS IMA_GetLhbaOidList(IMA_OID_LIST** list)
{
    return hand_out({oid(IMA_OBJECT_TYPE_LHBA, adapter)}, list);
}

extern "C" IMA_STATUS IMA_GetStaticDiscoveryTargetOidList(IMA_OID lhba, IMA_OID_LIST** list)
{
    if (!is(lhba, IMA_OBJECT_TYPE_LHBA))
        return IMA_ERROR_INVALID_PARAMETER;
    return change_initiator([&](Initiator& initiator) {
        std::vector<IMA_OID> oids;
        for (const auto& target : initiator.targets)
            oids.push_back(oid(IMA_OBJECT_TYPE_STATIC_DISCOVERY_TARGET, target.number));
        return hand_out(oids, list);
    });
}

extern "C" IMA_STATUS
IMA_GetStaticDiscoveryTargetProperties(IMA_OID target,
                                       IMA_STATIC_DISCOVERY_TARGET_PROPERTIES* props)
{
    if (props == nullptr || !is(target, IMA_OBJECT_TYPE_STATIC_DISCOVERY_TARGET))
        return IMA_ERROR_INVALID_PARAMETER;
    return change_initiator([&](Initiator& initiator) {
        for (const auto& entry : initiator.targets) {
            if (entry.number != target.objectSequenceNumber)
                continue;
            *props = {};
            props->associatedLhbaOid = oid(IMA_OBJECT_TYPE_LHBA, adapter);
            put_wide(props->staticTarget.targetName, entry.name);
            props->staticTarget.targetAddress.hostnameIpAddress.hostnameIpAddress = IMA_TRUE;
            put_wide(props->staticTarget.targetAddress.hostnameIpAddress.id.hostname, entry.portal);
            return IMA_STATUS_SUCCESS;
        }
        return IMA_ERROR_OBJECT_NOT_FOUND;
    });
}

extern "C" IMA_STATUS IMA_AddStaticDiscoveryTarget(IMA_OID lhba, IMA_STATIC_DISCOVERY_TARGET target,
                                                   IMA_OID* added)
{
    if (!is(lhba, IMA_OBJECT_TYPE_LHBA))
        return IMA_ERROR_INVALID_PARAMETER;
    const auto name = narrow(target.targetName);
    const auto portal = narrow(target.targetAddress.hostnameIpAddress.id.hostname);
    if (name.empty() || portal.empty())
        return IMA_ERROR_INVALID_PARAMETER;
    return change_initiator([&](Initiator& initiator) {
        IMA_UINT64 number = 1;
        for (const auto& entry : initiator.targets)
            number = std::max(number, entry.number + 1);
        initiator.targets.push_back({number, name, portal});
        if (added != nullptr)
            *added = oid(IMA_OBJECT_TYPE_STATIC_DISCOVERY_TARGET, number);
        return IMA_STATUS_SUCCESS;
    });
}

extern "C" IMA_STATUS IMA_RemoveStaticDiscoveryTarget(IMA_OID target)
{
    if (!is(target, IMA_OBJECT_TYPE_STATIC_DISCOVERY_TARGET))
        return IMA_ERROR_INVALID_PARAMETER;
    return change_initiator([&](Initiator& initiator) {
        const auto removed = std::erase_if(initiator.targets, [&](const StaticTarget& entry) {
            return entry.number == target.objectSequenceNumber;
        });
        return removed == 0 ? IMA_ERROR_OBJECT_NOT_FOUND : IMA_STATUS_SUCCESS;
    });
}

extern "C" IMA_STATUS IMA_SetStaticDiscovery(IMA_OID lhba, IMA_BOOL enable)
{
    if (!is(lhba, IMA_OBJECT_TYPE_LHBA))
        return IMA_ERROR_INVALID_PARAMETER;
    return change_initiator([&](Initiator& initiator) {
        initiator.discovery = enable != IMA_FALSE;
        return IMA_STATUS_SUCCESS;
    });
}

extern "C" IMA_STATUS IMA_GetTargetOidList(IMA_OID lhba, IMA_OID_LIST** list)
{
    if (!is(lhba, IMA_OBJECT_TYPE_LHBA))
        return IMA_ERROR_INVALID_PARAMETER;
    return change_initiator([&](Initiator& initiator) {
        std::vector<IMA_OID> oids;
        for (const auto& target : discovered(initiator))
            oids.push_back(oid(IMA_OBJECT_TYPE_TARGET, target.number));
        return hand_out(oids, list);
    });
}

extern "C" IMA_STATUS IMA_GetTargetProperties(IMA_OID target, IMA_TARGET_PROPERTIES* props)
{
    if (props == nullptr || !is(target, IMA_OBJECT_TYPE_TARGET))
        return IMA_ERROR_INVALID_PARAMETER;
    return change_initiator([&](Initiator& initiator) {
        const auto found = found_target(initiator, target.objectSequenceNumber);
        if (!found)
            return IMA_ERROR_OBJECT_NOT_FOUND;
        *props = {};
        props->associatedLhbaOid = oid(IMA_OBJECT_TYPE_LHBA, adapter);
        put_wide(props->name, found->iqn);
        put_wide(props->alias, found->section);
        return IMA_STATUS_SUCCESS;
    });
}

extern "C" IMA_STATUS IMA_GetLuOidList(IMA_OID target, IMA_OID_LIST** list)
{
    if (!is(target, IMA_OBJECT_TYPE_TARGET))
        return IMA_ERROR_INVALID_PARAMETER;
    return change_initiator([&](Initiator& initiator) {
        if (!found_target(initiator, target.objectSequenceNumber))
            return IMA_ERROR_OBJECT_NOT_FOUND;
        return hand_out({oid(IMA_OBJECT_TYPE_LU, target.objectSequenceNumber)}, list);
    });
}

extern "C" IMA_STATUS IMA_GetLuProperties(IMA_OID lu, IMA_LU_PROPERTIES* props)
{
    if (props == nullptr || !is(lu, IMA_OBJECT_TYPE_LU))
        return IMA_ERROR_INVALID_PARAMETER;
    return change_initiator([&](Initiator& initiator) {
        const auto found = found_target(initiator, lu.objectSequenceNumber);
        if (!found)
            return IMA_ERROR_OBJECT_NOT_FOUND;
        *props = {};
        props->associatedTargetOid = oid(IMA_OBJECT_TYPE_TARGET, found->number);
        props->targetLun = static_cast<IMA_UINT64>(found->lun);
        if (const auto device = unit_device(initiator, *found)) {
            props->exposedToOs = IMA_TRUE;
            props->osDeviceNameValid = IMA_TRUE;
            put_wide(props->osDeviceName, *device);
        }
        return IMA_STATUS_SUCCESS;
    });
}

extern "C" void ima_host_wait(unsigned seconds)
{
    long pace = 1000;
    std::ifstream file(pace_file);
    if (file >> pace && pace < 0)
        pace = 1000;
    std::this_thread::sleep_for(std::chrono::milliseconds(pace * static_cast<long>(seconds)));
}
