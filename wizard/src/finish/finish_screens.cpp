// The failed and finished screens: the outcome in one line, and the install log in a viewer.
// Closing the viewer after Quit hid the main window ends the program with the screen's status.

#include "finish/finish_screens.h"

#include "finish/install_log.h"
#include "frame/help_dialog.h"
#include "frame/label_markup.h"
#include "frame/main_window.h"
#include "frame/named_widgets.h"
#include "frame/screen_tree.h"
#include "frame/screens.h"
#include "frame/window_graphics.h"

#include <gdk/gdkkeysyms.h>
#include <glib/gi18n.h>

#include <cstdlib>
#include <string>

namespace {

// Exit statuses for a viewer that is closed while the main window is hidden.
constexpr int failed_status = 1;
constexpr int finished_status = 0;

// Pairs each member with its name in the interface file. The same table serves clear_widgets and
// fetch_widgets, so a row added here is both reset and filled.
const NamedWidgets<FinishScreens, 3> failure_widgets{{
    {&FinishScreens::failurewindowtable, "failurewindowtable"},
    {&FinishScreens::failureinfolabel, "failureinfolabel"},
    {&FinishScreens::failuredetaillabel, "failuredetaillabel"},
}};

const NamedWidgets<FinishScreens, 2> finish_widgets{{
    {&FinishScreens::finishbox, "finishbox"},
    {&FinishScreens::finishlabel1, "finishlabel1"},
}};

// Both viewers are built from the same dialog, so one table fills either LogDialog.
const NamedWidgets<LogDialog, 3> log_widgets{{
    {&LogDialog::textviewdialog, "textviewdialog"},
    {&LogDialog::textviewclosebutton, "textviewclosebutton"},
    {&LogDialog::textview, "textview"},
}};

const char log_button_markup[] = "<span foreground=\"#5582a3\">%s</span>";

// Works on its own copy and drops every underscore, so "Velmora installation _log" compares equal
// to the text without a mnemonic.
std::string without_underlines(std::string text)
{
    std::erase(text, '_');
    return text;
}

// The button keeps the mnemonic that the interface file gives it, as long as the file spells the
// same text.
void set_log_button_label(LogDialog& log)
{
    const char* text = _("Velmora installation log");
    const bool same = without_underlines(log.logbuttontext) == text;
    // If the translated text has the same letters as the file's, the file's spelling is used and
    // its underscore survives. Otherwise the translation is shown, without a mnemonic unless it
    // contains one.
    const std::string markup =
        markup_text(log_button_markup, same ? log.logbuttontext.c_str() : text);
    gtk_label_set_markup_with_mnemonic(GTK_LABEL(log.logbuttonlabel), markup.c_str());
}

// Has to run before set_log_button_label, which overwrites the label's own text and so needs this
// copy on every entry. A missing label gives an empty string, because a std::string can't be made
// from a null pointer.
void keep_log_button(LogDialog& log, GtkWidget* label)
{
    log.logbuttonlabel = label;
    log.logbuttontext = label != nullptr ? gtk_label_get_label(GTK_LABEL(label)) : "";
}

void hide_log(GtkWidget* dialog, int status)
{
    gtk_widget_hide(dialog);
    // While the main window is visible, closing only hides the viewer. Once it is hidden no window
    // would be left to use, so the program ends here and the call does not return.
    if (!GTK_WIDGET_VISIBLE(MainWindow.mainwindow))
        std::exit(status);
}

// The dialog arrives as the signal's user data and the button is ignored, which is why the close
// request can pass null for it.
void install_log_hide(GtkWidget* /*button*/, gpointer dialog)
{
    hide_log(GTK_WIDGET(dialog), failed_status);
}

void installation_log_hide(GtkWidget* /*button*/, gpointer dialog)
{
    hide_log(GTK_WIDGET(dialog), finished_status);
}

// A close request from the window manager is a press of Close; the dialog survives it.
gboolean install_log_close_request(GtkWidget* dialog, GdkEvent* /*event*/, gpointer /*data*/)
{
    install_log_hide(nullptr, dialog);
    // TRUE stops GTK's default handling of delete-event, which would destroy a dialog that
    // LogDialog still points to.
    return TRUE;
}

gboolean installation_log_close_request(GtkWidget* dialog, GdkEvent* /*event*/, gpointer /*data*/)
{
    installation_log_hide(nullptr, dialog);
    return TRUE;
}

// What differs between the two screens' viewers.
struct LogScreen {
    // Both this and the tree are references into MainWindow, so build_log_dialog changes the
    // screen's own record although the LogScreen itself is a temporary.
    LogDialog& log;
    GladeXML*& tree;
    GCallback close;
    GCallback close_request;
};

LogScreen failure_log()
{
    auto& screens = MainWindow.finish;
    return {screens.failurelog, screens.failurelogxml, G_CALLBACK(install_log_hide),
            G_CALLBACK(install_log_close_request)};
}

LogScreen finish_log()
{
    auto& screens = MainWindow.finish;
    return {screens.finishlog, screens.finishlogxml, G_CALLBACK(installation_log_hide),
            G_CALLBACK(installation_log_close_request)};
}

// Every entry builds a new viewer, which has yet to receive the log.
void build_log_dialog(const LogScreen& screen)
{
    LogDialog& log = screen.log;
    screen.tree = glade_xml_new(DESKWIZARD_DATA_DIR "deskwizard.glade", "textviewdialog", nullptr);
    // Cleared before the tree is checked. If loading fails, show_log and dialog_visible then find
    // null and do nothing, instead of reaching for the dialog of an earlier entry.
    log.textviewdialog = nullptr;
    log.loaded = false;
    if (screen.tree == nullptr) {
        g_warning("Failed to access the installation log viewer.");
        return;
    }
    fetch_widgets(screen.tree, log, log_widgets);
    gtk_window_set_title(GTK_WINDOW(log.textviewdialog), _("Installation Log"));
    // Close needs the dialog as user data, whereas delete-event is emitted by the dialog itself
    // and gets it as its first argument.
    g_signal_connect(log.textviewclosebutton, "clicked", screen.close, log.textviewdialog);
    g_signal_connect(log.textviewdialog, "delete-event", screen.close_request, nullptr);
}

// The log is read at the first press after a build, not at the build, so the viewer holds what the
// file contained at that moment.
void show_log(LogDialog& log)
{
    if (log.textviewdialog == nullptr)
        return;
    if (!log.loaded) {
        // Shown once: a second press shows the same text.
        show_locale_file_in_textview(log.textview, velmora::finish::install_log_path().c_str(),
                                     FALSE, FALSE, TRUE);
        log.loaded = true;
    }
    window_graphics_dialog_set_properties(log.textviewdialog);
    gtk_widget_show(log.textviewdialog);
}

gboolean dialog_visible(const LogDialog& log)
{
    return log.textviewdialog != nullptr && GTK_WIDGET_VISIBLE(log.textviewdialog);
}

} // namespace

void failure_window_init()
{
    // Ends the program if the tree is missing, so the rest runs only with a loaded tree.
    bind_screen_tree(MainWindow.failurewindowxml, "Failed to access Failure Window.");
    auto& screens = MainWindow.finish;
    screens.failurelogxml = nullptr;
    clear_widgets(screens, failure_widgets);
    // This also forgets the button's label and text, so failure_screen_load_widgets must run after
    // it and before failure_screen_set_contents.
    screens.failurelog = LogDialog{};
}

void failure_screen_load_widgets()
{
    GladeXML* tree = MainWindow.failurewindowxml;
    auto& screens = MainWindow.finish;
    fetch_widgets(tree, screens, failure_widgets);
    keep_log_button(screens.failurelog, glade_xml_get_widget(tree, "logbuttonlabel"));
}

// Expects the widgets to be fetched already. Each call replaces the viewer, so the next press of
// the log button reads the file again.
void failure_screen_set_contents()
{
    auto& screens = MainWindow.finish;
    set_label_markup(screens.failureinfolabel, BoldTextMarkup,
                     _("Velmora installation did not complete normally."));
    set_log_button_label(screens.failurelog);
    build_log_dialog(failure_log());
}

gboolean failure_screen_log_dialog_visible()
{
    return dialog_visible(MainWindow.finish.failurelog);
}

// Loads the tree and fetches its widgets in one go, unlike the failed screen, which does this in
// separate steps. Signals wait for finish_ui_init.
void finish_xml_init()
{
    MainWindow.finishwindowxml =
        glade_xml_new(DESKWIZARD_DATA_DIR "deskwizard.glade", "finishbox", nullptr);
    require_interface_tree(MainWindow.finishwindowxml, "Failed to access Finish Window.");
    auto& screens = MainWindow.finish;
    fetch_widgets(MainWindow.finishwindowxml, screens, finish_widgets);
    keep_log_button(screens.finishlog,
                    glade_xml_get_widget(MainWindow.finishwindowxml, "logbuttonlabel"));
}

// Needs finish_xml_init first, for the tree as well as for the box that is packed into the main
// window.
void finish_ui_init()
{
    glade_xml_signal_autoconnect(MainWindow.finishwindowxml);
    gtk_box_pack_start(GTK_BOX(MainWindow.screencontentvbox), MainWindow.finish.finishbox, TRUE,
                       TRUE, 0);
}

void finish_screen_set_contents()
{
    auto& screens = MainWindow.finish;
    set_label_markup(screens.finishlabel1, BoldTextMarkup,
                     _("Velmora installation is complete. Review the Velmora installation log for "
                       "more information"));
    set_log_button_label(screens.finishlog);
    build_log_dialog(finish_log());
}

gboolean finish_screen_log_dialog_visible()
{
    return dialog_visible(MainWindow.finish.finishlog);
}

// Declared extern "C" because glade_xml_signal_autoconnect finds handlers by their plain symbol
// name.
gboolean on_failurelogbutton_clicked(GtkWidget* /*button*/, gpointer /*data*/)
{
    show_log(MainWindow.finish.failurelog);
    return TRUE;
}

gboolean on_logbutton_clicked(GtkWidget* /*button*/, gpointer /*data*/)
{
    show_log(MainWindow.finish.finishlog);
    return TRUE;
}

gboolean on_key_press_event(GtkWidget* /*widget*/, GdkEventKey* event, gpointer /*data*/)
{
    if (event->keyval == GDK_space || event->keyval == GDK_Return)
        g_warning("key activated");
    // FALSE lets the key press travel on, so the focused widget still reacts to it.
    return FALSE;
}
