// The install attribute list that the wizard hands to the orchestrator, built from the user's
// choices. Passwords leave the wizard only as hashes, and the list's dump never shows them.
#pragma once

#include "velmora/attrs.h"

#include <optional>
#include <string>

namespace velmora::installing {

// The choices as texts; an absent text adds no pair.
struct InstallChoices {
    bool dummy_install = false;
    std::optional<std::string> disk_name;
    std::optional<std::string> root_password; // as typed
    std::optional<std::string> user_name;
    std::optional<std::string> user_password; // as typed
    std::optional<std::string> login_name;
    std::optional<std::string> host_name;
    std::optional<std::string> timezone;
    std::optional<std::string> default_locale;
    std::optional<std::string> locales_list;
};

// The list, or none after the warning that names the pair that could not be added.
std::optional<AttrList> make_install_list(const InstallChoices& choices);

// One warning per pair, in list order.
void dump_install_list(const AttrView& list);

// A choice kept as a C text by the profile or a record: none for a null pointer.
std::optional<std::string> text_of(const char* text);

// 1 when FENNROW_DUMMY_INSTALL is set and begins with "1", else 0.
int dummy_install_requested();

} // namespace velmora::installing
