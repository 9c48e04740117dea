/*
 * Drives the wizard's navigation by calling the button handlers directly, with the fake screens
 * behind them and the real main window loaded from the glade file. A test sets InstallCurrScreen
 * to its starting point, clicks, and then checks the new screen, the widgets, the recorded calls
 * or the log. The window and MainWindow are shared by the tests in a process, so the state of
 * buttons and labels carries over from one to the next.
 */
#include "fake_screens.h"
#include "gtk_session.h"
#include "log_capture.h"

#include "frame/main_window.h"
#include "frame/navigation.h"
#include "frame/screen_change.h"
#include "frame/startup_steps.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using testing::Contains;
using testing::ElementsAre;

namespace {

namespace screen = wizard_screen;

class Navigation : public testing::Test {
protected:
    void SetUp() override
    {
        require_gtk();
        // The trees are loaded once per process. The widgets must be fetched from the tree before
        // any test touches them, and the titles built before a screen change shows them.
        if (!MainWindow.mainwindowxml) {
            MainWindow.mainwindowxml =
                glade_xml_new(DESKWIZARD_SHARE "/deskwizard.glade", "mainwindow", nullptr);
            MainWindow.helpwindowxml =
                glade_xml_new(DESKWIZARD_SHARE "/deskwizard.glade", "helpdialog", nullptr);
            ASSERT_NE(MainWindow.mainwindowxml, nullptr);
            fetch_main_window_widgets();
            build_screen_titles();
        }
        // Only the fakes and the failure flag are reset for each test; the widgets and
        // InstallCurrScreen keep their last state.
        fake_screens = FakeScreens{};
        InstallationProfile.installfailed = 0;
    }

    static std::string title() { return label(MainWindow.screentitlelabel); }
    // Gives the words alone, whereas markup() below returns the label's source with its span tags,
    // which is where the stage colours can be checked.
    static std::string label(GtkWidget* widget) { return gtk_label_get_text(GTK_LABEL(widget)); }
    static std::string markup(GtkWidget* widget) { return gtk_label_get_label(GTK_LABEL(widget)); }
    // Reads the widget's own visible flag, which does not depend on its parents, so it works while
    // the main window itself is not shown.
    static bool visible(GtkWidget* widget) { return gtk_widget_get_visible(widget); }
    static void next() { on_nextbutton_clicked(MainWindow.nextbutton, nullptr); }
    static void back() { on_backbutton_clicked(MainWindow.backbutton, nullptr); }
};

TEST_F(Navigation, AFailedDiskCommitKeepsTheUserOnTheDiskScreen)
{
    InstallCurrScreen = screen::disk;
    // Validation still passes, so this refusal comes from the commit, the later of the two checks.
    fake_screens.disk_committed = false;
    next();
    EXPECT_EQ(InstallCurrScreen, screen::disk);
    EXPECT_FALSE(fake_screens.called("datetimezone_screen_set_default_focus"));

    // A second click from the same screen must succeed, showing that the failed commit left the
    // user free to try again.
    fake_screens.disk_committed = true;
    next();
    EXPECT_EQ(InstallCurrScreen, screen::timezone);
    EXPECT_EQ(title(), "Time Zone, Date and Time");
    EXPECT_EQ(markup(MainWindow.timezonelabel),
              "<span font_desc=\"Bold\" foreground=\"#587993\">Time Zone</span>");
    // The stage just left must fall back to the inactive colour, in the same step that marks the
    // new one.
    EXPECT_EQ(markup(MainWindow.disklabel),
              "<span font_desc=\"Bold\" foreground=\"#595A5E\">Disk</span>");
    EXPECT_FALSE(visible(MainWindow.screentitlesublabel2));
}

TEST_F(Navigation, ARefusingScreenKeepsTheUserAndStoresNothing)
{
    struct Case {
        uint32_t screen;
        // A pointer to the flag that makes this case's screen refuse, so one loop can serve
        // different screens.
        bool FakeScreens::*refusal;
        const char* not_called;
    };
    for (const Case& c :
         {Case{screen::disk, &FakeScreens::disk_valid, "installation_disk_store_data"},
          Case{screen::timezone, &FakeScreens::zone_chosen, "datetimezone_set_system_clock"}}) {
        // Calls pile up otherwise, and a name recorded in one case could spoil the check of the
        // next.
        fake_screens = FakeScreens{};
        fake_screens.*c.refusal = false;
        InstallCurrScreen = c.screen;
        next();
        EXPECT_EQ(InstallCurrScreen, c.screen);
        // The step after the refused check must not have run: with disk_valid false the profile is
        // not filled, and with zone_chosen false the system clock is left alone.
        EXPECT_FALSE(fake_screens.called(c.not_called)) << c.not_called;
    }
}

TEST_F(Navigation, WelcomeToDiskAndBack)
{
    InstallCurrScreen = screen::welcome;
    next();
    EXPECT_EQ(InstallCurrScreen, screen::disk);
    EXPECT_EQ(label(MainWindow.screentitlesublabel1), "Where should Velmora be installed?");
    // The second subtitle is shown on the disk screen and hidden elsewhere.
    EXPECT_TRUE(visible(MainWindow.screentitlesublabel2));
    EXPECT_TRUE(gtk_widget_get_sensitive(MainWindow.backbutton));
    EXPECT_THAT(fake_screens.calls, Contains("installationdisk_screen_set_default_focus"));

    back();
    EXPECT_EQ(InstallCurrScreen, screen::welcome);
    EXPECT_EQ(title(), "Welcome");
    // Welcome is the first screen, so Back is visible there at most as an insensitive button.
    EXPECT_FALSE(gtk_widget_get_sensitive(MainWindow.backbutton));
    EXPECT_TRUE(fake_screens.called("welcome_screen_set_default_focus"));
}

TEST_F(Navigation, TheReviewOffersInstallAndBackOffersNextAgain)
{
    InstallCurrScreen = screen::users;
    next();
    EXPECT_EQ(InstallCurrScreen, screen::review);
    // Install takes the place of Next on the review screen, and going back must swap them again.
    EXPECT_TRUE(visible(MainWindow.installbutton));
    EXPECT_FALSE(visible(MainWindow.nextbutton));
    // The review screen marks the shared stage label's own text.
    EXPECT_EQ(markup(MainWindow.installationlabel),
              "<span font_desc=\"Bold\" foreground=\"#587993\">Installation</span>");

    back();
    EXPECT_EQ(InstallCurrScreen, screen::users);
    EXPECT_FALSE(visible(MainWindow.installbutton));
    EXPECT_TRUE(visible(MainWindow.nextbutton));
    // The label is shared with the installing and failed stages, so going back has to unmark it
    // explicitly.
    EXPECT_EQ(markup(MainWindow.installationlabel),
              "<span font_desc=\"Bold\" foreground=\"#595A5E\">Installation</span>");
    EXPECT_EQ(title(), "Users");
}

TEST_F(Navigation, InstallNeedsTheLicenceConsent)
{
    InstallCurrScreen = screen::review;
    fake_screens.licence_agreed = false;
    LogCapture log;
    // Refused consent leaves the screen unchanged and logs exactly one warning.
    on_installbutton_clicked(MainWindow.installbutton, nullptr);
    EXPECT_EQ(InstallCurrScreen, screen::review);
    EXPECT_THAT(log.texts(G_LOG_LEVEL_WARNING), ElementsAre("Must agree to license...\n"));

    fake_screens.licence_agreed = true;
    on_installbutton_clicked(MainWindow.installbutton, nullptr);
    EXPECT_EQ(InstallCurrScreen, screen::installing);
    EXPECT_TRUE(fake_screens.called("installation_window_start_install"));
    // Once the installation runs, there is no way out through Quit and no way back.
    EXPECT_FALSE(gtk_widget_get_sensitive(MainWindow.quitbutton));
    EXPECT_FALSE(visible(MainWindow.backbutton));
}

TEST_F(Navigation, TheInstallationEndsOnTheFailedOrTheFinishedScreen)
{
    InstallCurrScreen = screen::installing;
    // The flag decides where Next leads from the installing screen: 1 to the failed screen, 0 to
    // the finished one.
    InstallationProfile.installfailed = 1;
    next();
    EXPECT_EQ(InstallCurrScreen, screen::failed);
    EXPECT_EQ(title(), "Installation Failed");
    // Quit, insensitive during the installation, must be usable again after a failure.
    EXPECT_TRUE(gtk_widget_get_sensitive(MainWindow.quitbutton));

    // The installing screen's poll may advance once more after a failed start.
    LogCapture log;
    // The extra advance must neither move on to the finished screen nor pass unnoticed: it stays
    // and warns once.
    next();
    EXPECT_EQ(InstallCurrScreen, screen::failed);
    EXPECT_THAT(log.texts(G_LOG_LEVEL_WARNING),
                ElementsAre("Next button should not be available after failure\n"));

    // Starts over from the installing screen, now for the successful end.
    InstallCurrScreen = screen::installing;
    InstallationProfile.installfailed = 0;
    next();
    EXPECT_EQ(InstallCurrScreen, screen::finished);
    EXPECT_TRUE(visible(MainWindow.rebootbutton));
    EXPECT_FALSE(visible(MainWindow.installbutton));
}

TEST_F(Navigation, BackAndQuitRefuseDuringAndAfterTheInstallation)
{
    LogCapture log;
    // Each screen has its own warning, so the order of this list is also the order of the messages
    // expected below.
    for (uint32_t from : {screen::installing, screen::failed, screen::finished}) {
        InstallCurrScreen = from;
        back();
        EXPECT_EQ(InstallCurrScreen, from);
    }
    InstallCurrScreen = screen::installing;
    // The handler answers TRUE and returns, so the process lives on; during an installation it
    // logs a warning instead of quitting.
    EXPECT_TRUE(on_quitbutton_clicked(MainWindow.quitbutton, nullptr));
    // ElementsAre demands these four messages in this order and no further warning.
    EXPECT_THAT(log.texts(G_LOG_LEVEL_WARNING),
                ElementsAre("Back button should not be available from install/upgrade progress "
                            "Screen\n",
                            "Back button should not be available from Install/Upgrade failure "
                            "Screen\n",
                            "Back button should not be available from Finish Screen\n",
                            "Cannot quit during installation.\n"));
}

TEST_F(Navigation, QuitOnTheFailedScreenEndsAtOnceOrWhenTheLogCloses)
{
    InstallCurrScreen = screen::failed;
    // EXPECT_EXIT runs the click in a child process, so the exit with status 1 does not end the
    // test, and the parent's state stays as it was.
    EXPECT_EXIT(on_quitbutton_clicked(MainWindow.quitbutton, nullptr), testing::ExitedWithCode(1),
                "");

    fake_screens.failure_log_open = true;
    // Shown first, since otherwise the check that Quit hides the window would pass without Quit
    // doing anything.
    gtk_widget_show(MainWindow.mainwindow);
    // With the log dialog open the handler returns instead of exiting, and only the main window
    // disappears.
    EXPECT_TRUE(on_quitbutton_clicked(MainWindow.quitbutton, nullptr));
    EXPECT_FALSE(visible(MainWindow.mainwindow));
}

TEST_F(Navigation, RebootReplacesTheWizardOrEndsWithStatusZero)
{
    InstallCurrScreen = screen::finished;
    gchar* made = g_dir_make_tmp("frame_reboot_XXXXXX", nullptr);
    ASSERT_NE(made, nullptr);
    const std::filesystem::path bin = made;
    g_free(made);
    // Must come before the first click: with PATH reduced to an empty temporary folder, the
    // machine's real reboot command cannot be found and run. The setting stays in force for the
    // rest of this process.
    setenv("PATH", bin.c_str(), 1);
    // No reboot command can be found yet, so the wizard falls through to a plain exit with status
    // 0.
    EXPECT_EXIT(on_rebootbutton_clicked(MainWindow.rebootbutton, nullptr),
                testing::ExitedWithCode(0), "");

    // A reboot command that tells by its own status that it ran in the wizard's place.
    std::ofstream(bin / "reboot") << "#!/bin/sh\nexit 42\n";
    // Without the execute permission the script could not be started, and the result would be
    // status 0 again.
    std::filesystem::permissions(bin / "reboot", std::filesystem::perms::owner_all);
    // Status 42 can only come from the script, which proves that it replaced the wizard's process
    // rather than the wizard ending by itself.
    EXPECT_EXIT(on_rebootbutton_clicked(MainWindow.rebootbutton, nullptr),
                testing::ExitedWithCode(42), "");
    std::filesystem::remove_all(bin);
}

} // namespace
