// The sections and keys of machine.ini; the header comment of velmora/machine.h lists them.
#include "ini_lines.h"
#include "values.h"

#include <algorithm>
#include <map>
#include <set>

namespace velmora {
namespace {

using ini::Value;

constexpr std::uint64_t least_memory_mib = 64;
constexpr std::uint64_t most_memory_mib = 16 * 1024 * 1024;
constexpr std::uint64_t most_heads = 255;
constexpr std::uint64_t most_sectors = 63;
constexpr std::uint64_t most_port = 65535;
constexpr std::uint64_t most_lun = 255;

enum class NameRule { none, drive, label };

struct SectionKind {
    std::string_view kind;
    NameRule name;
    void (*open)(MachineConfig&, const std::string& name, int line);
};

constexpr SectionKind section_kinds[] = {
    {"machine", NameRule::none, [](MachineConfig&, const std::string&, int) {}},
    {"install", NameRule::none, [](MachineConfig&, const std::string&, int) {}},
    {"disk", NameRule::drive,
     [](MachineConfig& c, const std::string& name, int line) {
         c.disks.push_back({.name = name, .line = line});
     }},
    {"optical", NameRule::drive,
     [](MachineConfig& c, const std::string& name, int line) {
         c.optical.push_back({.name = name, .line = line});
     }},
    {"iscsi", NameRule::label,
     [](MachineConfig& c, const std::string& name, int line) {
         c.iscsi.push_back({.name = name, .line = line});
     }},
};

using Setter = void (*)(MachineConfig&, const Value&);

struct Key {
    std::string_view section;
    std::string_view key;
    Setter set;
};

constexpr Key keys[] = {
    {"machine", "memory",
     [](MachineConfig& c, const Value& v) {
         c.memory_mib = ini::whole_number(v, least_memory_mib, most_memory_mib);
     }},
    {"machine", "vendor", [](MachineConfig& c, const Value& v) { c.vendor = ini::text(v); }},
    {"machine", "model", [](MachineConfig& c, const Value& v) { c.model = ini::text(v); }},
    {"machine", "boot",
     [](MachineConfig& c, const Value& v) {
         c.boot = NameSetting{ini::disk_name(v), v.line};
     }},
    {"disk", "controller",
     [](MachineConfig& c, const Value& v) { c.disks.back().controller = ini::controller(v); }},
    {"disk", "heads",
     [](MachineConfig& c, const Value& v) {
         c.disks.back().heads = static_cast<int>(ini::whole_number(v, 1, most_heads));
     }},
    {"disk", "sectors",
     [](MachineConfig& c, const Value& v) {
         c.disks.back().sectors = static_cast<int>(ini::whole_number(v, 1, most_sectors));
     }},
    {"disk", "removable",
     [](MachineConfig& c, const Value& v) { c.disks.back().removable = ini::yes_or_no(v); }},
    {"optical", "controller",
     [](MachineConfig& c, const Value& v) { c.optical.back().controller = ini::controller(v); }},
    {"optical", "medium",
     [](MachineConfig& c, const Value& v) {
         c.optical.back().medium = v.text == "none" ? std::string{} : ini::folder_file(v);
     }},
    {"install", "medium",
     [](MachineConfig& c, const Value& v) {
         c.install_medium = NameSetting{v.text == "network" ? v.text : ini::disk_name(v), v.line};
     }},
    {"iscsi", "address",
     [](MachineConfig& c, const Value& v) { c.iscsi.back().address = ini::ipv4_address(v); }},
    {"iscsi", "port",
     [](MachineConfig& c, const Value& v) {
         c.iscsi.back().port = static_cast<int>(ini::whole_number(v, 1, most_port));
     }},
    {"iscsi", "target",
     [](MachineConfig& c, const Value& v) { c.iscsi.back().target = ini::iscsi_name(v); }},
    {"iscsi", "lun",
     [](MachineConfig& c, const Value& v) {
         c.iscsi.back().lun = static_cast<int>(ini::whole_number(v, 0, most_lun));
     }},
};

bool valid_label(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-';
    });
}

class Parser {
public:
    explicit Parser(const std::string& file) : file_(file) {}

    void section(const ini::Line& line)
    {
        close_section();
        const auto* kind = std::find_if(std::begin(section_kinds), std::end(section_kinds),
                                        [&](const auto& k) { return k.kind == line.section_kind; });
        if (kind == std::end(section_kinds))
            refuse(line, "unknown section [" + line.section_kind + "]");
        check_name(*kind, line);

        const auto title = line.section_name.empty() ? line.section_kind
                                                     : line.section_kind + " " + line.section_name;
        const auto [earlier, fresh] = titles_.emplace(title, line.number);
        if (!fresh)
            refuse(line,
                   "[" + title + "] was given already, on line " + std::to_string(earlier->second));
        kind->open(config_, line.section_name, line.number);
        kind_ = line.section_kind;
        title_ = title;
        section_line_ = line.number;
        keys_.clear();
    }

    void setting(const ini::Line& line)
    {
        if (kind_.empty())
            refuse(line, "a setting before any [section]");
        const auto* key = std::find_if(std::begin(keys), std::end(keys), [&](const auto& k) {
            return k.section == kind_ && k.key == line.key;
        });
        if (key == std::end(keys))
            refuse(line, "unknown key " + line.key + " in [" + title_ + "]");
        if (!keys_.insert(line.key).second)
            refuse(line, line.key + " was given already in [" + title_ + "]");
        key->set(config_, Value{line.value, line.key, file_, line.number});
    }

    MachineConfig finish()
    {
        close_section();
        return std::move(config_);
    }

private:
    [[noreturn]] void refuse(const ini::Line& line, const std::string& reason) const
    {
        throw MachineError(file_, line.number, reason);
    }

    void check_name(const SectionKind& kind, const ini::Line& line) const
    {
        const auto& name = line.section_name;
        const auto bracket = "[" + line.section_kind;
        if (kind.name == NameRule::none && !name.empty())
            refuse(line, bracket + "] takes no name");
        if (kind.name == NameRule::drive && !valid_disk_name(name))
            refuse(line, bracket + " NAME]: a drive is named like c0t0d0 or c0d0");
        if (kind.name == NameRule::label && !valid_label(name))
            refuse(line, bracket + " NAME]: a name of lower-case letters, digits and '-'");
    }

    // Defaults that depend on other keys of the section, and keys that a section needs.
    void close_section()
    {
        if (kind_ == "disk" && !keys_.contains("removable"))
            config_.disks.back().removable = config_.disks.back().controller == Controller::usb;
        if (kind_ == "iscsi" && !(keys_.contains("address") && keys_.contains("target")))
            throw MachineError(file_, section_line_, "[" + title_ + "] needs address and target");
        kind_.clear();
    }

    const std::string& file_;
    MachineConfig config_;
    std::map<std::string, int> titles_;
    std::string kind_;
    std::string title_;
    int section_line_ = 0;
    std::set<std::string> keys_;
};

} // namespace

MachineConfig parse_machine(std::string_view text, const std::string& file)
{
    Parser parser(file);
    for (const auto& line : ini::split_lines(text, file)) {
        if (line.kind == ini::Line::Kind::section)
            parser.section(line);
        else
            parser.setting(line);
    }
    return parser.finish();
}

} // namespace velmora
