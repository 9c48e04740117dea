// The interface trees of every screen, and the main window's widgets.

#include "help_dialog.h"
#include "main_window.h"
#include "named_widgets.h"
#include "screen_tree.h"
#include "screens.h"
#include "startup_steps.h"

#include <glib/gi18n.h>

#include <array>
#include <cstdlib>

namespace {

// The exit status when a required interface tree can't be loaded.
constexpr int refused_status = 255;

// Builds only the widget named root and what lies below it. A failed load gives null, which is
// passed on for the caller to deal with.
GladeXML* load_tree(const char* file, const char* root)
{
    gchar* path = g_build_filename(DESKWIZARD_DATA_DIR, file, nullptr);
    GladeXML* tree = glade_xml_new(path, root, nullptr);
    g_free(path);
    return tree;
}

// One loading step, in one of two forms: tree, file and root are set and screen_loads is null, or
// screen_loads alone is set.
struct TreeLoad {
    GladeXML* MainWindowRecord::*tree; // null: the screen loads its own tree
    const char* file;
    const char* root;
    void (*screen_loads)();
};

// In the order the trees are loaded.
const std::array<TreeLoad, 11> tree_loads = {{
    {&MainWindowRecord::welcomewindowxml, "deskwizard.glade", "welcomescreenvbox", nullptr},
    {nullptr, nullptr, nullptr, installationdisk_xml_init},
    {nullptr, nullptr, nullptr, upgrade_xml_init},
    {nullptr, nullptr, nullptr, datetimezone_xml_init},
    {&MainWindowRecord::languagewindowxml, "deskwizard.glade", "languagewindowtable", nullptr},
    {&MainWindowRecord::userswindowxml, "users.glade", "userstoplevel", nullptr},
    {&MainWindowRecord::confirmationwindowxml, "confirmation.glade", "confirmationtoplevel",
     nullptr},
    {&MainWindowRecord::installationwindowxml, "installation.glade", "installationwindowtable",
     nullptr},
    {&MainWindowRecord::failurewindowxml, "failure.glade", "failurewindowtable", nullptr},
    {nullptr, nullptr, nullptr, finish_xml_init},
    {&MainWindowRecord::helpwindowxml, "deskwizard.glade", "helpdialog", nullptr},
}};

// The number in the type has to follow the number of rows when a widget is added or removed.
const NamedWidgets<MainWindowRecord, 19> main_widgets = {{
    {&MainWindowRecord::mainwindow, "mainwindow"},
    {&MainWindowRecord::helpbutton, "helpbutton"},
    {&MainWindowRecord::quitbutton, "quitbutton"},
    {&MainWindowRecord::backbutton, "backbutton"},
    {&MainWindowRecord::nextbutton, "nextbutton"},
    {&MainWindowRecord::installbutton, "installbutton"},
    {&MainWindowRecord::upgradebutton, "upgradebutton"},
    {&MainWindowRecord::rebootbutton, "rebootbutton"},
    {&MainWindowRecord::screentitlelabel, "screentitlelabel"},
    {&MainWindowRecord::screentitlesublabel1, "screentitlesublabel1"},
    {&MainWindowRecord::screentitlesublabel2, "screentitlesublabel2"},
    {&MainWindowRecord::welcomelabel, "welcomelabel"},
    {&MainWindowRecord::disklabel, "disklabel"},
    {&MainWindowRecord::timezonelabel, "timezonelabel"},
    {&MainWindowRecord::languagelabel, "languagelabel"},
    {&MainWindowRecord::userlabel, "userlabel"},
    {&MainWindowRecord::installationlabel, "installationlabel"},
    {&MainWindowRecord::finishlabel, "finishlabel"},
    {&MainWindowRecord::screencontentvbox, "screencontentvbox"},
}};

// Kept apart from the main table because these widgets come from the help dialog's own tree.
const NamedWidgets<MainWindowRecord, 3> help_widgets = {{
    {&MainWindowRecord::helpdialog, "helpdialog"},
    {&MainWindowRecord::helpclosebutton, "helpclosebutton"},
    {&MainWindowRecord::helptextview, "helptextview"},
}};

} // namespace

// Must run before fetch_main_window_widgets, which reads two of the trees stored here. The main
// window's tree is required at once, before any screen is loaded; a null tree from the table is
// simply stored, and bind_screen_tree refuses it when a screen is bound.
void load_interface_trees()
{
    glade_init();
    MainWindow.mainwindowxml = load_tree("deskwizard.glade", "mainwindow");
    require_interface_tree(MainWindow.mainwindowxml, "something went wrong creating the GUI");
    for (const TreeLoad& load : tree_loads) {
        // A loader function takes precedence and stores its own result. Otherwise the member
        // pointer selects the field, so the first row writes MainWindow.welcomewindowxml.
        if (load.screen_loads)
            load.screen_loads();
        else
            MainWindow.*load.tree = load_tree(load.file, load.root);
    }
}

void fetch_main_window_widgets()
{
    fetch_widgets(MainWindow.mainwindowxml, MainWindow, main_widgets);
    fetch_widgets(MainWindow.helpwindowxml, MainWindow, help_widgets);
    // The program can go on without a help dialog: the signals are then not connected, and
    // help_dialog_show returns early when there is no text view.
    if (MainWindow.helpdialog) {
        // The handler hides the dialog and answers TRUE, so the pointer fetched above stays valid
        // for the next time help is opened.
        g_signal_connect(MainWindow.helpdialog, "delete-event",
                         G_CALLBACK(help_dialog_delete_event), nullptr);
        // The dialog is passed as user data because the handler hides that argument, not the
        // button.
        g_signal_connect(MainWindow.helpclosebutton, "clicked", G_CALLBACK(help_dialog_hide),
                         MainWindow.helpdialog);
    }
}

// Returns only if the tree exists, so callers can use it afterwards without a check of their own.
void require_interface_tree(GladeXML* tree, const char* missing_warning)
{
    if (!tree) {
        // The text goes through "%s" so that a percent sign in it is not read as a format.
        g_warning("%s", missing_warning);
        std::exit(refused_status);
    }
}

void bind_screen_tree(GladeXML* tree, const char* missing_warning)
{
    require_interface_tree(tree, missing_warning);
    // Connects the handlers that the interface file names, which have to be visible symbols of the
    // program.
    glade_xml_signal_autoconnect(tree);
}
