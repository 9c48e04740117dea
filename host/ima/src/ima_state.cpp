#include "ima_state.h"

#include "velmora/host/disks.h"
#include "velmora/host/support/state_file.h"

#include <algorithm>

namespace velmora::host::ima {
namespace {

bool portal_matches(const std::string& portal, const Reachable& target)
{
    return portal == target.address + ":" + std::to_string(target.port) ||
           (portal == target.address && target.port == 3260);
}

std::string tab_joined(const std::vector<std::string>& words)
{
    std::string line;
    for (const auto& word : words) {
        if (!line.empty())
            line += '\t';
        line += word;
    }
    return line;
}

} // namespace

Initiator read_initiator(const std::vector<std::string>& lines)
{
    Initiator initiator;
    for (const auto& line : lines) {
        const auto parts = fields(line);
        if (parts.size() == 1 && parts[0] == "discovery")
            initiator.discovery = true;
        else if (parts.size() == 4 && parts[0] == "static")
            initiator.targets.push_back({std::stoull(parts[1]), parts[2], parts[3]});
        else if (parts.size() == 3 && parts[0] == "unit")
            initiator.units.emplace_back(parts[1], parts[2]);
    }
    return initiator;
}

std::vector<std::string> initiator_lines(const Initiator& initiator)
{
    std::vector<std::string> lines;
    if (initiator.discovery)
        lines.emplace_back("discovery");
    for (const auto& target : initiator.targets)
        lines.push_back(
            tab_joined({"static", std::to_string(target.number), target.name, target.portal}));
    for (const auto& [section, device] : initiator.units)
        lines.push_back(tab_joined({"unit", section, device}));
    return lines;
}

std::vector<Reachable> reachable_targets()
{
    std::vector<Reachable> out;
    const auto* machine = hostdisk::machine();
    if (machine == nullptr)
        return out; // a machine that cannot be read reaches no target
    std::uint64_t number = 0;
    for (const auto& target : machine->iscsi)
        out.push_back(
            {++number, target.name, target.target, target.address, target.port, target.lun});
    return out;
}

std::vector<Reachable> discovered(const Initiator& initiator)
{
    std::vector<Reachable> found;
    if (!initiator.discovery)
        return found;
    for (const auto& target : reachable_targets()) {
        const bool named = std::any_of(
            initiator.targets.begin(), initiator.targets.end(), [&](const StaticTarget& entry) {
                return entry.name == target.iqn && portal_matches(entry.portal, target);
            });
        if (named)
            found.push_back(target);
    }
    return found;
}

} // namespace velmora::host::ima
