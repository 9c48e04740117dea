#pragma once

// What the chooser keeps: its interface tree, the map, the combos with their labels and stores,
// and the time of the last press on the map. Shared by the chooser's files alone.

#include "timezone/map.h"
#include "timezone/timezone.h"

#include <glade/glade.h>

// The list stores' columns: a row of the map's tables and its text.
enum { COLUMN_ENTRY = 0, COLUMN_TEXT = 1, COLUMN_COUNT };

struct timezone_private {
    GladeXML* xml = nullptr;
    GtkWidget* map = nullptr;
    GtkWidget* toplevel = nullptr;
    GtkWidget* region_combo = nullptr;
    GtkWidget* country_combo = nullptr;
    GtkWidget* zone_combo = nullptr;
    GtkWidget* region_label = nullptr;
    GtkWidget* country_label = nullptr;
    GtkWidget* zone_label = nullptr;
    GtkListStore* region_store = nullptr;
    GtkListStore* country_store = nullptr;
    GtkListStore* zone_store = nullptr;
    guint32 press_time = 0;
};

// The combos' handlers, and the default choice once the map has its tables.
extern "C" {
void on_region_changed(GtkComboBox* combo, gpointer chooser);
void on_country_changed(GtkComboBox* combo, gpointer chooser);
void on_timezone_changed(GtkComboBox* combo, gpointer chooser);
void on_all_timezones_added(Map* map, gpointer chooser);
}

// Makes the row that a reference points to active in its combo; a stale reference is skipped.
void timezone_activate_row(GtkWidget* combo, GtkTreeRowReference* reference);

// The map's pointer handlers.
void timezone_connect_map(Timezone* chooser);
