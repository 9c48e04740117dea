#pragma once

// The welcome screen's members of MainWindow.

#include <gtk/gtk.h>

struct WelcomeScreen {
    GtkWidget* welcomescreenvbox = nullptr;
    GtkWidget* releasenotesbutton = nullptr;
};

extern "C" {
gboolean on_releasenotesbutton_clicked(GtkWidget* button, gpointer data);
}
