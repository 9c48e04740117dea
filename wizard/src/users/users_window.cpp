// Building the users screen: its handlers at start-up, its widgets on the first entry.

#include "frame/main_window.h"
#include "frame/named_widgets.h"
#include "frame/screen_tree.h"
#include "frame/screens.h"
#include "users/users_screen.h"

#include <array>

namespace {

using Member = GtkWidget* UsersScreen::*;

// Each row ties a member of UsersScreen to the widget of the same name in the Glade tree. The size
// in the type is the number of rows, so a new widget needs both a row and a higher count.
const NamedWidgets<UsersScreen, 20> screen_widgets{{
    {&UsersScreen::userstoplevel, "userstoplevel"},
    {&UsersScreen::rootpassword1entry, "rootpassword1entry"},
    {&UsersScreen::rootpassword2entry, "rootpassword2entry"},
    {&UsersScreen::rootpasswordinfohbox, "rootpasswordinfohbox"},
    {&UsersScreen::rootpasswordinfoimage, "rootpasswordinfoimage"},
    {&UsersScreen::rootpasswordinfolabel, "rootpasswordinfolabel"},
    {&UsersScreen::usernameentry, "usernameentry"},
    {&UsersScreen::loginnameentry, "loginnameentry"},
    {&UsersScreen::loginnameinfohbox, "loginnameinfohbox"},
    {&UsersScreen::loginnameinfoimage, "loginnameinfoimage"},
    {&UsersScreen::loginnameinfolabel, "loginnameinfolabel"},
    {&UsersScreen::userpassword1entry, "userpassword1entry"},
    {&UsersScreen::userpassword2entry, "userpassword2entry"},
    {&UsersScreen::userpasswordinfohbox, "userpasswordinfohbox"},
    {&UsersScreen::userpasswordinfoimage, "userpasswordinfoimage"},
    {&UsersScreen::userpasswordinfolabel, "userpasswordinfolabel"},
    {&UsersScreen::hostnameentry, "hostnameentry"},
    {&UsersScreen::hostnameinfohbox, "hostnameinfohbox"},
    {&UsersScreen::hostnameinfoimage, "hostnameinfoimage"},
    {&UsersScreen::hostnameinfolabel, "hostnameinfolabel"},
}};

// The labels share one size, so that the entries line up in one column.
constexpr std::array<const char*, 7> field_labels{
    "rootpassword1label", "rootpassword2label", "usernamelabel", "loginnamelabel",
    "userpassword1label", "userpassword2label", "hostnamelabel",
};

// Only the password entries get the handlers of block_pasting. The name, login and host entries
// keep GTK's normal keys and mouse buttons.
constexpr std::array<Member, 4> password_entries{
    &UsersScreen::userpassword1entry, &UsersScreen::userpassword2entry,
    &UsersScreen::rootpassword1entry, &UsersScreen::rootpassword2entry};

// The screen selects an entry's text itself when the user enters it, and keeps it unselected
// after a check passes.
constexpr std::array<Member, 5> unselected_on_focus{
    &UsersScreen::usernameentry, &UsersScreen::loginnameentry, &UsersScreen::userpassword1entry,
    &UsersScreen::userpassword2entry, &UsersScreen::hostnameentry};

// Both width and height are shared, so a longer translation of one label widens the other six with
// it.
void group_label_sizes(GladeXML* tree)
{
    GtkSizeGroup* group = gtk_size_group_new(GTK_SIZE_GROUP_BOTH);
    for (const char* name : field_labels)
        gtk_size_group_add_widget(group, glade_xml_get_widget(tree, name));
    // The labels hold their own references to the group, so this drops only the creator's. The
    // group lives as long as the labels in it.
    g_object_unref(group);
}

// GTK runs an entry's own handling of these events last, so the connected handlers see a key or
// button press first, and their return value decides whether the entry gets it too.
void block_pasting(UsersScreen& screen)
{
    for (const Member entry : password_entries) {
        g_signal_connect(screen.*entry, "key-press-event", G_CALLBACK(users_password_key_press),
                         nullptr);
        g_signal_connect(screen.*entry, "button-press-event",
                         G_CALLBACK(users_password_button_press), nullptr);
    }
}

} // namespace

// Must run before users_load_widgets, because it sets the screen's members back to their defaults
// and would drop fetched widgets.
void users_window_init()
{
    bind_screen_tree(MainWindow.userswindowxml, "Failed to access Users Window.");
    MainWindow.users = UsersScreen{};

    auto& profile = InstallationProfile;
    // An empty optional means "not given". The review screen reads it that way, for example when
    // it warns of a missing root password.
    profile.rootpassword.reset();
    profile.username.reset();
    profile.loginname.reset();
    profile.userpassword.reset();
    profile.hostname.reset();
}

void users_load_widgets()
{
    GladeXML* tree = MainWindow.userswindowxml;
    auto& screen = MainWindow.users;
    // Comes first, because block_pasting and the loop below read the entries from the members
    // filled here. The labels have no members, so group_label_sizes asks the tree for them by
    // name.
    fetch_widgets(tree, screen, screen_widgets);

    group_label_sizes(tree);
    block_pasting(screen);
    for (const Member entry : unselected_on_focus)
        g_object_set(gtk_widget_get_settings(screen.*entry), "gtk-entry-select-on-focus", FALSE,
                     nullptr);
}
