#include "accounts.h"

#include <stdexcept>
#include <string>

namespace velmora::tidyhook {
namespace {

constexpr std::time_t seconds_a_day = 86400;
constexpr std::size_t shadow_fields = 9;
constexpr std::size_t id_field = 2; // the user id in passwd, the group id in group
constexpr const char* root_login = "root";
constexpr const char* locked = "*LK*";
constexpr const char* home_folder = "/export/home/";
constexpr const char* login_shell = "/bin/bash";
constexpr const char* staff_group = "staff";
constexpr unsigned long staff_gid = 10;

std::string days_since_1970(std::time_t now)
{
    return std::to_string(now / seconds_a_day);
}

Fields& with_size(Fields& fields, std::size_t size)
{
    if (fields.size() < size)
        fields.resize(size);
    return fields;
}

void set_password(AccountFile& shadow, const std::string& login, const std::string& hash,
                  std::time_t now)
{
    Fields* entry = shadow.find(login);
    if (!entry) {
        shadow.entries().push_back({login});
        entry = &shadow.entries().back();
    }
    Fields& fields = with_size(*entry, shadow_fields);
    fields[1] = hash;
    fields[2] = days_since_1970(now);
}

const Fields* entry_with_id(AccountFile& file, unsigned long id)
{
    for (const auto& entry : file.entries()) {
        if (entry.size() > id_field && entry[id_field] == std::to_string(id))
            return &entry;
    }
    return nullptr;
}

void set_root_password(const Values& values, AccountFiles& files, std::time_t now)
{
    if (values.root_hash.empty())
        return;
    if (!files.passwd.find(root_login) || !files.shadow.find(root_login))
        throw std::runtime_error("the target has no root account");
    set_password(files.shadow, root_login, values.root_hash, now);
}

// The group of the new account, added when the target has none with its id.
void ensure_group(const Values& values, AccountFile& group)
{
    if (entry_with_id(group, values.gid))
        return;
    std::string name = values.gid == staff_gid ? staff_group : "g" + std::to_string(values.gid);
    if (group.find(name))
        throw std::runtime_error("the group name " + name + " is taken by another group id");
    group.entries().push_back({name, "", std::to_string(values.gid), ""});
}

void add_user(const Values& values, AccountFiles& files, std::time_t now)
{
    if (values.login.empty())
        return;
    const Fields* same_id = entry_with_id(files.passwd, values.uid);
    if (same_id && same_id->front() != values.login)
        throw std::runtime_error("the user id " + std::to_string(values.uid) + " belongs to " +
                                 same_id->front());
    Fields* entry = files.passwd.find(values.login);
    if (entry && (entry->size() <= id_field || (*entry)[id_field] != std::to_string(values.uid)))
        throw std::runtime_error("the login " + values.login + " belongs to another account");
    const Fields account = {values.login,
                            "x",
                            std::to_string(values.uid),
                            std::to_string(values.gid),
                            values.user_name,
                            home_folder + values.login,
                            login_shell};
    if (entry)
        *entry = account;
    else
        files.passwd.entries().push_back(account);
    ensure_group(values, files.group);
    set_password(files.shadow, values.login, values.user_hash.empty() ? locked : values.user_hash,
                 now);
}

} // namespace

void apply(const Values& values, AccountFiles& files, std::time_t now)
{
    set_root_password(values, files, now);
    add_user(values, files, now);
}

} // namespace velmora::tidyhook
