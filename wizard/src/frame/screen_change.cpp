// The screens' top widgets in the content box, and the labels that follow the screen.

#include "screen_change.h"
#include "help_dialog.h"
#include "main_window.h"

#include <array>

namespace {

// The fields are pointers to members of MainWindowRecord rather than widgets, so the table can be
// constant while trees and labels are filled in later: each use reads what MainWindow holds at
// that moment.
struct ScreenParts {
    GladeXML* MainWindowRecord::*tree; // null: the frame keeps the top widget itself
    const char* top;
    GtkWidget* MainWindowRecord::*stage;
};

// Indexed by the wizard_screen number, so the rows must keep that order. A row left out would
// still compile, leaving null members at the end. Review, installing and failed share
// installationlabel, so marking one of these stages marks the same label for all three.
const std::array<ScreenParts, wizard_screen::count> screens = {{
    {&MainWindowRecord::welcomewindowxml, "welcomescreenvbox", &MainWindowRecord::welcomelabel},
    {&MainWindowRecord::installationdiskwindowxml, "diskselectiontoplevel",
     &MainWindowRecord::disklabel},
    {&MainWindowRecord::datetimezonewindowxml, "datetimezonetoplevel",
     &MainWindowRecord::timezonelabel},
    {nullptr, nullptr, &MainWindowRecord::languagelabel},
    {&MainWindowRecord::userswindowxml, "userstoplevel", &MainWindowRecord::userlabel},
    {&MainWindowRecord::confirmationwindowxml, "confirmationtoplevel",
     &MainWindowRecord::installationlabel},
    {&MainWindowRecord::installationwindowxml, "installationwindowtable",
     &MainWindowRecord::installationlabel},
    {&MainWindowRecord::failurewindowxml, "failurewindowtable",
     &MainWindowRecord::installationlabel},
    {&MainWindowRecord::finishwindowxml, "finishbox", &MainWindowRecord::finishlabel},
}};

void set_markup(GtkWidget* label, const std::string& markup)
{
    // Empty markup leaves the label as it is instead of blanking it.
    if (label && !markup.empty())
        gtk_label_set_markup(GTK_LABEL(label), markup.c_str());
}

// The review screen has no words of its own in the stage tables: it marks the label's text.
void mark_own_text(GtkWidget* label, const char* markup)
{
    // gtk_label_get_text gives the text without its markup, so marking the label again replaces
    // the old span instead of nesting a new one in it.
    set_markup(label, markup_text(markup, gtk_label_get_text(GTK_LABEL(label))));
}

} // namespace

GtkWidget* screen_top_widget(uint32_t screen)
{
    // This test must precede the table lookup: the locale row has a null member pointer, which
    // must not be dereferenced.
    if (screen == wizard_screen::locale)
        return MainWindow.languagewindow;
    GladeXML* tree = MainWindow.*screens[screen].tree;
    return tree ? glade_xml_get_widget(tree, screens[screen].top) : nullptr;
}

void show_screen(uint32_t screen)
{
    if (GtkWidget* top = screen_top_widget(screen))
        gtk_widget_show(top);
}

void hide_screen(uint32_t screen)
{
    if (GtkWidget* top = screen_top_widget(screen))
        gtk_widget_hide(top);
}

void pack_screen(uint32_t screen)
{
    GtkWidget* top = screen_top_widget(screen);
    // A top widget that already has a parent was packed on an earlier entry, and GTK does not
    // accept a second parent.
    if (top && !gtk_widget_get_parent(top))
        gtk_box_pack_start(GTK_BOX(MainWindow.screencontentvbox), top, TRUE, TRUE, 0);
}

void mark_stage(uint32_t screen, bool active)
{
    GtkWidget* label = MainWindow.*screens[screen].stage;
    // This branch bypasses both stage tables and returns before they are read.
    if (screen == wizard_screen::review) {
        mark_own_text(label, active ? ActiveStageTitleMarkup : InactiveStageTitleMarkup);
        return;
    }
    const auto& table = active ? MainWindow.activestagetitles : MainWindow.inactivestagetitles;
    set_markup(label, table[screen]);
}

void show_titles(uint32_t screen)
{
    set_markup(MainWindow.screentitlelabel, MainWindow.screentitles[screen]);
    set_markup(MainWindow.screentitlesublabel1, MainWindow.screensubtitles[screen]);
    // The second sublabel belongs to the disk screen alone. Both branches are needed, since the
    // widget keeps its visibility from the screen before.
    if (screen == wizard_screen::disk)
        gtk_widget_show(MainWindow.screentitlesublabel2);
    else
        gtk_widget_hide(MainWindow.screentitlesublabel2);
    help_dialog_refresh(screen);
}
