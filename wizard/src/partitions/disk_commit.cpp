// Next on the disk screen: validation with its dialogs, then the profile and the commit.
#include "disk/disk_screen_state.h"
#include "frame/main_window.h"
#include "frame/prompt_dialog.h"
#include "frame/screens.h"
#include "frame/wrappers.h"
#include "partitions/partition_rows.h"
#include "partitions/rules/debug_dumps.h"
#include "partitions/rules/leave_screen.h"

#include <glib/gi18n.h>

using namespace velmora::partitions;

namespace {

// The selected disk's tables, once its first selection has made them.
DiskTables* active_tables()
{
    // Null also when tables exist but hold no original one, so one null check covers both cases.
    DiskTables* tables = active_disk_tables();
    return tables && tables->original ? tables : nullptr;
}

InstallSizes install_sizes()
{
    InstallSizes sizes;
    sizes.minimum_mib = orchestrator_om_get_mininstall_sizemb();
    sizes.minimum_gb = orchestrator_om_get_mininstall_sizegb(FALSE);
    sizes.recommended_mib = orchestrator_om_get_recommended_sizemb();
    sizes.recommended_gb = orchestrator_om_get_recommended_sizegb();
    return sizes;
}

// The refusal carries untranslated texts; they are translated here, when the dialog is shown.
void show_error(const Refusal& refusal)
{
    desk_wizard_prompt_dialog(FALSE, FALSE, FALSE, GTK_MESSAGE_ERROR, _(refusal.primary),
                              _(refusal.secondary));
}

// Only the answer 1 counts as consent; any other result of the dialog is a no.
bool ask(const Refusal& refusal)
{
    return desk_wizard_prompt_dialog(TRUE, FALSE, FALSE, GTK_MESSAGE_WARNING, _(refusal.primary),
                                     _(refusal.secondary)) == 1;
}

void orchestrator_error(std::uint16_t code)
{
    // A code without a name gets the general text, so shown is never null.
    const char* name = layout_error_name(code);
    const char* shown = name ? name : _("An unknown internal error (Orchestrator) occurred.");
    g_warning("\tReason: %s", shown);
    // The user can resolve this case with fdisk, so it gets advice in place of the internal-error
    // text.
    if (is_unsupported_config(code)) {
        desk_wizard_prompt_dialog(
            FALSE, FALSE, FALSE, GTK_MESSAGE_ERROR, _("Unsupported partitioning configuration."),
            _("Velmora does not support changing the partition type when two or more of that type "
              "exist on the disk. Please Quit the installer, run fdisk in the terminal window to "
              "create the Brenvik partition, then restart the installer."));
        return;
    }
    // The message is allocated here and has to outlive the dialog call; it is freed straight
    // after.
    gchar* secondary = g_strdup_printf(
        _("Error code: %s\nThis is an unexpected, internal error. It is not safe to continue with "
          "installation of this system and you should quit the installation process now."),
        shown);
    desk_wizard_prompt_dialog(FALSE, FALSE, FALSE, GTK_MESSAGE_ERROR,
                              _("Internal partitioning error."), secondary);
    g_free(secondary);
}

// The rules reach the screen through these four callbacks, so validation and commit can report and
// ask without knowing a widget.
ScreenDialogs dialogs()
{
    ScreenDialogs answers;
    answers.error = show_error;
    answers.question = ask;
    answers.orchestrator_error = orchestrator_error;
    answers.review = [] { installationdisk_screen_set_default_focus(TRUE); };
    return answers;
}

} // namespace

gboolean installationdisk_validate()
{
    return validate_disk_screen(active_tables(), install_sizes(), dialogs()) ? TRUE : FALSE;
}

// The profile is filled before the commit, so when the commit fails and FALSE is returned, the
// profile already describes this disk.
gboolean installation_disk_store_data()
{
    DiskTables* tables = active_tables();
    if (!tables || !tables->proposed()) {
        g_critical("Failed to set proposed partitioning layout");
        orchestrator_error(OM_NO_DISKS_FOUND);
        return FALSE;
    }
    disk_info* disk = const_cast<disk_info*>(tables->disk);
    InstallationProfile.diskname = disk->disk_name;
    // The type is an allocated string, or null, which is stored as an empty one.
    gchar* type = orchestrator_om_get_disk_type(disk);
    InstallationProfile.disktype = type ? type : "";
    g_free(type);
    InstallationProfile.disksize = orchestrator_om_get_disk_sizegb(disk);
    // Without a size the profile keeps the install size it had.
    if (const auto size = install_size_gb(*tables->proposed()))
        InstallationProfile.installsize = *size;
    return commit_proposed(*tables, dialogs()) ? TRUE : FALSE;
}
