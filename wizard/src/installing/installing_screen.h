#pragma once

// The installing screen's members of MainWindow, and the operations the screen offers besides
// the ones the navigation calls.

#include "installing/slides.h"

#include "orchestrator_api.h"

#include <gtk/gtk.h>

#include <mutex>
#include <optional>
#include <string>

struct InstallingScreen {
    GtkWidget* installationwindowtable = nullptr;
    GtkWidget* installationframe = nullptr;
    GtkWidget* installationalignment = nullptr;
    GtkWidget* installationeventbox = nullptr;
    GtkWidget* installationimage = nullptr;
    GtkWidget* installationinfolabel = nullptr;
    GtkWidget* installationprogressbar = nullptr;
    velmora::installing::SlideShow slideshow; // slideshowfiles and currentslide
    std::optional<std::string> installationmessage;
    GTimer* slidetimer = nullptr;
    // Guards installationmessage, the progress counters and installfailed between the
    // orchestrator's threads and the main loop.
    std::mutex progresslock;
};

// The orchestrator's progress callback; it never touches a widget.
void installation_update_progress(callback_info* cb_data, uintptr_t unused);
// The 2000 ms poll: TRUE to be called again.
gboolean installation_next_step(gpointer data);
void installation_next_file();
// 1 when FENNROW_DUMMY_INSTALL asks for an installation that changes nothing, else 0.
gint installation_get_dummy_install();

extern "C" {
gboolean installation_file_enter(GtkWidget* widget, GdkEventCrossing* event, gpointer data);
gboolean installation_file_leave(GtkWidget* widget, GdkEventCrossing* event, gpointer data);
gboolean installation_file_key_release(GtkWidget* widget, GdkEventKey* event, gpointer data);
}
