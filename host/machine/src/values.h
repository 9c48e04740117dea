// The kinds of value that machine.ini settings take. Each throws MachineError for a value that
// is not of its kind, naming the file and the line.
#pragma once

#include "velmora/machine.h"

#include <cstdint>
#include <string>

namespace velmora::ini {

struct Value {
    const std::string& text;
    const std::string& key;
    const std::string& file;
    int line;
};

[[noreturn]] void refuse(const Value& value, const std::string& reason);

std::uint64_t whole_number(const Value& value, std::uint64_t least, std::uint64_t most);
bool yes_or_no(const Value& value);
Controller controller(const Value& value);
std::string disk_name(const Value& value);
// A file inside the machine folder, given relative to it.
std::string folder_file(const Value& value);
std::string ipv4_address(const Value& value);
// An iSCSI qualified name, iqn. or eui. form.
std::string iscsi_name(const Value& value);
std::string text(const Value& value);

} // namespace velmora::ini
