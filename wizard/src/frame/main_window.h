#pragma once

// The wizard's program-wide records: the widgets of the main window and of every screen
// (MainWindow), the user's choices (InstallationProfile) and the number of the screen shown
// (InstallCurrScreen). Only the main loop's thread touches widgets; the orchestrator's threads
// store progress into the atomic members alone.

#include "disk/installation_disk_window.h"
#include "finish/finish_screens.h"
#include "installing/installing_screen.h"
#include "language/language_screen.h"
#include "timezone/datetime_screen.h"
#include "users/users_screen.h"
#include "welcome/review_screen.h"
#include "welcome/welcome_screen.h"

#include "titles.h"

#include "orchestrator_api.h"

#include <glade/glade.h>
#include <gtk/gtk.h>
#include <host/tzatlas.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

// The screens in the order the user meets them.
namespace wizard_screen {
constexpr uint32_t welcome = 0;
constexpr uint32_t disk = 1;
constexpr uint32_t timezone = 2;
constexpr uint32_t locale = 3;
constexpr uint32_t users = 4;
constexpr uint32_t review = 5;
constexpr uint32_t installing = 6;
constexpr uint32_t failed = 7;
constexpr uint32_t finished = 8;
constexpr size_t count = 9;
} // namespace wizard_screen

// The entries of MainWindow.textfiles: the licence, the help panels and the two logs.
namespace text_file {
constexpr size_t license = 0;
constexpr size_t install_disk_panel = 1;
constexpr size_t install_language_panel = 2;
constexpr size_t install_timezone_panel = 3;
constexpr size_t install_users_panel = 4;
constexpr size_t install_progress_panel = 5;
constexpr size_t upgrade_progress_panel = 6;
constexpr size_t install_review_panel = 7;
constexpr size_t upgrade_review_panel = 8;
constexpr size_t finish_panel = 9;
constexpr size_t welcome_panel = 10;
constexpr size_t upgrade_disk_panel = 11;
constexpr size_t install_failure_panel = 12;
constexpr size_t upgrade_failure_panel = 13;
constexpr size_t install_log = 14;
constexpr size_t upgrade_log = 15;
constexpr size_t count = 16;
} // namespace text_file

// Discovery reports milestones 0 to 3, an installation 5, 7 and 8.
constexpr size_t wizard_milestone_count = 9;

// The folder of every interface file, image and help text of the wizard.
#define DESKWIZARD_DATA_DIR "/usr/share/deskwizard/"

struct MainWindowRecord {
    // Interface trees. The disk, date and time, and finish screens load theirs into these
    // members themselves; the frame loads the others at start-up.
    GladeXML* mainwindowxml = nullptr;
    GladeXML* welcomewindowxml = nullptr;
    GladeXML* installationdiskwindowxml = nullptr;
    GladeXML* datetimezonewindowxml = nullptr;
    GladeXML* languagewindowxml = nullptr;
    GladeXML* userswindowxml = nullptr;
    GladeXML* confirmationwindowxml = nullptr;
    GladeXML* installationwindowxml = nullptr;
    GladeXML* failurewindowxml = nullptr;
    GladeXML* finishwindowxml = nullptr;
    GladeXML* helpwindowxml = nullptr;

    // The main window.
    GtkWidget* mainwindow = nullptr;
    GtkWidget* helpbutton = nullptr;
    GtkWidget* quitbutton = nullptr;
    GtkWidget* backbutton = nullptr;
    GtkWidget* nextbutton = nullptr;
    GtkWidget* installbutton = nullptr;
    GtkWidget* screentitlelabel = nullptr;
    GtkWidget* screentitlesublabel1 = nullptr;
    GtkWidget* screentitlesublabel2 = nullptr;
    GtkWidget* welcomelabel = nullptr;
    GtkWidget* disklabel = nullptr;
    GtkWidget* timezonelabel = nullptr;
    GtkWidget* languagelabel = nullptr;
    GtkWidget* userlabel = nullptr;
    GtkWidget* installationlabel = nullptr;
    GtkWidget* finishlabel = nullptr;
    GtkWidget* screencontentvbox = nullptr;

    // The screens' own members, each filled by its screen.
    InstallationDiskWindow disk;
    DateTimeScreen datetime;
    UsersScreen users;
    WelcomeScreen welcome;
    LanguageScreen language;
    ReviewScreen review;
    InstallingScreen installing;
    FinishScreens finish;

    // The locale screen's top widget; the navigation creates it on the first entry.
    GtkWidget* languagewindow = nullptr;

    // Markup texts, one per screen; the stage tables are empty for the review and failed
    // screens, which share the installation stage.
    std::array<std::string, wizard_screen::count> screentitles;
    std::array<std::string, wizard_screen::count> screensubtitles;
    std::array<std::string, wizard_screen::count> activestagetitles;
    std::array<std::string, wizard_screen::count> inactivestagetitles;
    // Paths found for the user's locale; an empty entry is a file that could not be opened.
    std::array<std::string, text_file::count> textfiles;

    // Progress, stored by the orchestrator's threads and read by the main loop's timers.
    std::atomic<int32_t> currentmilestone{-1};
    std::atomic<int32_t> overallpercentage{0};
    std::array<std::atomic<int32_t>, wizard_milestone_count> milestonepercentage{};
    std::array<std::atomic<int32_t>, wizard_milestone_count> milestonecomplete{};

    GtkWidget* upgradebutton = nullptr;
    GtkWidget* rebootbutton = nullptr;
    GtkWidget* helpdialog = nullptr;
    GtkWidget* helpclosebutton = nullptr;
    GtkWidget* helptextview = nullptr;
};

// The user's choices. Texts marked owned are the record's; passwords stay in memory only and
// leave the wizard hashed.
struct InstallationProfileRecord {
    uint32_t installationtype = 0;  // 0: an initial installation, the only kind offered
    const char* diskname = nullptr; // borrowed from the chosen disk's disk_info
    std::optional<std::string> slicename;
    std::optional<std::string> disktype;
    float disksize = 0;    // GB
    float installsize = 0; // GB of the receiving partition; 0 is the whole disk
    disk_info* upgradedisk = nullptr;
    upgrade_info* upgradetarget = nullptr;
    std::optional<std::string> releasename;
    tz_continent* continent = nullptr;
    tz_country* country = nullptr;
    tz_timezone* zone = nullptr;      // its first member is the zone's name
    GList* chosenlanguages = nullptr; // of lang_info*
    GList* chosenlocales = nullptr;   // of locale_info*
    locale_info* defaultlocale = nullptr;
    std::optional<std::string> rootpassword;
    std::optional<std::string> username;
    std::optional<std::string> loginname;
    std::optional<std::string> userpassword;
    std::optional<std::string> hostname;
    std::atomic<uint32_t> installfailed{0};
};

extern MainWindowRecord MainWindow;
extern InstallationProfileRecord InstallationProfile;
extern uint32_t InstallCurrScreen;

// The discovery handle, passed wherever the orchestrator wants one.
extern om_handle omhandle;
