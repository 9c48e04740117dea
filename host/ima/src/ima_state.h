// The initiator's state on this host: its static discovery targets and whether static discovery
// is on, in /run/velmora/iscsi; and the targets the machine can reach, from its machine.ini.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::host::ima {

struct StaticTarget {
    std::uint64_t number = 0;
    std::string name;
    std::string portal; // "ADDRESS:PORT" or "ADDRESS"
};

struct Initiator {
    bool discovery = false;
    std::vector<StaticTarget> targets;
    std::vector<std::pair<std::string, std::string>> units; // machine target, its device
};

Initiator read_initiator(const std::vector<std::string>& lines);
std::vector<std::string> initiator_lines(const Initiator& initiator);

// A target of machine.ini that the machine can reach.
struct Reachable {
    std::uint64_t number = 0; // its place among the machine's targets, from 1
    std::string section;
    std::string iqn;
    std::string address;
    int port = 3260;
    int lun = 0;
};

std::vector<Reachable> reachable_targets();

// The targets that discovery finds: reachable, named by a static target with their portal.
std::vector<Reachable> discovered(const Initiator& initiator);

} // namespace velmora::host::ima
