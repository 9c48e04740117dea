// The upgrade screen with installed environments on its disks, which discovery does not find on
// the sandbox's disks yet: this program answers the orchestrator's two record calls for disks
// and environments itself, builds the screen in a window of the wizard's size, checks what the
// user would meet, and saves a picture of it. Run inside the sandbox, where the interface files
// lie, by test_upgrade_screen.py.

#include "frame/main_window.h"
#include "frame/navigation.h"
#include "frame/prompt_dialog.h"
#include "frame/screens.h"
#include "upgrade/disk_button.h"
#include "upgrade/upgrade_screen.h"
#include "upgrade/upgrade_state.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Exercises the upgrade screen with made-up disks and environments. A test describes the machine,
// builds the screen with upgrade_detection_screen_init and then looks at the radios, the reasons
// shown, the Next button and the recorded choice. The functions after the namespace supply the
// orchestrator's record calls from that machine, and note dialogs and presses of Next in place of
// the frame. The window and the globals outlive a single test, so SetUp tears down the last screen
// and resets the counters before the next one.
struct Environment {
    const char* disk;
    uint8_t slice;
    const char* release;
    bool upgradable;
    uint32_t reason;
};

struct Machine {
    std::vector<const char*> disks;
    int reported; // the disk count discovery reports, which may exceed the records
    std::vector<Environment> environments;
};

// Tests fill this before they build the screen, because the two record calls read it at that
// moment.
Machine machine;
std::vector<std::string> dialogs;
int next_clicks = 0;

constexpr int window_width = 890;
constexpr int window_height = 690;
// 40960 MiB make a disk of 40 GiB.
constexpr uint32_t disk_mib = 40960;

// Heap copies, because the records end in the orchestrator's own free calls, which could not
// release a literal.
char* copied(const char* text)
{
    return text ? strdup(text) : nullptr;
}

disk_info* disk_record(const char* name, uint32_t type, bool boot)
{
    // calloc leaves next null, so a record ends its list until another is linked behind it.
    auto* disk = static_cast<disk_info*>(calloc(1, sizeof(disk_info)));
    disk->disk_name = copied(name);
    disk->disk_devid = copied("id1");
    disk->disk_device_path = copied("/pci@0,0/disk");
    disk->vendor = copied("VELMORA");
    disk->serial_number = copied("unknown");
    disk->disk_size = disk->disk_size_total = disk_mib;
    disk->disk_type = type;
    disk->boot_disk = boot ? 1 : 0;
    return disk;
}

upgrade_info* environment_record(const Environment& environment)
{
    auto* record = static_cast<upgrade_info*>(calloc(1, sizeof(upgrade_info)));
    record->instance_type = OM_INSTANCE_SLICE;
    record->instance.uinfo.disk_name = copied(environment.disk);
    record->instance.uinfo.slice_num = environment.slice;
    record->release_name = copied(environment.release);
    record->upgradable = environment.upgradable ? 1 : 0;
    record->upgrade_message_id = environment.reason;
    return record;
}

GtkWidget* window = nullptr;

// Runs once for the program, at the first SetUp. It connects no handler to Next, so next_clicks
// counts direct calls of on_nextbutton_clicked.
void show_main_window()
{
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), window_width, window_height);
    gtk_window_set_title(GTK_WINDOW(window), "Velmora Installer");
    GtkWidget* outer = gtk_vbox_new(FALSE, 12);
    gtk_container_set_border_width(GTK_CONTAINER(outer), 18);
    MainWindow.screencontentvbox = gtk_vbox_new(FALSE, 0);
    MainWindow.nextbutton = gtk_button_new_with_mnemonic("_Next");
    GtkWidget* buttons = gtk_hbutton_box_new();
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    gtk_box_pack_start(GTK_BOX(buttons), MainWindow.nextbutton, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(outer), MainWindow.screencontentvbox, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(outer), buttons, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), outer);
    gtk_widget_show_all(window);
}

// Works off the pending events and returns when none is left, so that the window is laid out and
// drawn before its picture is taken.
void settle()
{
    while (gtk_events_pending())
        gtk_main_iteration();
}

// Every test starts from a screen without disk buttons, as start-up makes it.
class UpgradeScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!window)
            show_main_window();
        // The last test's screen goes, and its radios with it.
        auto& state = upgrade_state();
        // The screen goes before the disk records, because its disk buttons keep pointers to them.
        if (state.upgrade_vbox)
            gtk_widget_destroy(state.upgrade_vbox);
        // Start-up builds the disks once; each test builds them anew.
        if (state.diskinfo) {
            // The head is read out first, since the list is freed after the array that leads to
            // it.
            disk_info* list = state.diskinfo[0];
            om_free_disk_info_array(omhandle, state.diskinfo);
            om_free_disk_info(omhandle, list);
            state.diskinfo = nullptr;
        }
        upgrade_xml_init();
        upgrade_info_cleanup();
        state.upgradeablesfound = 0;
        dialogs.clear();
        next_clicks = 0;
        // Next starts out insensitive, so a test that finds it sensitive knows that the screen did
        // it.
        gtk_widget_set_sensitive(MainWindow.nextbutton, FALSE);
        MainWindow.milestonecomplete[OM_UPGRADE_TARGET_DISCOVERY] = 1;
    }

    // The list belongs to the class, so no button is needed to ask for it. It keeps the order of
    // creation, which the tests rely on for their indexes.
    static std::vector<GtkWidget*> radios()
    {
        std::vector<GtkWidget*> found;
        for (GList* radio = disk_button_get_radio_buttons(nullptr); radio; radio = radio->next)
            found.push_back(GTK_WIDGET(radio->data));
        return found;
    }

    static std::string label_of(GtkWidget* radio)
    {
        // new_radio makes the label the radio's child. Its text comes back without markup, which
        // lets a test see that the name was escaped properly.
        return gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(radio))));
    }

    static std::string reason_of(GtkWidget* radio)
    {
        return gtk_label_get_text(GTK_LABEL(g_object_get_data(G_OBJECT(radio), "warning")));
    }

    static bool active(GtkWidget* radio)
    {
        return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(radio)) != FALSE;
    }

    static void press(GtkWidget* radio, guint key)
    {
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        // gdk_event_free drops a reference on the event's window, so the event is given one of its
        // own.
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
        event->key.keyval = key;
        gboolean handled = FALSE;
        // Emitted straight at the radio, so keyboard focus plays no part. The handlers' answer
        // lands in handled and shows that the key was taken up.
        g_signal_emit_by_name(radio, "key-press-event", event, &handled);
        gdk_event_free(event);
        EXPECT_TRUE(handled);
    }
};

// The two upgradable environments stand first and last, with two refused ones between them, so
// moving the choice has to step over both. Three disks are reported for two records.
const Machine two_disks{
    {"c0t0d0", "c0t1d0"},
    3,
    {
        {"c0t0d0", 0, "Velmora 11 <R&D>", true, 0},
        {"c0t0d0", 3, "Velmora 10", false, OM_UPGRADE_MSG_ZONE_MISCONFIGURED},
        {"c0t1d0", 0, "Velmora 9", false, 2012},
        {"c0t1d0", 4, "Velmora 11.1", true, 0},
    },
};

TEST_F(UpgradeScreen, ShowsEnvironmentsWithReasonsAndOffersNext)
{
    machine = two_disks;
    upgrade_detection_screen_init();
    const auto found = radios();
    ASSERT_EQ(found.size(), 4U);
    EXPECT_EQ(upgrade_state().upgradeablesfound, 2);
    EXPECT_EQ(upgradeable_instance_found(), 1);
    EXPECT_TRUE(gtk_widget_is_sensitive(MainWindow.nextbutton));

    // The release name read from the disk shows as written.
    EXPECT_EQ(label_of(found[0]), "Velmora 11 <R&D>");
    EXPECT_EQ(reason_of(found[1]), "Contains a misconfigured non-global zone.");
    EXPECT_EQ(reason_of(found[2]), "") << "an id without a reason shows none";
    EXPECT_FALSE(gtk_widget_is_sensitive(found[1]));
    EXPECT_FALSE(gtk_widget_is_sensitive(found[2]));
    EXPECT_TRUE(active(found[0])) << "the first environment that can be upgraded is chosen";

    disk_info* disk = nullptr;
    upgrade_info* chosen = nullptr;
    // The default choice is the first radio, slice 0 of c0t0d0; getting it here shows that the
    // choice was recorded though no user toggled a radio.
    disk_button_get_upgrade_info(&disk, &chosen);
    ASSERT_NE(disk, nullptr);
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(disk->disk_name, "c0t0d0");
    EXPECT_EQ(chosen->instance.uinfo.slice_num, 0);
    om_free_upgrade_targets(omhandle, chosen);
    om_free_disk_info(omhandle, disk);

    show_upgrade_screen(TRUE);
    settle();
    // Saved only on request: without the variable the test still shows and hides the screen.
    if (const char* picture = std::getenv("UPGRADE_SCREENSHOT")) {
        GdkPixbuf* shot =
            gdk_pixbuf_get_from_drawable(nullptr, gtk_widget_get_window(window), nullptr, 0, 0, 0,
                                         0, window_width, window_height);
        ASSERT_NE(shot, nullptr);
        EXPECT_TRUE(gdk_pixbuf_save(shot, picture, "png", nullptr, nullptr));
        g_object_unref(shot);
    }
    show_upgrade_screen(FALSE);
    EXPECT_FALSE(gtk_widget_get_visible(upgrade_state().upgrade_vbox));
}

TEST_F(UpgradeScreen, UpAndDownMoveTheChoiceOverEnvironmentsThatCannotBeUpgraded)
{
    machine = two_disks;
    upgrade_detection_screen_init();
    const auto found = radios();
    ASSERT_EQ(found.size(), 4U);
    // Radios 1 and 2 are insensitive, so Down goes from 0 to 3, then wraps to 0, and Up goes back
    // to 3.
    press(found[0], GDK_Down);
    EXPECT_TRUE(active(found[3]));
    press(found[3], GDK_Down);
    EXPECT_TRUE(active(found[0])) << "wraps from the last to the first";
    press(found[0], GDK_Up);
    EXPECT_TRUE(active(found[3])) << "and back";

    disk_info* disk = nullptr;
    upgrade_info* chosen = nullptr;
    disk_button_get_upgrade_info(&disk, &chosen);
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(disk->disk_name, "c0t1d0");
    EXPECT_EQ(chosen->instance.uinfo.slice_num, 4);
    om_free_upgrade_targets(omhandle, chosen);
    om_free_disk_info(omhandle, disk);
}

TEST_F(UpgradeScreen, NothingToUpgradeLeavesNextAlone)
{
    machine = {
        {"c0t0d0"}, 1, {{"c0t0d0", 0, "Velmora 8", false, OM_UPGRADE_MSG_RELEASE_UNSUPPORTED}}};
    upgrade_detection_screen_init();
    const auto found = radios();
    ASSERT_EQ(found.size(), 1U);
    EXPECT_FALSE(gtk_widget_is_sensitive(found[0]));
    EXPECT_EQ(reason_of(found[0]), "This release is not supported.");
    EXPECT_EQ(upgrade_state().upgradeablesfound, 0);
    EXPECT_EQ(upgradeable_instance_found(), 0);
    EXPECT_FALSE(gtk_widget_is_sensitive(MainWindow.nextbutton));
}

TEST_F(UpgradeScreen, WaitsForDiscoveryBeforeBuilding)
{
    machine = two_disks;
    MainWindow.milestonecomplete[OM_UPGRADE_TARGET_DISCOVERY] = 0;
    upgrade_detection_screen_init();
    EXPECT_TRUE(radios().empty());
    MainWindow.milestonecomplete[OM_UPGRADE_TARGET_DISCOVERY] = 1;
    // The screen is not called again: it has to notice the milestone by itself from the main loop.
    // The limit is five seconds in microseconds, checked between iterations.
    const gint64 give_up = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while (radios().empty() && g_get_monotonic_time() < give_up)
        g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(radios().size(), 4U);
}

TEST_F(UpgradeScreen, RefusedCheckWithdrawsTheChoice)
{
    machine = two_disks;
    upgrade_detection_screen_init();
    const auto found = radios();
    ASSERT_EQ(found.size(), 4U);
    // Upgrades are not offered: the orchestrator refuses every environment.
    validate_upgrade_target();
    ASSERT_EQ(dialogs.size(), 1U);
    EXPECT_EQ(dialogs[0], "Upgrade target validation failed");
    EXPECT_FALSE(gtk_widget_is_sensitive(found[0]));
    EXPECT_EQ(reason_of(found[0]), "Upgrade target validation error.");
    // Two could be upgraded before and the refused one no longer counts, so 2 becomes 1.
    EXPECT_EQ(upgrade_state().upgradeablesfound, 1);
    EXPECT_TRUE(active(found[3])) << "the next environment that can be upgraded is chosen";
    EXPECT_EQ(next_clicks, 0);
}

} // namespace

// The orchestrator's record calls, answered from the machine described above.
disk_info* om_get_disk_info(om_handle, int* total)
{
    disk_info* list = nullptr;
    // The tail points at the link to fill next, at first the list itself and then the last
    // record's next, so the names keep their order and a machine without disks gives null.
    disk_info** tail = &list;
    for (std::size_t index = 0; index < machine.disks.size(); ++index) {
        *tail = disk_record(machine.disks[index], index == 0 ? OM_DISK_TYPE_ATA : OM_DISK_TYPE_SCSI,
                            index == 0);
        tail = &(*tail)->next;
    }
    *total = machine.reported;
    return list;
}

// A disk without environments gives a null list and a count of 0. With two_disks, c0t1d0 gives the
// records for slices 0 and 4 and a count of 2.
upgrade_info* om_get_upgrade_targets_by_disk(om_handle, const char* disk_name, uint16_t* count)
{
    upgrade_info* list = nullptr;
    upgrade_info** tail = &list;
    uint16_t copies = 0;
    for (const auto& environment : machine.environments) {
        if (std::strcmp(environment.disk, disk_name) != 0)
            continue;
        *tail = environment_record(environment);
        tail = &(*tail)->next;
        ++copies;
    }
    *count = copies;
    return list;
}

// The frame's dialog and Next, which this program has no main window for.
gint desk_wizard_prompt_dialog(gboolean, gboolean, gboolean, GtkMessageType, const gchar* primary,
                               const gchar*)
{
    // The title alone is kept, which is what the tests compare.
    dialogs.emplace_back(primary);
    return 0;
}

void on_nextbutton_clicked(GtkWidget*, gpointer)
{
    ++next_clicks;
}

int main(int argc, char** argv)
{
    // GTK must be ready before SetUp makes the first widget. This call and the next take their own
    // options out of argv.
    gtk_init(&argc, &argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
