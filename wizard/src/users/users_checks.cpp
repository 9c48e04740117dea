// The users screen's field checks, run when the user leaves a field and again on Next. A check
// that fails shows its problem beside the field and puts the user back into it.

#include "frame/main_window.h"
#include "users/error_markup.h"
#include "users/host_name.h"
#include "users/login_name.h"
#include "users/users_screen.h"

#include <glib/gi18n.h>

#include <array>
#include <cstring>
#include <string>

namespace {

using Member = GtkWidget* UsersScreen::*;

// An info label shows its hint while its warning image is hidden.
struct InfoGroup {
    Member image;
    Member label;
    // N_ only marks the text for the translators; hint_markup looks up the translation when the
    // hint is shown.
    const char* hint;
};

// users_clear_info_warning_labels walks this table, so a field whose warning is to be cleared
// needs an entry here.
const std::array<InfoGroup, 4> info_groups{{
    {&UsersScreen::rootpasswordinfoimage, &UsersScreen::rootpasswordinfolabel,
     N_("Re-enter to check for typing errors.")},
    {&UsersScreen::loginnameinfoimage, &UsersScreen::loginnameinfolabel,
     N_("Required when creating a user account.")},
    {&UsersScreen::userpasswordinfoimage, &UsersScreen::userpasswordinfolabel,
     N_("Re-enter to check for typing errors.")},
    {&UsersScreen::hostnameinfoimage, &UsersScreen::hostnameinfolabel, ""},
}};

// The entries and labels of one password pair, which lets validate_pair serve both. These are
// pointers to members, resolved against MainWindow.users at each use, so the pairs can be
// constants although the widgets are created later.
struct PasswordPair {
    Member first;
    Member second;
    Member image;
    Member label;
};

constexpr PasswordPair root_pair{&UsersScreen::rootpassword1entry, &UsersScreen::rootpassword2entry,
                                 &UsersScreen::rootpasswordinfoimage,
                                 &UsersScreen::rootpasswordinfolabel};
constexpr PasswordPair user_pair{&UsersScreen::userpassword1entry, &UsersScreen::userpassword2entry,
                                 &UsersScreen::userpasswordinfoimage,
                                 &UsersScreen::userpasswordinfolabel};

// The text belongs to the entry and must not be freed. It may become invalid when the entry
// changes, so a caller that needs it longer copies it.
const gchar* text_of(Member entry)
{
    return gtk_entry_get_text(GTK_ENTRY(MainWindow.users.*entry));
}

std::string hint_markup(const char* hint)
{
    // gettext answers an empty message with the catalogue's header, which would then show in the
    // label, so an empty hint must not reach it.
    const std::string text = hint[0] != '\0' ? gettext(hint) : "";
    return users::with_value("<span size=\"smaller\">%s</span>", users::markup_escaped(text));
}

// Called once the field has been put back the way the user must see it: changing an entry's
// text clears every warning.
void show_inline_error(Member image, Member label, const std::string& markup)
{
    auto& screen = MainWindow.users;
    gtk_widget_show(screen.*image);
    gtk_label_set_markup(GTK_LABEL(screen.*label), markup.c_str());
    // after_check consumes this flag to keep the warning through one passing check, and
    // users_validate refuses Next while it is 1.
    screen.usersinlineerror = 1;
}

// The comparison is skipped only for the pair's first entry, so a caller that wants it to happen
// passes the second.
gint validate_pair(const PasswordPair& pair, GtkWidget* entry)
{
    auto& screen = MainWindow.users;
    // The user types the second entry next.
    if (entry == screen.*pair.first)
        return 1;
    // Two blank entries are equal, so a password that was not set passes here.
    if (std::strcmp(text_of(pair.first), text_of(pair.second)) == 0)
        return 1;

    // Both entries are emptied because the hidden text does not show which one had the typing
    // error. The pointers compared above are not used after this.
    gtk_entry_set_text(GTK_ENTRY(screen.*pair.first), "");
    gtk_entry_set_text(GTK_ENTRY(screen.*pair.second), "");
    gtk_widget_grab_focus(screen.*pair.first);
    show_inline_error(pair.image, pair.label,
                      users::error_markup(users::markup_escaped(_("Passwords do not match."))));
    return 0;
}

} // namespace

gint users_validate_root_passwords(GtkWidget* entry)
{
    return validate_pair(root_pair, entry);
}

gint users_validate_user_passwords(GtkWidget* entry)
{
    return validate_pair(user_pair, entry);
}

gint users_validate_login_name()
{
    auto& screen = MainWindow.users;
    const std::string name = text_of(&UsersScreen::loginnameentry);
    // The installer's own user id goes along so that a name already held by that id is not refused
    // as taken. A blank name has no problem either, since the account is optional.
    const auto problem = users::login_name_problem(name, static_cast<uid_t>(om_get_user_uid()));
    if (problem == users::LoginNameProblem::none)
        return 1;

    // Built from the copied name, so emptying the entry below does not change the message.
    const auto error = users::login_name_error(name, problem);
    gtk_entry_set_text(GTK_ENTRY(screen.loginnameentry), "");
    gtk_widget_grab_focus(screen.loginnameentry);
    show_inline_error(&UsersScreen::loginnameinfoimage, &UsersScreen::loginnameinfolabel, error);
    return 0;
}

gint users_validate_host_name()
{
    auto& screen = MainWindow.users;
    const std::string name = text_of(&UsersScreen::hostnameentry);
    const auto problem = users::host_name_problem(name);
    if (problem == users::HostNameProblem::none)
        return 1;

    // Only a blank name is replaced; one that breaks another rule stays for the user to correct.
    // The problem was found before the replacement, so the label still says that a name is
    // required, and the result is still 0.
    if (name.empty())
        gtk_entry_set_text(GTK_ENTRY(screen.hostnameentry), users::default_host_name);
    gtk_widget_grab_focus(screen.hostnameentry);
    show_inline_error(&UsersScreen::hostnameinfoimage, &UsersScreen::hostnameinfolabel,
                      users::host_name_error(problem));
    return 0;
}

void users_clear_info_warning_labels()
{
    auto& screen = MainWindow.users;
    for (const auto& group : info_groups) {
        // A visible image is what marks a group as showing an error, so a label without one is
        // left untouched.
        if (!gtk_widget_get_visible(screen.*group.image))
            continue;
        gtk_widget_hide(screen.*group.image);
        gtk_label_set_markup(GTK_LABEL(screen.*group.label), hint_markup(group.hint).c_str());
    }
    // Reset even if no image was visible, so after this call Next is no longer held back by the
    // flag.
    screen.usersinlineerror = 0;
}

gint root_password_entered()
{
    return text_of(&UsersScreen::rootpassword1entry)[0] != '\0';
}

// The log-in name alone decides whether an account is wanted; other account fields filled without
// it are caught by account_without_login_name.
gint user_account_entered()
{
    return text_of(&UsersScreen::loginnameentry)[0] != '\0';
}
