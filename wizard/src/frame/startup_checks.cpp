// Who may run the wizard, what it is asked to do, and when it may begin.

#include "main_window.h"
#include "prompt_dialog.h"
#include "startup.h"
#include "startup_steps.h"

#include <glib/gi18n.h>
#include <gtk/gtk.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int refused_status = 255;

struct {
    volatile sig_atomic_t waitforsignal = 0;
    gboolean wait_option = FALSE;
    gchar** remaining = nullptr;
    sigset_t unblocked{}; // the signal mask the wizard was started with
} startup;

void catch_sigusr(int /*signal*/)
{
    startup.waitforsignal = 0;
}

} // namespace

void bind_message_domain()
{
    bindtextdomain("deskwizard", "/usr/share/locale");
    bind_textdomain_codeset("deskwizard", "UTF-8");
    textdomain("deskwizard");
    std::setlocale(LC_ALL, "");
}

void parse_options(int* argc, char*** argv)
{
    const GOptionEntry entries[] = {
        {"wait-for-sigusr1", 'w', 0, G_OPTION_ARG_NONE, &startup.wait_option,
         N_("Wait to receive the SIGUSR1 signal before showing the GUI."), nullptr},
        {G_OPTION_REMAINING, 0, 0, G_OPTION_ARG_STRING_ARRAY, &startup.remaining,
         N_("Special option that collects any remaining arguments for us"), nullptr},
        {},
    };
    GOptionContext* context = g_option_context_new("installer-app");
    g_option_context_add_main_entries(context, entries, "deskwizard");
    // gtk_init took GTK's own options already. A mistyped option does not keep the installer from
    // starting.
    (void)g_option_context_parse(context, argc, argv, nullptr);
    g_option_context_free(context);
    startup.waitforsignal = startup.wait_option ? 1 : 0;
}

void refuse_unless_root()
{
    if (getuid() == 0)
        return;
    g_warning("%s", _("The Velmora installer must be run as root. Quitting."));
    std::exit(refused_status);
}

void refuse_second_instance()
{
    if (om_process_running() == OM_PROCESS_NONE_RUNNING)
        return;
    const char* reason =
        _("Only one instance of this Installer is allowed. Another instance is already running.");
    desk_wizard_prompt_dialog(FALSE, FALSE, FALSE, GTK_MESSAGE_ERROR,
                              _("Installer Startup Terminated"), reason);
    g_warning("%s", reason);
    std::exit(refused_status);
}

void start_target_discovery()
{
    g_strfreev(startup.remaining);
    startup.remaining = nullptr;
    omhandle = om_initiate_target_discovery(target_discovery_callback);
    if (omhandle == -1) {
        g_critical("%s", _("Target Discovery failed to start\n"));
        std::exit(refused_status);
    }
}

void hold_start_signal()
{
    // Every thread that GTK and discovery start inherits the block, so that the signal can only
    // reach the thread that waits for it; one sent before the wait stays pending until then.
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, &startup.unblocked);
}

void wait_for_start_signal()
{
    struct sigaction action = {};
    action.sa_handler = catch_sigusr;
    sigemptyset(&action.sa_mask);
    // A later signal must not cut short a read or a wait of the running wizard.
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
    // SIGUSR1 stays blocked between the test of the flag and the wait, so that a signal sent
    // in between ends the wait instead of being missed.
    sigset_t waiting = startup.unblocked;
    sigdelset(&waiting, SIGUSR1);
    while (startup.waitforsignal == 1)
        sigsuspend(&waiting);
    pthread_sigmask(SIG_SETMASK, &startup.unblocked, nullptr);
}
