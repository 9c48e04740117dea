#pragma once

// The time-zone chooser: the world map above three cascading combo boxes (region, country,
// zone). It preselects the running system's zone, follows clicks on the map's cities, and on
// leaving the screen stores the chosen records in the installation profile.

#include <gtk/gtk.h>

struct InstallationProfileRecord;
struct timezone_private;

#define TIMEZONE_TYPE (timezone_get_type())
#define TIMEZONE(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), TIMEZONE_TYPE, Timezone))
#define IS_TIMEZONE(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), TIMEZONE_TYPE))

struct Timezone {
    GtkVBox parent;
    timezone_private* priv;
};

struct TimezoneClass {
    GtkVBoxClass parent_class;
};

GType timezone_get_type();

// Creates the chooser and has its map load the catalogue.
GtkWidget* timezone_new();

// 1 when region, country and zone are chosen and stored in the profile; otherwise the user is
// told and the answer is 0.
gint timezone_get_selected_tz(GtkWidget* chooser, InstallationProfileRecord* profile);
void timezone_set_default_focus(GtkWidget* chooser);

GtkWidget* timezone_get_continent_combo(GtkWidget* chooser);
GtkWidget* timezone_get_country_combo(GtkWidget* chooser);
GtkWidget* timezone_get_timezone_combo(GtkWidget* chooser);
GtkWidget* timezone_get_continent_label(GtkWidget* chooser);
GtkWidget* timezone_get_country_label(GtkWidget* chooser);
GtkWidget* timezone_get_timezone_label(GtkWidget* chooser);
