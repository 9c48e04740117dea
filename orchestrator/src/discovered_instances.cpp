// The installed instances that could be upgraded, as the library's upgrade records.
#include "discovery_driver.h"
#include "disk_util.h"
#include "om_misc.h"

#include "td_api.h"
#include "velmora/attrs.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>

namespace velmora::maestral {
namespace {

constexpr std::string_view release_11 = "Brenvik_11";
constexpr std::string_view release_11_name = "Brenvik Tessaly";
constexpr const char* unknown = "unknown";

// The first reason bit that is set names the message.
struct ReasonBit {
    std::uint32_t bit;
    om_upgrade_message message;
};
constexpr ReasonBit reasons[] = {
    {0x1, OM_UPGRADE_MSG_ROOT_MOUNT_FAILED},      {0x2, OM_UPGRADE_MSG_VAR_MOUNT_FAILED},
    {0x4, OM_UPGRADE_MSG_RELEASE_INFO_MISSING},   {0x8, OM_UPGRADE_MSG_NO_CLUSTER},
    {0x10, OM_UPGRADE_MSG_NO_CLUSTERTOC},         {0x20, OM_UPGRADE_MSG_NO_BOOTENVRC},
    {0x40, OM_UPGRADE_MSG_ZONE_MISCONFIGURED},    {0x80, OM_UPGRADE_MSG_INSTANCE_INCOMPLETE},
    {0x100, OM_UPGRADE_MSG_RELEASE_INFO_MISSING}, {0x200, OM_UPGRADE_MSG_WRONG_METACLUSTER},
    {0x400, OM_UPGRADE_MSG_RELEASE_UNSUPPORTED},
};

struct ListFree {
    void operator()(nvlist_t* list) const { td_list_free(list); }
};

// The slice number at the end of a slice name: "s" and one or two digits.
std::optional<std::uint8_t> slice_number(std::string_view name)
{
    std::string_view digits;
    if (name.size() >= 3 && name[name.size() - 3] == 's')
        digits = name.substr(name.size() - 2);
    else if (name.size() >= 2 && name[name.size() - 2] == 's')
        digits = name.substr(name.size() - 1);
    else
        return std::nullopt;
    unsigned number = 0;
    const auto [end, error] = std::from_chars(digits.begin(), digits.end(), number);
    if (error != std::errc{} || end != digits.end())
        return std::nullopt;
    return static_cast<std::uint8_t>(number);
}

std::string release_name(const AttrView& attrs, std::uint8_t slice)
{
    const auto version = attrs.string(TD_OS_ATTR_VERSION);
    const auto build = attrs.string(TD_OS_ATTR_BUILD_ID);
    if (!version)
        return build ? std::string{*build} : unknown;
    std::string name{*version == release_11 ? release_11_name : *version};
    if (const auto minor = attrs.string(TD_OS_ATTR_VERSION_MINOR))
        name.append(".").append(*minor);
    if (build)
        name.append(" ").append(*build);
    return name + " (S" + std::to_string(slice) + ")";
}

// Names, each followed by one blank; nothing when the key is absent.
std::optional<std::string> blank_joined(const AttrView& attrs, const char* key)
{
    const auto names = attrs.string_array(key);
    if (!names)
        return std::nullopt;
    std::string joined;
    for (const auto name : *names)
        joined.append(name).append(" ");
    return joined;
}

bool copy_optional(char*& destination, const std::optional<std::string>& text)
{
    return copy_text(destination, text ? text->c_str() : nullptr);
}

void mark_upgradable(upgrade_info& instance, const AttrView& attrs)
{
    const std::uint32_t bits = attrs.uint32(TD_OS_ATTR_NOT_UPGRADEABLE).value_or(0);
    if (bits == 0)
        return;
    instance.upgradable = 0;
    instance.upgrade_message_id = convert_td_value_to_om_upgrade_message(bits);
}

} // namespace

upgrade_info* instance_from_attrs(const AttrView& attrs)
{
    const auto slice_name = attrs.string(TD_OS_ATTR_SLICE_NAME);
    if (!slice_name) {
        set_errno(OM_NO_SLICE_NAME);
        return nullptr;
    }
    const auto number = slice_number(*slice_name);
    if (!number)
        return nullptr;
    UpgradeList instance{static_cast<upgrade_info*>(std::calloc(1, sizeof(upgrade_info)))};
    bool copied = static_cast<bool>(instance);
    if (copied) {
        instance->instance_type = OM_INSTANCE_SLICE;
        instance->upgradable = 1;
        auto& slice = instance->instance.uinfo;
        slice.slice_num = *number;
        copied = copy_text(slice.disk_name, just_the_disk_name(*slice_name).c_str()) &&
                 copy_text(instance->release_name, release_name(attrs, *number).c_str());
    }
    clear_errno();
    copied = copied && copy_optional(instance->nonupgradeable_zones,
                                     blank_joined(attrs, TD_OS_ATTR_ZONES_NOT_UPGRADEABLE));
    if (copied) {
        mark_upgradable(*instance, attrs);
        if (attrs.has(TD_OS_ATTR_MD_COMPS)) {
            instance->instance.uinfo.mirror_configured = 1;
            copied = copy_optional(instance->instance.uinfo.mirror_components,
                                   blank_joined(attrs, TD_SLICE_ATTR_MD_COMPS));
        }
    }
    if (copied)
        return instance.release();
    set_errno(OM_NO_SPACE);
    return nullptr;
}

namespace {

upgrade_info* enumerate_next_instance()
{
    if (td_get_next(TD_OBJ_OS_INSTANCE) != TD_ERR_NONE)
        return nullptr;
    const std::unique_ptr<nvlist_t, ListFree> attrs{td_attributes_get(TD_OBJ_OS_INSTANCE)};
    if (!attrs)
        return nullptr;
    return instance_from_attrs(AttrView{attrs.get()});
}

void report(DiscoveryProgress* progress, std::int16_t percent)
{
    if (progress)
        progress->send(milestone_instances, percent);
}

} // namespace

std::uint32_t convert_td_value_to_om_upgrade_message(std::uint32_t bits)
{
    for (const auto& row : reasons)
        if ((bits & row.bit) != 0)
            return row.message;
    return OM_UPGRADE_MSG_UNKNOWN;
}

upgrade_info* get_td_brenvik_instances(DiscoveryProgress* progress)
{
    int count = 0;
    if (td_discover(TD_OBJ_OS_INSTANCE, &count) != TD_ERR_NONE || count <= 0)
        return nullptr;
    upgrade_info* first = nullptr;
    upgrade_info** tail = &first;
    for (int i = 0; i < count; ++i) {
        upgrade_info* instance = enumerate_next_instance();
        if (!instance)
            continue;
        *tail = instance;
        tail = &instance->next;
        report(progress, static_cast<std::int16_t>(i * percent_done / count));
    }
    return first;
}

} // namespace velmora::maestral
