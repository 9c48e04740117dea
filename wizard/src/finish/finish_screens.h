#pragma once

// The failed and finished screens' members of MainWindow.

#include <glade/glade.h>
#include <gtk/gtk.h>

#include <string>

// The install log's viewer of one screen; each screen builds its own on every entry.
struct LogDialog {
    GtkWidget* logbuttonlabel = nullptr;
    std::string logbuttontext; // as the interface file gives it, with its mnemonic
    GtkWidget* textviewdialog = nullptr;
    GtkWidget* textviewclosebutton = nullptr;
    GtkWidget* textview = nullptr;
    bool loaded = false; // the log text has been put into the text view
};

struct FinishScreens {
    // The failed screen.
    GladeXML* failurelogxml = nullptr;
    GtkWidget* failurewindowtable = nullptr;
    GtkWidget* failureinfolabel = nullptr;
    GtkWidget* failuredetaillabel = nullptr;
    LogDialog failurelog;
    // The finished screen.
    GladeXML* finishlogxml = nullptr;
    GtkWidget* finishbox = nullptr;
    GtkWidget* finishlabel1 = nullptr;
    LogDialog finishlog;
};

extern "C" {
gboolean on_failurelogbutton_clicked(GtkWidget* button, gpointer data);
gboolean on_logbutton_clicked(GtkWidget* button, gpointer data);
gboolean on_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer data);
}
