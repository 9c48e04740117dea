#pragma once

// The users screen: the root password typed twice, an optional user account and the computer's
// name. Each field is checked when the user leaves it, with the problem shown beside it, and the
// whole screen again with dialogs on Next.

#include <gtk/gtk.h>

#include <cstdint>

// The users screen's members of MainWindow, each the widget of that name in users.glade.
struct UsersScreen {
    GtkWidget* userstoplevel = nullptr;
    GtkWidget* rootpassword1entry = nullptr;
    GtkWidget* rootpassword2entry = nullptr;
    GtkWidget* rootpasswordinfohbox = nullptr;
    GtkWidget* rootpasswordinfoimage = nullptr;
    GtkWidget* rootpasswordinfolabel = nullptr;
    GtkWidget* usernameentry = nullptr;
    GtkWidget* loginnameentry = nullptr;
    GtkWidget* loginnameinfohbox = nullptr;
    GtkWidget* loginnameinfoimage = nullptr;
    GtkWidget* loginnameinfolabel = nullptr;
    GtkWidget* userpassword1entry = nullptr;
    GtkWidget* userpassword2entry = nullptr;
    GtkWidget* userpasswordinfohbox = nullptr;
    GtkWidget* userpasswordinfoimage = nullptr;
    GtkWidget* userpasswordinfolabel = nullptr;
    GtkWidget* hostnameentry = nullptr;
    GtkWidget* hostnameinfohbox = nullptr;
    GtkWidget* hostnameinfoimage = nullptr;
    GtkWidget* hostnameinfolabel = nullptr;
    // 1 while an inline error has just been shown, so that it survives the focus change that
    // follows it.
    int32_t usersinlineerror = 0;
};

// Field checks: 1 valid, 0 invalid with the inline error shown. A password pair passes without
// comparing while entry is its first entry.
gint users_validate_root_passwords(GtkWidget* entry);
gint users_validate_user_passwords(GtkWidget* entry);
gint users_validate_login_name();
gint users_validate_host_name();
void users_clear_info_warning_labels();
gint root_password_entered();
gint user_account_entered();

// The four password entries swallow every gesture that pastes.
gboolean users_password_key_press(GtkWidget* widget, GdkEventKey* event, gpointer data);
gboolean users_password_button_press(GtkWidget* widget, GdkEventButton* event, gpointer data);

// Handlers bound by name from users.glade. The focus handlers always let the event go on.
extern "C" {
void on_users_entry_changed(GtkEditable* editable, gpointer data);
gboolean on_userentry_focus_in_event(GtkWidget* widget, GdkEventFocus* event, gpointer data);
gboolean on_username_focus_out_event(GtkWidget* widget, GdkEventFocus* event, gpointer data);
gboolean on_rootpassword_focus_out_event(GtkWidget* widget, GdkEventFocus* event, gpointer data);
gboolean on_userpassword_focus_out_event(GtkWidget* widget, GdkEventFocus* event, gpointer data);
gboolean on_loginname_focus_out_event(GtkWidget* widget, GdkEventFocus* event, gpointer data);
gboolean on_hostname_focus_out_event(GtkWidget* widget, GdkEventFocus* event, gpointer data);
}
