#pragma once

// The moves between the wizard's screens: Next, Back, Install, Quit and Reboot. The handlers are
// bound by name from the main window's interface tree.

#include <gtk/gtk.h>

extern "C" {
void on_helpbutton_clicked(GtkWidget* button, gpointer data);
// Also the main window's close request; always reports the event handled.
gboolean on_quitbutton_clicked(GtkWidget* widget, gpointer data);
// Also called directly with MainWindow.nextbutton by Install, by the installing screen's poll
// and by a failed start of the installation.
void on_nextbutton_clicked(GtkWidget* button, gpointer data);
void on_backbutton_clicked(GtkWidget* button, gpointer data);
void on_installbutton_clicked(GtkWidget* button, gpointer data);
void on_upgradebutton_clicked(GtkWidget* button, gpointer data);
void on_rebootbutton_clicked(GtkWidget* button, gpointer data);
}

// Asks whether to quit the installation: 1 for OK.
gint prompt_quit();
