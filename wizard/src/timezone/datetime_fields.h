#pragma once

// The date and time fields of the screen: what they accept, how they keep each other
// consistent, and the clock that moves them on by a minute.

#include "timezone/rules/calendar.h"

#include <gtk/gtk.h>

extern "C" {
void on_yearspinner_value_changed(GtkSpinButton* spinner, gpointer data);
void on_monthspinner_value_changed(GtkSpinButton* spinner, gpointer data);
void on_dayspinner_value_changed(GtkSpinButton* spinner, gpointer data);
void on_hourspinner_value_changed(GtkSpinButton* spinner, gpointer data);
void on_minutespinner_value_changed(GtkSpinButton* spinner, gpointer data);
void on_ampmcombobox_changed(GtkComboBox* combo, gpointer data);
}

// Connects the digit filter and the two-digit writing on leaving a field.
void datetimezone_connect_field_handlers();

// Starts the one-second clock.
void datetimezone_start_clock();

// What the fields show, and showing a time in them: in every field, or only in those whose
// value changes.
enum class FieldUpdate { all, changed };
velmora::timezone::ShownTime datetimezone_shown_time();
void datetimezone_show_time(const velmora::timezone::ShownTime& time, FieldUpdate update);
