// Building the disk screen at start-up: its widgets from the interface file, the waiting box
// while discovery runs, and the poll that fills the screen afterwards.

#include "disk/disk_screen.h"
#include "disk/disk_screen_state.h"
#include "disk/disk_texts.h"
#include "frame/background.h"
#include "frame/label_markup.h"
#include "frame/main_window.h"
#include "frame/named_widgets.h"
#include "frame/screens.h"
#include "frame/wrappers.h"
#include "partitions/partition_rows.h"
#include "velmora/printed.h"

#include <glib/gi18n.h>

using namespace velmora::disk;

namespace {

constexpr guint monitor_period_ms = 200;
constexpr gint scanning_spacing = 12;

// Covers the widgets with fixed names; take_widgets fetches the numbered ones of the primary rows
// separately.
const NamedWidgets<InstallationDiskWindow, 12> screen_widgets{{
    {&InstallationDiskWindow::diskselectiontoplevel, "diskselectiontoplevel"},
    {&InstallationDiskWindow::custompartitioningvbox, "custompartitioningvbox"},
    {&InstallationDiskWindow::disksviewport, "disksviewport"},
    {&InstallationDiskWindow::diskselectionhscrollbar, "diskselectionhscrollbar"},
    {&InstallationDiskWindow::diskerrorimage, "diskerrorimage"},
    {&InstallationDiskWindow::diskwarningimage, "diskwarningimage"},
    {&InstallationDiskWindow::diskstatuslabel, "diskstatuslabel"},
    {&InstallationDiskWindow::diskwarninghbox, "diskwarninghbox"},
    {&InstallationDiskWindow::fdiskresetbutton, "fdiskresetbutton"},
    {&InstallationDiskWindow::fdiskscrolledwindow, "fdiskscrolledwindow"},
    {&InstallationDiskWindow::fdiskviewport, "fdiskviewport"},
    {&InstallationDiskWindow::fdisktable, "fdisktable"},
}};

// The four primary rows' widgets are named after their row: "partition0combo" and so on.
GtkWidget* row_widget(const char* part, int row)
{
    return disk_screen_widget(velmora::printed("partition%d%s", row, part).c_str());
}

// Needs the interface tree to be loaded. The member names and the interface names differ in
// places: partitionspin[3] comes from "partition3spinner" and partitionwarningbox[3] from
// "partition3warninghbox".
void take_widgets()
{
    auto& disk = MainWindow.disk;
    fetch_widgets(MainWindow.installationdiskwindowxml, disk, screen_widgets);
    for (int row = 0; row < disk_primary_rows; ++row) {
        disk.partitioncombo[row] = row_widget("combo", row);
        disk.partitionspin[row] = row_widget("spinner", row);
        disk.partitionwarningbox[row] = row_widget("warninghbox", row);
        disk.partitionavail[row] = row_widget("avail", row);
    }
}

void show_size_advice()
{
    const auto recommended = static_cast<long long>(orchestrator_om_get_recommended_sizegb());
    const std::string advice =
        size_advice(recommended, orchestrator_om_get_mininstall_sizegb(TRUE));
    gtk_label_set_text(GTK_LABEL(MainWindow.screentitlesublabel2), advice.c_str());
}

// "Finding Disks" over a spinning wheel, until discovery is done.
void show_scanning()
{
    GtkWidget* box = gtk_vbox_new(FALSE, scanning_spacing);
    GtkWidget* label = gtk_label_new(nullptr);
    set_label_markup(label, BoldTextMarkup, _("Finding Disks"));
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box),
                       gtk_image_new_from_file(DESKWIZARD_DATA_DIR "gnome-spinner.gif"), FALSE,
                       FALSE, 0);
    gtk_container_add(GTK_CONTAINER(MainWindow.disk.disksviewport), box);
    gtk_widget_show_all(box);
    // A viewport holds a single child, so this box has to leave before anything else can go in;
    // the state keeps the pointer for that. It stays null when discovery was already done at
    // start-up.
    disk_screen_state().scanningbox = box;
}

void place_screen()
{
    const auto& disk = MainWindow.disk;
    gtk_box_pack_start(GTK_BOX(MainWindow.screencontentvbox), disk.diskselectiontoplevel, TRUE,
                       TRUE, 0);
    paint_white(disk.disksviewport);
    paint_white(disk.fdiskviewport);
    // The partitioning controls start out hidden, as there is no selected disk yet for them to act
    // on.
    gtk_widget_hide(disk_screen_widget("partitioningvbox"));
    gtk_widget_hide(disk.custompartitioningvbox);
}

// The scrollbar under the disk buttons drives the viewport, and shows only when they overflow.
void couple_scrollbar()
{
    const auto& disk = MainWindow.disk;
    GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(disk.diskselectionhscrollbar));
    // Connected before the viewport gets the adjustment, so that the bounds the viewport sets on
    // it already decide whether the scrollbar shows.
    g_signal_connect(adjustment, "changed", G_CALLBACK(viewport_adjustment_changed),
                     disk.diskselectionhscrollbar);
    // Sharing one adjustment is what ties the two together: moving the scrollbar moves the
    // viewport, and the viewport's size sets the scrollbar's range.
    gtk_viewport_set_hadjustment(GTK_VIEWPORT(disk.disksviewport), adjustment);
    // Kept for disk_partitioning_button_focus_handler, which scrolls through it.
    disk_screen_state().viewportadjustment = adjustment;
}

} // namespace

// Works only after installationdisk_xml_init has loaded the tree, and gives null for a name the
// tree does not contain.
GtkWidget* disk_screen_widget(const char* name)
{
    return glade_xml_get_widget(MainWindow.installationdiskwindowxml, name);
}

// Has to run before installationdisk_ui_init. The tree is loaded first because take_widgets looks
// every widget up in it.
void installationdisk_xml_init()
{
    MainWindow.installationdiskwindowxml = glade_xml_new(
        DESKWIZARD_DATA_DIR "installationdisk.glade", "diskselectiontoplevel", nullptr);
    take_widgets();
    partition_rows_xml_init();
}

void installationdisk_ui_init()
{
    // Set before anything else, because themed() loads the disk icons from this theme, and the
    // monitor may be called directly further down.
    disk_screen_state().icontheme = gtk_icon_theme_get_default();
    show_size_advice();
    if (!target_discovery_done())
        show_scanning();
    place_screen();
    couple_scrollbar();
    partition_rows_ui_init();
    // Connected after the set-up above, so that the handlers named in the interface file do not
    // react to it.
    glade_xml_signal_autoconnect(MainWindow.installationdiskwindowxml);
    // When discovery is already done, the monitor is called directly and the screen need not wait
    // for a timer. Otherwise it runs every 200 ms until it returns FALSE, at which point GLib
    // removes the timer. Discovery may also finish after the check above; then the waiting box is
    // up, yet the monitor still runs at once.
    if (target_discovery_done())
        partition_discovery_monitor(nullptr);
    else
        g_timeout_add(monitor_period_ms, partition_discovery_monitor, nullptr);
}
