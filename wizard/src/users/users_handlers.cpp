// The users screen's handlers: typing clears the warnings, leaving a field checks it, and the
// password entries refuse pasted text.

#include "frame/main_window.h"
#include "users/paste_gesture.h"
#include "users/users_screen.h"

namespace {

void drop_selection(GtkWidget* entry)
{
    const gint position = gtk_editable_get_position(GTK_EDITABLE(entry));
    gtk_editable_select_region(GTK_EDITABLE(entry), position, position);
}

// What follows a field's check when the user leaves it. A failed check has shown its error and
// put the user back. An error shown just before this check passed is kept once, since the
// focus change that showed it brings the user here.
gboolean after_check(GtkWidget* entry, gint valid)
{
    auto& screen = MainWindow.users;
    if (!valid)
        return FALSE;
    if (screen.usersinlineerror == 1) {
        screen.usersinlineerror = 0;
        return FALSE;
    }
    users_clear_info_warning_labels();
    drop_selection(entry);
    return FALSE;
}

} // namespace

gboolean users_password_key_press(GtkWidget* /*widget*/, GdkEventKey* event, gpointer /*data*/)
{
    return users::key_pastes(event->keyval, event->state) ? TRUE : FALSE;
}

gboolean users_password_button_press(GtkWidget* /*widget*/, GdkEventButton* event,
                                     gpointer /*data*/)
{
    return users::button_pastes(event->button) ? TRUE : FALSE;
}

extern "C" {

void on_users_entry_changed(GtkEditable* /*editable*/, gpointer /*data*/)
{
    users_clear_info_warning_labels();
}

gboolean on_userentry_focus_in_event(GtkWidget* widget, GdkEventFocus* /*event*/, gpointer /*data*/)
{
    gtk_editable_select_region(GTK_EDITABLE(widget), 0, -1);
    return FALSE;
}

gboolean on_username_focus_out_event(GtkWidget* widget, GdkEventFocus* /*event*/, gpointer /*data*/)
{
    drop_selection(widget);
    return FALSE;
}

gboolean on_rootpassword_focus_out_event(GtkWidget* widget, GdkEventFocus* /*event*/,
                                         gpointer /*data*/)
{
    return after_check(widget, users_validate_root_passwords(widget));
}

gboolean on_userpassword_focus_out_event(GtkWidget* widget, GdkEventFocus* /*event*/,
                                         gpointer /*data*/)
{
    return after_check(widget, users_validate_user_passwords(widget));
}

gboolean on_loginname_focus_out_event(GtkWidget* widget, GdkEventFocus* /*event*/,
                                      gpointer /*data*/)
{
    return after_check(widget, users_validate_login_name());
}

gboolean on_hostname_focus_out_event(GtkWidget* widget, GdkEventFocus* /*event*/, gpointer /*data*/)
{
    return after_check(widget, users_validate_host_name());
}

} // extern "C"
