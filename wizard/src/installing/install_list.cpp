/*
 * Turns the user's choices into the orchestrator's attribute list and writes that list to the log.
 * A table ties each text choice to its key and says whether the value goes in as it is or as a
 * password hash. Building walks the table in order and gives up at the first pair that fails, so a
 * caller gets a complete list or none. The dump walks a finished list and withholds the values of
 * the secret keys. Two small helpers copy C texts and read the dummy-install switch.
 */
#include "installing/install_list.h"

#include "installing/progress_names.h"

#include "orchestrator_api.h"

#include <glib.h>
#include <glib/gi18n.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace velmora::installing {
namespace {

// Where a pair's value comes from, and the account a password hash is made for.
enum class Source { plain, root_hash, user_hash };

// One row of the table below. The value is a pointer to member, so a single loop can read any text
// field of whichever InstallChoices it is given.
struct TextPair {
    const char* key;
    const char* name; // as the warnings name it
    std::optional<std::string> InstallChoices::*value;
    Source source;
};

// Row order is the order in which pairs are added, and so decides which failure is reported first.
constexpr std::array text_pairs{
    TextPair{OM_ATTR_DISK_NAME, "OM_ATTR_DISK_NAME", &InstallChoices::disk_name, Source::plain},
    TextPair{OM_ATTR_ROOT_PASSWORD, "OM_ATTR_ROOT_PASSWORD", &InstallChoices::root_password,
             Source::root_hash},
    TextPair{OM_ATTR_USER_NAME, "OM_ATTR_USER_NAME", &InstallChoices::user_name, Source::plain},
    TextPair{OM_ATTR_USER_PASSWORD, "OM_ATTR_USER_PASSWORD", &InstallChoices::user_password,
             Source::user_hash},
    TextPair{OM_ATTR_LOGIN_NAME, "OM_ATTR_LOGIN_NAME", &InstallChoices::login_name, Source::plain},
    TextPair{OM_ATTR_HOST_NAME, "OM_ATTR_HOST_NAME", &InstallChoices::host_name, Source::plain},
    TextPair{OM_ATTR_TIMEZONE_INFO, "OM_ATTR_TIMEZONE_INFO", &InstallChoices::timezone,
             Source::plain},
    TextPair{OM_ATTR_DEFAULT_LOCALE, "OM_ATTR_DEFAULT_LOCALE", &InstallChoices::default_locale,
             Source::plain},
    TextPair{OM_ATTR_LOCALES_LIST, "OM_ATTR_LOCALES_LIST", &InstallChoices::locales_list,
             Source::plain},
};

// Checked by the dump alone; a key absent here is logged with its value. A new password row in
// text_pairs therefore needs an entry here too.
constexpr std::array secret_keys{OM_ATTR_ROOT_PASSWORD, OM_ATTR_USER_PASSWORD};
constexpr uint8_t initial_install = OM_INSTALL_INITIAL;

// The text that goes into the list: the value, or the hash of the password. The hashing
// library's buffer is reused by the next hash, so the copy is taken at once.
std::optional<std::string> pair_value(const InstallChoices& choices, const TextPair& pair)
{
    // Dereferenced unchecked: add_text_pair has already returned when the choice is absent.
    const std::string& value = *(choices.*pair.value);
    if (pair.source == Source::plain)
        return value;
    // The root password is hashed for "root", the user's for the login name, or for a null account
    // when no login name was chosen.
    const char* account = pair.source == Source::root_hash ? "root"
                          : choices.login_name             ? choices.login_name->c_str()
                                                           : nullptr;
    const char* hash = om_encrypt_passwd(value.c_str(), account);
    // A null hash becomes an empty result, which add_text_pair reports as a failure; the typed
    // password is never put in the list instead.
    return hash != nullptr ? std::optional<std::string>{hash} : std::nullopt;
}

// An absent choice counts as success and adds nothing, while a present one that cannot be hashed
// or added returns false and ends the whole build.
bool add_text_pair(AttrList& list, const InstallChoices& choices, const TextPair& pair)
{
    if (!(choices.*pair.value))
        return true;
    const auto value = pair_value(choices, pair);
    return value && list.add_string(pair.key, value->c_str());
}

bool is_secret(const char* key)
{
    for (const char* secret : secret_keys)
        if (std::strcmp(key, secret) == 0)
            return true;
    return false;
}

// Handles the three value kinds that make_install_list adds. Each local starts at a default, so a
// lookup that fails prints FALSE, 0 or an empty text rather than an indeterminate value.
std::string value_text(nvpair_t* pair)
{
    switch (nvpair_type(pair)) {
    case DATA_TYPE_BOOLEAN_VALUE: {
        boolean_t value = B_FALSE;
        nvpair_value_boolean_value(pair, &value);
        return value ? "TRUE" : "FALSE";
    }
    case DATA_TYPE_UINT8: {
        uint8_t value = 0;
        nvpair_value_uint8(pair, &value);
        return std::to_string(value);
    }
    case DATA_TYPE_STRING: {
        // The pointer refers to text inside the list; the returned std::string is a copy, so it
        // needs no free.
        char* value = nullptr;
        nvpair_value_string(pair, &value);
        return value != nullptr ? value : "";
    }
    default:
        return "Unknown value";
    }
}

} // namespace

std::optional<AttrList> make_install_list(const InstallChoices& choices)
{
    auto list = AttrList::make();
    if (!list) {
        g_warning("%s", _("Failed to allocate named pair list"));
        return std::nullopt;
    }
    g_message(choices.dummy_install ? "Performing DUMMY install\n" : "Performing REAL install\n");
    if (!list->add_boolean(OM_ATTR_INSTALL_TEST, choices.dummy_install)) {
        g_warning("%s", _("Failed to add OM_ATTR_INSTALL_TEST to pair list"));
        return std::nullopt;
    }
    if (!list->add_uint8(OM_ATTR_INSTALL_TYPE, initial_install)) {
        g_warning(_("Failed to add %s to pair list"), "OM_ATTR_INSTALL_TYPE");
        return std::nullopt;
    }
    for (const auto& pair : text_pairs) {
        if (!add_text_pair(*list, choices, pair)) {
            g_warning(_("Failed to add %s to pair list"), pair.name);
            return std::nullopt;
        }
    }
    return list;
}

void dump_install_list(const AttrView& list)
{
    // A null previous pair asks libnvpair for the first one, and a null result marks the end.
    for (nvpair_t* pair = nvlist_next_nvpair(list.get(), nullptr); pair != nullptr;
         pair = nvlist_next_nvpair(list.get(), pair)) {
        const char* key = nvpair_name(pair);
        const char* type = get_data_type_str(nvpair_type(pair));
        if (is_secret(key))
            g_warning("Pair : %s, Type : %s\n", key, type);
        else
            g_warning("Pair : %s, Type : %s, Value : %s\n", key, type, value_text(pair).c_str());
    }
}

// Copies the text, so the caller may free the original afterwards. An empty text stays a present
// value, distinct from none.
std::optional<std::string> text_of(const char* text)
{
    return text != nullptr ? std::optional<std::string>{text} : std::nullopt;
}

int dummy_install_requested()
{
    // Looks at the first character alone: "1" and "10" give 1, while "0", "true", an empty value
    // and an unset variable give 0.
    const char* value = std::getenv("FENNROW_DUMMY_INSTALL");
    return value != nullptr && value[0] == '1' ? 1 : 0;
}

} // namespace velmora::installing
