// The upgrade screen's building: its widgets at start-up, then, once discovery has found the
// installed environments, one disk button per disk. Next becomes sensitive when an environment
// can be upgraded.

#include "upgrade/upgrade_screen.h"

#include "frame/background.h"
#include "frame/main_window.h"
#include "frame/screens.h"
#include "frame/wrappers.h"
#include "upgrade/disk_button.h"
#include "upgrade/upgrade_state.h"

namespace {

// The literals are joined as they stand, so DESKWIZARD_DATA_DIR has to end with a slash.
constexpr const char* interface_file = DESKWIZARD_DATA_DIR "deskwizard.glade";
constexpr const char* spinner_file = DESKWIZARD_DATA_DIR "gnome-spinner.gif";
constexpr guint discovery_poll_ms = 200;
constexpr gint disk_spacing = 10;

// A missing tree or widget yields null and a warning rather than a stop, so callers have to test
// what they use.
GtkWidget* fetch(GladeXML* tree, const char* name)
{
    GtkWidget* widget = tree ? glade_xml_get_widget(tree, name) : nullptr;
    if (!widget)
        g_warning("The upgrade screen has no widget %s", name);
    return widget;
}

GtkWidget* first_image(GtkWidget* box)
{
    // The type check is also false for null, so an empty viewport is accepted.
    if (!GTK_IS_CONTAINER(box))
        return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(box));
    GtkWidget* image = nullptr;
    for (GList* child = children; child && !image; child = child->next) {
        if (GTK_IS_IMAGE(child->data))
            image = GTK_WIDGET(child->data);
    }
    // Only the list returned by GTK is the caller's to free; the children stay with their
    // container.
    g_list_free(children);
    return image;
}

bool upgrade_discovery_done()
{
    return MainWindow.milestonecomplete[OM_UPGRADE_TARGET_DISCOVERY].load() == 1;
}

GtkWidget* fresh_disk_box()
{
    auto& state = upgrade_state();
    // A GtkBin holds a single child, so the old content, at first the one with the spinner, has to
    // go before the new box is added.
    if (GtkWidget* old = gtk_bin_get_child(GTK_BIN(state.upgrade_viewport)))
        gtk_widget_destroy(old);
    GtkWidget* box = gtk_vbox_new(FALSE, disk_spacing);
    gtk_container_add(GTK_CONTAINER(state.upgrade_viewport), box);
    gtk_widget_show(box);
    paint_white(state.upgrade_viewport);
    return box;
}

void make_disk_buttons(GtkWidget* box)
{
    auto& state = upgrade_state();
    for (gint index = 0; index < state.ndisks; ++index) {
        // A missing array is treated like missing entries: each disk is skipped with a warning,
        // and the remaining ones still get their buttons.
        disk_info* disk = state.diskinfo ? state.diskinfo[index] : nullptr;
        if (!disk) {
            g_warning("Skipping over upgrade target disk %d: no disk info provided.", index);
            continue;
        }
        GtkWidget* button = disk_button_new(disk);
        gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
        gtk_widget_show(button);
        // Appending keeps the list in screen order, so upgrade_choose_default_button tries the
        // topmost disk first.
        state.disk_buttons = g_list_append(state.disk_buttons, button);
    }
}

// Counts from zero, so a repeated call does not add up. Afterwards withdraw lowers the figure by
// one for an environment that fails its check.
void count_upgradeables()
{
    auto& state = upgrade_state();
    state.upgradeablesfound = 0;
    for (GList* button = state.disk_buttons; button; button = button->next)
        state.upgradeablesfound += disk_button_get_nactive(DISK_BUTTON(button->data));
}

void connect_radios()
{
    auto& state = upgrade_state();
    if (!state.disk_buttons)
        return;
    GtkScrolledWindow* scroll = GTK_SCROLLED_WINDOW(state.upgrade_scroll);
    GtkAdjustment* horizontal = gtk_scrolled_window_get_hadjustment(scroll);
    GtkAdjustment* vertical = gtk_scrolled_window_get_vadjustment(scroll);
    GList* radios = disk_button_get_radio_buttons(DISK_BUTTON(state.disk_buttons->data));
    for (GList* radio = radios; radio; radio = radio->next) {
        // Both key handlers sit on one signal and run in this order; each returns FALSE for keys
        // it does not handle, so the other gets its turn. The adjustments travel as user data,
        // which on_key_press_event_up_down ignores.
        g_signal_connect(radio->data, "key-press-event", G_CALLBACK(on_key_press_event_left_right),
                         horizontal);
        g_signal_connect(radio->data, "key-press-event", G_CALLBACK(on_key_press_event_up_down),
                         vertical);
        g_signal_connect(radio->data, "toggled", G_CALLBACK(on_radio_toggled), vertical);
    }
}

} // namespace

// Loads the screen and the free-space window as two separate trees. It has to run before
// upgrade_detection_screen_init, which gives up if the screen's widgets are still null.
void upgrade_xml_init()
{
    auto& state = upgrade_state();
    state.upgradexml = glade_xml_new(interface_file, "upgrade_vbox", nullptr);
    state.upgrade_vbox = fetch(state.upgradexml, "upgrade_vbox");
    state.upgrade_viewport = fetch(state.upgradexml, "upgrade_viewport");
    state.upgrade_scroll = fetch(state.upgradexml, "upgrade_scroll");
    state.spacexml = glade_xml_new(interface_file, "upgrade_space_win", nullptr);
    state.upgrade_space_win = fetch(state.spacexml, "upgrade_space_win");
    state.pbar = fetch(state.spacexml, "ugcheckprogressbar");
}

void upgrade_detection_screen_init()
{
    auto& state = upgrade_state();
    // Without these widgets nothing is packed and no poll is started, so the disk buttons are
    // never built from here.
    if (!state.upgrade_vbox || !state.upgrade_viewport || !state.upgrade_scroll)
        return;
    // The animation shows while discovery runs and disappears when fresh_disk_box replaces the
    // viewport's child.
    if (GtkWidget* image = first_image(gtk_bin_get_child(GTK_BIN(state.upgrade_viewport))))
        gtk_image_set_from_file(GTK_IMAGE(image), spinner_file);
    paint_white(state.upgrade_viewport);
    gtk_box_pack_start(GTK_BOX(MainWindow.screencontentvbox), state.upgrade_vbox, TRUE, TRUE, 0);
    gtk_widget_hide(state.upgrade_vbox);
    // Discovery may have finished before the screen was set up; the buttons are then built at once
    // instead of after a first 200 ms wait.
    if (upgrade_discovery_done())
        upgrade_discovery_monitor(nullptr);
    else
        g_timeout_add(discovery_poll_ms, upgrade_discovery_monitor, nullptr);
}

// As a timeout callback it returns TRUE to be called again and FALSE after building, so the
// buttons are built once per poll. The direct call from upgrade_detection_screen_init ignores the
// result.
gboolean upgrade_discovery_monitor(gpointer)
{
    if (!upgrade_discovery_done())
        return TRUE;
    upgrade_disk_screen_init();
    return FALSE;
}

// The order matters: the count and the default both walk the list that make_disk_buttons fills.
// The handlers are connected last, so a toggle caused by picking the default does not reach
// on_radio_toggled.
void upgrade_disk_screen_init()
{
    auto& state = upgrade_state();
    state.diskinfo = orchestrator_om_get_disk_info(omhandle, &state.ndisks);
    // Done before the disk count is tested, so the spinner goes away even when no disk was found.
    GtkWidget* box = fresh_disk_box();
    if (state.ndisks <= 0) {
        g_message("No disks found by target discovery, disabling upgrade");
        return;
    }
    make_disk_buttons(box);
    count_upgradeables();
    upgrade_choose_default_button();
    connect_radios();
    // Next is only ever enabled here; with no upgradeable environment its state is left as it was.
    if (state.upgradeablesfound != 0)
        gtk_widget_set_sensitive(MainWindow.nextbutton, TRUE);
}

void show_upgrade_screen(gboolean show)
{
    GtkWidget* screen = upgrade_state().upgrade_vbox;
    if (!screen)
        return;
    if (show)
        gtk_widget_show(screen);
    else
        gtk_widget_hide(screen);
}

gint upgradeable_instance_found()
{
    return upgrade_state().upgradeablesfound != 0 ? 1 : 0;
}

// Frees the list's links, not the buttons, which belong to their box. Clearing the pointer makes a
// second call harmless, since g_list_free accepts null.
void upgrade_info_cleanup()
{
    auto& state = upgrade_state();
    g_list_free(state.disk_buttons);
    state.disk_buttons = nullptr;
}
