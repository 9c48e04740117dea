// The installing screen: the user's choices go to the orchestrator, and slides, a message and a
// progress bar show how far it got until the failed or the finished screen takes over.

#include "installing/installing_screen.h"

#include "frame/background.h"
#include "frame/help_dialog.h"
#include "frame/main_window.h"
#include "frame/named_widgets.h"
#include "frame/navigation.h"
#include "frame/precondition.h"
#include "frame/screen_tree.h"
#include "frame/screens.h"
#include "frame/wrappers.h"
#include "installing/install_list.h"
#include "installing/progress.h"
#include "language/language_strings.h"

#include <gdk/gdkkeysyms.h>

#include <clocale>

namespace {

using velmora::installing::ProgressState;
using velmora::installing::text_of;

// Slides are advanced from the poll as well, so an automatic change comes at the first poll after
// the 60 seconds are up, not exactly on time.
constexpr guint poll_period_ms = 2000;
constexpr double slide_seconds = 60.0;
constexpr const char* slides_folder = DESKWIZARD_DATA_DIR "installmessages";
constexpr const char* preparing = "Preparing for Velmora installation";

// Binds references to the global records once, on the first call, which may come from an
// orchestrator thread or from the poll; the static's initialisation is thread-safe. The referenced
// members must stay in place, so the screen resets their contents instead of replacing them.
ProgressState& progress()
{
    static ProgressState state{
        MainWindow.currentmilestone,       MainWindow.overallpercentage,
        MainWindow.milestonepercentage,    MainWindow.milestonecomplete,
        InstallationProfile.installfailed, MainWindow.installing.installationmessage,
        MainWindow.installing.progresslock};
    return state;
}

// Shared by the clearing in installation_window_init and the fetching in
// installation_window_load_widgets, so both cover the same members. A widget without a row here is
// neither cleared nor fetched.
const NamedWidgets<InstallingScreen, 7> screen_widgets{{
    {&InstallingScreen::installationwindowtable, "installationwindowtable"},
    {&InstallingScreen::installationframe, "installationframe"},
    {&InstallingScreen::installationalignment, "installationalignment"},
    {&InstallingScreen::installationeventbox, "installationeventbox"},
    {&InstallingScreen::installationimage, "installationimage"},
    {&InstallingScreen::installationinfolabel, "installationinfolabel"},
    {&InstallingScreen::installationprogressbar, "installationprogressbar"},
}};

// Does nothing without a file or without an image widget. Both happen when no slides were found,
// which lets the key handler and the poll call this unconditionally.
void show_slide(const std::optional<std::string>& file)
{
    if (file && MainWindow.installing.installationimage != nullptr)
        gtk_image_set_from_file(GTK_IMAGE(MainWindow.installing.installationimage), file->c_str());
}

void restart_slide_timer()
{
    auto& screen = MainWindow.installing;
    if (screen.slidetimer == nullptr)
        screen.slidetimer = g_timer_new();
    // Starting a running GTimer resets its start time, so an existing timer begins again from
    // zero.
    g_timer_start(screen.slidetimer);
}

// A slide chosen by key stays its full minute.
void keep_slide()
{
    if (MainWindow.installing.slidetimer != nullptr)
        g_timer_start(MainWindow.installing.slidetimer);
}

void stop_slide_timer()
{
    auto& screen = MainWindow.installing;
    if (screen.slidetimer != nullptr)
        g_timer_destroy(screen.slidetimer);
    // Cleared so that keep_slide and the poll, which test for null, cannot use the destroyed
    // timer.
    screen.slidetimer = nullptr;
}

void load_slides()
{
    auto& slides = MainWindow.installing.slideshow;
    // Emptied first, so a failed path lookup leaves no slides from an earlier load.
    slides.reset({});
    // A null locale argument makes setlocale report the current message locale without changing
    // it; the folder is chosen by that locale.
    gchar* folder =
        help_generate_file_path(slides_folder, setlocale(LC_MESSAGES, nullptr), nullptr);
    if (!precondition(folder != nullptr, "installation_get_install_files", "image_path"))
        return;
    slides.reset(velmora::installing::slide_files(folder));
    // Freed after slide_files has built its own std::string from it.
    g_free(folder);
}

void set_fraction(double fraction)
{
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(MainWindow.installing.installationprogressbar),
                                  fraction);
}

// The current milestone's own percentage, for example 40 giving 0.4. The range check comes before
// the index because the stored milestone may be any number a report carried; outside the table the
// bar starts at 0.
double fraction_so_far()
{
    const int32_t milestone = MainWindow.currentmilestone;
    if (milestone < 0 || static_cast<size_t>(milestone) >= wizard_milestone_count)
        return 0;
    return MainWindow.milestonepercentage[milestone] / 100.0;
}

std::optional<std::string> chosen_locales()
{
    // Starts as null so that text_of yields none and g_free does nothing if no text is produced.
    // The copy is taken before the buffer is freed.
    gchar* text = nullptr;
    construct_locale_string(&text, FALSE, ' ');
    auto line = text_of(text);
    g_free(text);
    return line;
}

// Gathers the texts into copies, so the list built from them does not depend on the profile
// staying unchanged. The zone and the default locale are pointers that may be null, and are tested
// before their names are read.
velmora::installing::InstallChoices profile_choices()
{
    const auto& profile = InstallationProfile;
    locale_info* locale = profile.defaultlocale;
    return {
        .dummy_install = installation_get_dummy_install() == 1,
        .disk_name = text_of(profile.diskname),
        .root_password = profile.rootpassword,
        .user_name = profile.username,
        .user_password = profile.userpassword,
        .login_name = profile.loginname,
        .host_name = profile.hostname,
        .timezone = profile.zone != nullptr ? text_of(profile.zone->name) : std::nullopt,
        .default_locale =
            locale != nullptr ? text_of(orchestrator_om_locale_get_name(locale)) : std::nullopt,
        .locales_list = chosen_locales(),
    };
}

// The failed screen comes at once; the poll that runs already sees the flag too.
void start_failed()
{
    InstallationProfile.installfailed = 1;
    on_nextbutton_clicked(MainWindow.nextbutton, nullptr);
}

// Leaves the screen by the same handler as the Next button. The timer goes first, so no slide
// timing outlives the screen's use.
void move_on()
{
    stop_slide_timer();
    on_nextbutton_clicked(MainWindow.nextbutton, nullptr);
}

} // namespace

// Puts the widget pointers, slides, message and timer into a known empty state; the widgets are
// fetched later by installation_window_load_widgets.
void installation_window_init()
{
    bind_screen_tree(MainWindow.installationwindowxml, "Failed to access Install Progress Window.");
    auto& screen = MainWindow.installing;
    clear_widgets(screen, screen_widgets);
    screen.slideshow.reset({});
    screen.installationmessage.reset();
    screen.slidetimer = nullptr;
}

void installation_window_load_widgets()
{
    fetch_widgets(MainWindow.installationwindowxml, MainWindow.installing, screen_widgets);
    load_slides();
}

void installation_window_set_contents()
{
    auto& screen = MainWindow.installing;
    paint_white(screen.installationprogressbar);
    paint_white(screen.installationeventbox);
    InstallationProfile.installfailed = 0;

    // Needs the slides and widgets already loaded. With no slides the image widget is destroyed
    // and its pointer cleared, which turns later show_slide calls into no-ops.
    if (screen.slideshow.empty()) {
        if (screen.installationimage != nullptr)
            gtk_widget_destroy(screen.installationimage);
        screen.installationimage = nullptr;
    } else {
        show_slide(screen.slideshow.first());
        // The arrow keys page through the slides; they reach the slide only when it has focus.
        gtk_widget_grab_focus(screen.installationeventbox);
    }
    {
        // The message is shared with the orchestrator's threads. The block ends the lock before
        // the GTK calls that follow.
        const std::lock_guard hold{screen.progresslock};
        screen.installationmessage = preparing;
    }
    gtk_label_set_text(GTK_LABEL(screen.installationinfolabel), preparing);
    set_fraction(fraction_so_far());
    // The poll repeats until installation_next_step returns FALSE, which removes the timeout.
    g_timeout_add(poll_period_ms, installation_next_step, nullptr);
    restart_slide_timer();
}

// Collects the choices, builds and logs the list, then hands it over together with the progress
// callback. A list that cannot be built and a call that returns -1 both lead to the failed screen;
// later failures arrive as progress reports and are noticed by the poll.
void installation_window_start_install()
{
    InstallationProfile.installfailed = 0;
    auto list = velmora::installing::make_install_list(profile_choices());
    if (!list) {
        start_failed();
        return;
    }
    velmora::installing::dump_install_list(list->view());
    // The orchestrator reads the list during the call and copies what its threads keep: the
    // list is ours to free when the call returns.
    if (orchestrator_om_perform_install(list->get(), installation_update_progress) == -1) {
        g_warning("om_perform_install failed %d\n", static_cast<int16_t>(om_get_error()));
        start_failed();
    }
}

// Runs on the orchestrator's threads, so it records the report and leaves all drawing to the poll
// on the main loop.
void installation_update_progress(callback_info* cb_data, uintptr_t /*unused*/)
{
    velmora::installing::record_progress(progress(), cb_data);
}

// Works from one snapshot, so the message, bar and flags belong together. Failure is tested before
// completion and wins if both are set. Either one moves on and returns FALSE to end the polling.
gboolean installation_next_step(gpointer /*data*/)
{
    auto& screen = MainWindow.installing;
    const auto seen = velmora::installing::read_progress(progress());
    if (seen.failed) {
        g_warning("Installation Failed\n");
        move_on();
        return FALSE;
    }
    if (screen.slidetimer != nullptr &&
        g_timer_elapsed(screen.slidetimer, nullptr) >= slide_seconds) {
        installation_next_file();
        // Restarts the minute for the new slide; otherwise the elapsed time would stay above the
        // limit and every poll would change the slide.
        keep_slide();
    }
    if (seen.finished) {
        InstallationProfile.installfailed = 0;
        move_on();
        return FALSE;
    }
    gtk_label_set_text(GTK_LABEL(screen.installationinfolabel), seen.message.c_str());
    set_fraction(seen.fraction);
    return TRUE;
}

void installation_next_file()
{
    show_slide(MainWindow.installing.slideshow.next());
}

gint installation_get_dummy_install()
{
    return velmora::installing::dummy_install_requested();
}

gboolean installation_file_enter(GtkWidget* /*widget*/, GdkEventCrossing* /*event*/,
                                 gpointer /*data*/)
{
    return FALSE;
}

gboolean installation_file_leave(GtkWidget* /*widget*/, GdkEventCrossing* /*event*/,
                                 gpointer /*data*/)
{
    return FALSE;
}

// Left and Right page backwards and forwards, wrapping at the ends, and restart the slide's
// minute. Returning FALSE lets other handlers see the event too.
gboolean installation_file_key_release(GtkWidget* /*widget*/, GdkEventKey* event, gpointer /*data*/)
{
    switch (event->keyval) {
    case GDK_Left:
        show_slide(MainWindow.installing.slideshow.previous());
        keep_slide();
        break;
    case GDK_Right:
        installation_next_file();
        keep_slide();
        break;
    default:
        break;
    }
    return FALSE;
}
