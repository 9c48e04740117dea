// Stand-ins for the screens' operations until each screen defines its own; the real
// definitions replace these at link time. This file goes once every screen stands.

#include "screens.h"

// A weak definition gives way to an ordinary one of the same name without a duplicate symbol
// error. The linker does not fetch a member of a static library just to replace a weak definition,
// so the real ones must be linked as objects or be pulled in for another reason.
#define PENDING __attribute__((weak))

PENDING void welcome_screen_init() {}
PENDING void welcome_screen_set_default_focus() {}

PENDING void installationdisk_xml_init() {}
PENDING void installationdisk_ui_init() {}
PENDING void installationdisk_screen_set_default_focus(gboolean /*restore*/) {}
// TRUE is the accepting answer, so an undefined disk screen does not hold the user back.
PENDING gboolean installationdisk_validate()
{
    return TRUE;
}
// Reports a successful commit although nothing is written.
PENDING gboolean installation_disk_store_data()
{
    return TRUE;
}

PENDING void datetimezone_xml_init() {}
PENDING void datetimezone_ui_init() {}
PENDING void datetimezone_screen_set_default_focus() {}
// Accepts without touching the profile, so the zone fields keep what they held.
PENDING gboolean get_selected_tz(InstallationProfileRecord* /*profile*/)
{
    return TRUE;
}
PENDING void datetimezone_set_system_clock(gboolean /*flag*/) {}

// There is no top widget to give, so a caller has to cope with null.
PENDING GtkWidget* language_screen_init(GladeXML* /*tree*/)
{
    return nullptr;
}
PENDING void language_screen_set_default_focus() {}
PENDING void get_default_language() {}

PENDING void users_window_init() {}
PENDING void users_load_widgets() {}
PENDING gint users_validate()
{
    return 1;
}
PENDING void users_store_data() {}

PENDING void confirmation_window_init() {}
PENDING void confirmation_load_widgets() {}
PENDING void confirmation_screen_set_contents() {}
PENDING void confirmation_screen_set_default_focus() {}
// Unlike the other checks this one refuses: with 0 the licence counts as not agreed, and the
// wizard stays on the review screen instead of starting an installation.
PENDING gint confirmation_agree_license()
{
    return 0;
}

PENDING void installation_window_init() {}
PENDING void installation_window_load_widgets() {}
PENDING void installation_window_set_contents() {}
PENDING void installation_window_start_install() {}

PENDING void failure_window_init() {}
PENDING void failure_screen_load_widgets() {}
PENDING void failure_screen_set_contents() {}
// With no log dialog reported open, Quit has nothing to wait for.
PENDING gboolean failure_screen_log_dialog_visible()
{
    return FALSE;
}
PENDING void finish_xml_init() {}
PENDING void finish_ui_init() {}
PENDING void finish_screen_set_contents() {}
PENDING gboolean finish_screen_log_dialog_visible()
{
    return FALSE;
}
