// Checking the chosen environment before an upgrade: the orchestrator's answer, its free-space
// check with a pulsing bar, and an environment that fails taken out of the choice. Nothing calls
// this while the wizard offers only an initial installation.

#include "upgrade/upgrade_screen.h"

#include "frame/main_window.h"
#include "frame/navigation.h"
#include "frame/precondition.h"
#include "frame/prompt_dialog.h"
#include "frame/wrappers.h"
#include "upgrade/disk_button.h"
#include "upgrade/upgrade_rules.h"
#include "upgrade/upgrade_state.h"

#include <glib/gi18n.h>

using namespace velmora::upgrade;

namespace {

// The orchestrator's callback only stores a verdict; this poll is what carries it over to the
// widgets.
constexpr guint check_poll_ms = 100;
constexpr int check_passed = 1;
constexpr int check_failed = -1;
constexpr int16_t percent_done = 100;
constexpr int16_t percent_failed = -1;

// Owns the disk and instance records of the current choice for one scope. The destructor frees
// both, so no pointer taken from here may be kept afterwards, and copying is deleted because two
// owners would free the same records twice.
struct Chosen {
    disk_info* disk = nullptr;
    upgrade_info* instance = nullptr;

    Chosen() { disk_button_get_upgrade_info(&disk, &instance); }
    ~Chosen()
    {
        om_free_upgrade_targets(omhandle, instance);
        om_free_disk_info(omhandle, disk);
    }
    Chosen(const Chosen&) = delete;
    Chosen& operator=(const Chosen&) = delete;
};

void show_error(const char* primary, const char* secondary)
{
    desk_wizard_prompt_dialog(FALSE, FALSE, FALSE, GTK_MESSAGE_ERROR, primary, secondary);
}

// The environment failed: it can no longer be chosen, and another one becomes the choice.
void withdraw(upgrade_info* instance, const char* reason)
{
    // The lookup compares contents, so the radio is found even though the record passed in is not
    // the one attached to it.
    if (GtkWidget* radio = upgrade_get_radiobutton_from_info(instance))
        disk_button_disable_radio_button(radio, reason);
    auto& state = upgrade_state();
    // The count also drives upgradeable_instance_found. Going from 2 to 1 picks a new default;
    // going from 1 to 0 leaves nothing to pick.
    state.upgradeablesfound -= 1;
    if (state.upgradeablesfound > 0)
        upgrade_choose_default_button();
}

// The caller still owns the instance and must keep it alive until this returns, since withdraw
// reads it after the dialog call.
void check_refused(upgrade_info* instance)
{
    g_warning("Upgrade target validation returned with error %d", om_get_error());
    show_error(_("Upgrade target validation failed"),
               _("The installer encountered an internal error validating the selected Velmora "
                 "environment. It can not be upgraded."));
    // 0 is neither passed nor failed, so a monitor that reads it only pulses the bar.
    upgrade_state().upgradecheckstatus = 0;
    withdraw(instance, _("Upgrade target validation error."));
}

void check_passed_now()
{
    auto& state = upgrade_state();
    // The choice is fetched again because the Chosen in validate_upgrade_target was destroyed when
    // that function returned, before any poll could run.
    const Chosen chosen;
    // The mark is what is_target_validated reads. It is set before the Next handler is called
    // below, so a query made during that call already sees it.
    if (GtkWidget* radio = upgrade_get_radiobutton_from_info(chosen.instance))
        g_object_set_data(G_OBJECT(radio), "validated", GINT_TO_POINTER(1));
    gtk_widget_hide(state.upgrade_space_win);
    on_nextbutton_clicked(MainWindow.nextbutton, nullptr);
}

void check_failed_now()
{
    gtk_widget_hide(upgrade_state().upgrade_space_win);
    show_error(_("Free space checking failed"),
               _("There is insufficient free space to upgrade the selected Velmora environment."));
    const Chosen chosen;
    withdraw(chosen.instance, _("Insufficient free space."));
}

// Passing null for %s is undefined, and the callback's message is not assumed to be set.
const char* text_or_empty(const char* text)
{
    return text ? text : "";
}

} // namespace

// Starts the check and returns without its result. From there upgrade_validation_cb stores the
// verdict in upgradecheckstatus, and upgrade_validation_monitor reads it every 100 ms and finishes
// with check_passed_now or check_failed_now.
void validate_upgrade_target()
{
    const Chosen chosen;
    if (!chosen.instance ||
        !orchestrator_om_is_upgrade_target_valid(chosen.instance, upgrade_validation_cb)) {
        check_refused(chosen.instance);
        return;
    }
    gtk_widget_show(upgrade_state().upgrade_space_win);
    g_timeout_add(check_poll_ms, upgrade_validation_monitor, nullptr);
}

// Runs on the orchestrator's thread, so it touches no widget: its only effect besides logging is
// the store to the atomic status.
void upgrade_validation_cb(callback_info* info, uintptr_t)
{
    if (!PRECONDITION_PRESENT(info))
        return;
    g_message("upgrade check: milestones %d, current milestone %d, callback type %d, %d%%",
              info->milestones, info->curr_milestone, info->callback_type, info->percentage_done);
    if (info->curr_milestone != OM_UPGRADE_CHECK) {
        g_warning("Invalid update curr_milestone : %d : %s\n", info->curr_milestone,
                  text_or_empty(info->message));
        return;
    }
    // Only the two end values change the status. A report of 40, for instance, leaves it as it
    // was, and the monitor goes on pulsing.
    if (info->percentage_done == percent_done) {
        upgrade_state().upgradecheckstatus = check_passed;
    } else if (info->percentage_done == percent_failed) {
        upgrade_state().upgradecheckstatus = check_failed;
        g_warning("Upgrade validation check failed: %s", text_or_empty(info->message));
    }
}

// Runs from the main loop, where widgets may be used. FALSE removes the timeout, so a verdict is
// acted on once per check; TRUE asks for another tick.
gboolean upgrade_validation_monitor(gpointer)
{
    switch (upgrade_state().upgradecheckstatus.load()) {
    case check_passed:
        check_passed_now();
        return FALSE;
    case check_failed:
        check_failed_now();
        return FALSE;
    default:
        gtk_progress_bar_pulse(GTK_PROGRESS_BAR(upgrade_state().pbar));
        return TRUE;
    }
}

// Finds the radio whose attached record names the same environment, by same_instance and not by
// pointer. The widget is returned without a new reference, and null means no instance was given or
// none matched.
GtkWidget* upgrade_get_radiobutton_from_info(upgrade_info* instance)
{
    if (!instance)
        return nullptr;
    for (GList* radio = disk_button_get_radio_buttons(nullptr); radio; radio = radio->next) {
        auto* own =
            static_cast<upgrade_info*>(g_object_get_data(G_OBJECT(radio->data), "upgrade_info"));
        if (own && same_instance(*own, *instance))
            return GTK_WIDGET(radio->data);
    }
    return nullptr;
}

gboolean is_target_validated(upgrade_info* instance)
{
    GtkWidget* radio = upgrade_get_radiobutton_from_info(instance);
    // A radio that was never marked has null data, which converts to 0 and so counts as not
    // validated.
    return radio && GPOINTER_TO_INT(g_object_get_data(G_OBJECT(radio), "validated")) == 1;
}

gboolean is_selected_target_validated()
{
    const Chosen chosen;
    return is_target_validated(chosen.instance);
}

// Copies the current choice into the installation profile. Unlike Chosen, the profile keeps the
// two records, which stay allocated until the next call here replaces them.
void get_upgrade_info()
{
    auto& profile = InstallationProfile;
    // The old records are freed first, because the call below overwrites the only pointers the
    // profile has to them.
    om_free_upgrade_targets(omhandle, profile.upgradetarget);
    om_free_disk_info(omhandle, profile.upgradedisk);
    disk_button_get_upgrade_info(&profile.upgradedisk, &profile.upgradetarget);

    // Takes over a glib string: the text is copied, the original freed, and null becomes an empty
    // optional rather than an empty string.
    auto keep = [](gchar* text) {
        std::optional<std::string> kept;
        if (text)
            kept = text;
        g_free(text);
        return kept;
    };
    profile.slicename =
        keep(orchestrator_om_upgrade_instance_construct_slicename(profile.upgradetarget));
    profile.disktype = keep(orchestrator_om_get_disk_type(profile.upgradedisk));
    profile.disksize = orchestrator_om_get_disk_sizegb(profile.upgradedisk);
    // This name is only borrowed, so it is duplicated before keep, which frees whatever it is
    // given.
    const gchar* release = orchestrator_om_upgrade_instance_get_release_name(profile.upgradetarget);
    profile.releasename = keep(release ? g_strdup(release) : nullptr);
}
