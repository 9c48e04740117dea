// Next on the users screen: the whole screen checked again, with a dialog for each refusal,
// then the values stored for the review and the installation.

#include "frame/main_window.h"
#include "frame/prompt_dialog.h"
#include "frame/screens.h"
#include "users/host_name.h"
#include "users/users_screen.h"

#include <glib/gi18n.h>

#include <optional>
#include <string>

namespace {

bool holds_text(GtkWidget* entry)
{
    return gtk_entry_get_text(GTK_ENTRY(entry))[0] != '\0';
}

// An end of -1 reaches to the end of the text, so the user's typing replaces the old value.
void focus_with_text_selected(GtkWidget* entry)
{
    gtk_widget_grab_focus(entry);
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
}

// A region whose two ends are equal is empty, which drops the selection and leaves the cursor
// where it was.
void unselect(GtkWidget* entry)
{
    const gint position = gtk_editable_get_position(GTK_EDITABLE(entry));
    gtk_editable_select_region(GTK_EDITABLE(entry), position, position);
}

void report_error(const char* primary, const char* secondary)
{
    desk_wizard_prompt_dialog(FALSE, FALSE, FALSE, GTK_MESSAGE_ERROR, primary, secondary);
}

// A warning with OK (the default) and Cancel: true for OK.
bool confirmed(const char* primary, const char* secondary)
{
    return desk_wizard_prompt_dialog(TRUE, TRUE, FALSE, GTK_MESSAGE_WARNING, primary, secondary) ==
           1;
}

// Whether the user accepts a system without a root password; Cancel takes them to it.
bool accepts_no_root_password()
{
    auto& screen = MainWindow.users;
    if (confirmed(_("No root password"),
                  _("A root password has not been defined. The system is completely "
                    "unsecured.\nClick Cancel to set a root password.")))
        return true;
    // Only Cancel gets here. Clearing the warnings also resets usersinlineerror, so that flag does
    // not block the next attempt.
    users_clear_info_warning_labels();
    unselect(screen.hostnameentry);
    focus_with_text_selected(screen.rootpassword1entry);
    return false;
}

// Handles a blank computer name, with up to two questions. Refusing the missing root password
// returns 0 before the name is touched. Otherwise OK accepts the default name and gives 1, while
// Cancel gives 0 and leaves the default selected, ready to be typed over.
gint accept_default_host_name()
{
    auto& screen = MainWindow.users;
    if (!root_password_entered() && !accepts_no_root_password())
        return 0;
    // Filled in before the question, because after OK users_store_data reads the name from this
    // entry.
    gtk_entry_set_text(GTK_ENTRY(screen.hostnameentry), users::default_host_name);
    if (confirmed(_("Invalid Computer Name"),
                  _("The computer name cannot be blank. It has been reset to the default "
                    "value.\nClick Cancel to set a different computer name.")))
        return 1;
    focus_with_text_selected(screen.hostnameentry);
    return 0;
}

// Tells an account that was begun from one that is not wanted: a password with a blank log-in name
// gives true, all the account fields blank give false.
bool account_without_login_name()
{
    const auto& screen = MainWindow.users;
    if (user_account_entered())
        return false;
    return holds_text(screen.usernameentry) || holds_text(screen.userpassword1entry) ||
           holds_text(screen.userpassword2entry);
}

// A blank entry becomes nullopt, not an empty string. Any other text is copied, so it does not
// depend on the entry afterwards.
std::optional<std::string> stored_text(GtkWidget* entry)
{
    if (!holds_text(entry))
        return std::nullopt;
    return gtk_entry_get_text(GTK_ENTRY(entry));
}

} // namespace

// Stops at the first check that fails, so a later field is not reported until the earlier ones are
// right. The result is 1 to go on and 0 to stay on the screen.
gint users_validate()
{
    auto& screen = MainWindow.users;
    // The user already has an error beside a field, so no dialog is added to it.
    if (screen.usersinlineerror == 1)
        return 0;

    // The second entry is passed on purpose: with the first one, validate_pair would return 1
    // without comparing. The same holds for the user passwords below.
    if (!users_validate_root_passwords(screen.rootpassword2entry)) {
        report_error(_("Root Password Invalid"),
                     _("The two root passwords do not match\nRe-enter the root password."));
        return 0;
    }
    if (!users_validate_user_passwords(screen.userpassword2entry)) {
        report_error(_("User Password Invalid"),
                     _("The two user passwords do not match\nRe-enter the user password."));
        return 0;
    }
    if (user_account_entered() && !users_validate_login_name()) {
        report_error(_("Invalid User Account"),
                     _("Invalid Log-in name.\nEnter a different Log-in name."));
        return 0;
    }
    if (account_without_login_name()) {
        focus_with_text_selected(holds_text(screen.usernameentry) ? screen.usernameentry
                                                                  : screen.loginnameentry);
        report_error(_("Invalid User Account"),
                     _("The Log-in name cannot be blank.\nEnter a Log-in name or clear all user "
                       "account fields."));
        return 0;
    }

    // A blank name must be caught before users_validate_host_name, which would show it as an error
    // and return 0, leaving no way to accept the default by dialog.
    if (!holds_text(screen.hostnameentry))
        return accept_default_host_name();
    if (!users_validate_host_name()) {
        report_error(_("Invalid Computer Name"),
                     _("The computer name contains invalid characters.\nEnter a valid computer "
                       "name."));
        return 0;
    }
    // Asked last, when the other checks have passed, and only if the root password is blank. The
    // || binds tighter than the ?:, so the 1 or 0 applies to the whole condition.
    return root_password_entered() || accepts_no_root_password() ? 1 : 0;
}

// Reads only the first entry of each password pair, so it has to follow a users_validate that
// returned 1 and thereby found the pairs equal.
void users_store_data()
{
    const auto& screen = MainWindow.users;
    auto& profile = InstallationProfile;
    profile.rootpassword = stored_text(screen.rootpassword1entry);
    // Cleared first, so that an account stored on an earlier pass does not remain after the user
    // has blanked the log-in name.
    profile.username.reset();
    profile.loginname.reset();
    profile.userpassword.reset();
    if (user_account_entered()) {
        profile.username = stored_text(screen.usernameentry);
        profile.loginname = stored_text(screen.loginnameentry);
        // May still be nullopt: two blank passwords match, so an account without a password gets
        // this far.
        profile.userpassword = stored_text(screen.userpassword1entry);
    }
    profile.hostname = stored_text(screen.hostnameentry);
}
