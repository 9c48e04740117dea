#pragma once

// The date and time screen's members of MainWindow: the widgets of its interface tree and the
// time-zone chooser above them. Its operations are declared in frame/screens.h.

#include <gtk/gtk.h>

struct DateTimeScreen {
    GtkWidget* datetimezonetoplevel = nullptr;
    GtkWidget* yearspinner = nullptr;
    GtkWidget* monthspinner = nullptr;
    GtkWidget* dayspinner = nullptr;
    GtkWidget* hourspinner = nullptr;
    GtkWidget* minutespinner = nullptr;
    GtkWidget* ampmcombobox = nullptr; // AM, PM, 24 Hour
    GtkWidget* outervbox = nullptr;
    GtkWidget* timezonewidget = nullptr;
};

// Refills the date and time fields from the current local time; always 1.
gint datetimezone_set_current_date_and_time();
