// The chooser's three combos: what each row says, how a choice higher up rebuilds the ones
// below it, and the running system's zone as the first choice.

#include "timezone/rules/zone_match.h"
#include "timezone/timezone_private.h"

#include <glib/gi18n.h>

#include <cstdlib>
#include <vector>

namespace {

using velmora::timezone::ZoneCandidate;
using velmora::timezone::ZonePath;

const char* select_label()
{
    // Translated once, on the first call, so the language must be set before then. The string is
    // shared and not to be freed, hence the g_strdup in the callers.
    static const char* const label = _("- Select -");
    return label;
}

// The translation of a description, or the fallback when there is none.
gchar* described(const char* description, const char* fallback)
{
    // The caller owns the result; fill_store frees it. With neither description nor fallback the
    // result is null.
    return g_strdup(description ? _(description) : fallback);
}

gchar* continent_text(const continent_entry& row)
{
    // A table row without a record is the "- Select -" row.
    return row.ctnt ? described(row.ctnt->id_desc, row.ctnt->name) : g_strdup(select_label());
}

gchar* country_text(const country_entry& row)
{
    return row.ctry ? described(row.ctry->id_desc, row.ctry->code) : g_strdup(select_label());
}

// A country with one zone names the zone after itself.
gchar* zone_text(const timezone_entry& row)
{
    // tz_count includes the "- Select -" row at index 0, so 2 means one real zone.
    if (row.ctry && row.ctry->tz_count == 2)
        return country_text(*row.ctry);
    return row.tz ? described(row.tz->id_desc, row.tz->name) : g_strdup(select_label());
}

// Appends a row for each table row, and points each table row at its combo row.
template <typename Row, typename Text>
void fill_store(GtkListStore* store, Row* rows, int count, Text text)
{
    for (int i = 0; i < count; ++i) {
        GtkTreeIter iter;
        gchar* shown = text(rows[i]);
        gtk_list_store_append(store, &iter);
        // The store keeps the address of the table row, so the table must stay in place for as
        // long as the store shows it.
        gtk_list_store_set(store, &iter, COLUMN_ENTRY, &rows[i], COLUMN_TEXT, shown, -1);
        g_free(shown);
        GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(store), &iter);
        // The table outlives each filling of the store, so a row may still hold the reference from
        // the last time it was shown.
        if (rows[i].ref)
            gtk_tree_row_reference_free(rows[i].ref);
        // Clearing the store later makes this reference invalid, and timezone_activate_row then
        // skips it.
        rows[i].ref = gtk_tree_row_reference_new(GTK_TREE_MODEL(store), path);
        gtk_tree_path_free(path);
    }
}

// The single empty row shown while nothing above is chosen.
void fill_empty(GtkListStore* store, GtkWidget* combo)
{
    GtkTreeIter iter;
    gtk_list_store_append(store, &iter);
    // The null entry makes on_timezone_changed return without marking a zone.
    gtk_list_store_set(store, &iter, COLUMN_ENTRY, nullptr, COLUMN_TEXT, nullptr, -1);
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
}

// The continent row chosen in the region combo, when it is a real one.
continent_entry* chosen_continent(const timezone_private& self)
{
    if (!self.map)
        return nullptr;
    const int r = gtk_combo_box_get_active(GTK_COMBO_BOX(self.region_combo));
    // The active index is -1 when nothing is active and 0 on "- Select -"; both mean no choice.
    if (r < 1 || r >= map_get_continents_count(MAP(self.map)))
        return nullptr;
    return &map_get_continents(MAP(self.map))[r];
}

country_entry* chosen_country(const timezone_private& self)
{
    continent_entry* continent = chosen_continent(self);
    if (!continent)
        return nullptr;
    // The index counts within the chosen continent's own countries, so it means nothing without
    // that continent.
    const int j = gtk_combo_box_get_active(GTK_COMBO_BOX(self.country_combo));
    if (j < 1 || j >= continent->ctry_count)
        return nullptr;
    return &continent->ctry[j];
}

// The default: the running system's zone when the tables hold it, else GMT/UTC.
ZonePath default_choice(Map* map)
{
    // Row 0 is "- Select -" at each level, so the first real entry is 1, 1, 1.
    ZonePath choice{1, 1, 1};
    char* system_zone = get_system_tz("/");
    const int count = map_get_continents_count(map);
    if (!system_zone || count <= 1) {
        std::free(system_zone);
        return choice;
    }
    std::vector<ZoneCandidate> candidates;
    const continent_entry* continents = map_get_continents(map);
    // The indices double as combo row numbers, so the path found can be made active directly.
    // Candidates go in table order because a prefix match depends on it: the last matching country
    // wins.
    for (int r = 1; r < count; ++r) {
        for (int j = 1; j < continents[r].ctry_count; ++j) {
            const country_entry& country = continents[r].ctry[j];
            for (int z = 1; z < country.tz_count; ++z)
                candidates.push_back({{r, j, z}, country.tz[z].tz->name});
        }
    }
    if (auto found = velmora::timezone::match_system_zone(system_zone, candidates))
        choice = *found;
    std::free(system_zone);
    return choice;
}

} // namespace

void timezone_activate_row(GtkWidget* combo, GtkTreeRowReference* reference)
{
    if (!reference || !gtk_tree_row_reference_valid(reference))
        return;
    GtkTreePath* path = gtk_tree_row_reference_get_path(reference);
    // The stores are flat lists, so the first index of the path is the row number.
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), gtk_tree_path_get_indices(path)[0]);
    gtk_tree_path_free(path);
}

extern "C" {

void on_all_timezones_added(Map* map, gpointer data)
{
    auto& self = *TIMEZONE(data)->priv;
    if (!self.region_combo)
        return;
    const ZonePath choice = default_choice(map);
    continent_entry* continents = map_get_continents(map);
    fill_store(self.region_store, continents, map_get_continents_count(map), continent_text);
    // The order matters: each choice rebuilds the combo below it, so a country or zone set earlier
    // would be lost. For {2, 7, 1}, country row 7 exists only once continent 2 has filled its
    // store.
    gtk_combo_box_set_active(GTK_COMBO_BOX(self.region_combo), choice.continent);
    gtk_combo_box_set_active(GTK_COMBO_BOX(self.country_combo), choice.country);
    gtk_combo_box_set_active(GTK_COMBO_BOX(self.zone_combo), choice.zone);
}

void on_region_changed(GtkComboBox* /*combo*/, gpointer data)
{
    auto& self = *TIMEZONE(data)->priv;
    gtk_list_store_clear(self.country_store);
    continent_entry* continent = chosen_continent(self);
    if (!continent) {
        fill_empty(self.country_store, self.country_combo);
        return;
    }
    fill_store(self.country_store, continent->ctry, continent->ctry_count, country_text);
    // With a count of 2 there is one real country, which is chosen at once; otherwise "- Select -"
    // stays until the user picks. Setting the row also leads on to on_country_changed, which
    // refills the zones.
    gtk_combo_box_set_active(GTK_COMBO_BOX(self.country_combo), continent->ctry_count == 2 ? 1 : 0);
}

void on_country_changed(GtkComboBox* /*combo*/, gpointer data)
{
    auto& self = *TIMEZONE(data)->priv;
    gtk_list_store_clear(self.zone_store);
    // The country is looked up through both combos above, so this also gives null while no region
    // is chosen.
    country_entry* country = chosen_country(self);
    if (!country) {
        fill_empty(self.zone_store, self.zone_combo);
        return;
    }
    fill_store(self.zone_store, country->tz, country->tz_count, zone_text);
    gtk_combo_box_set_active(GTK_COMBO_BOX(self.zone_combo), country->tz_count == 2 ? 1 : 0);
}

void on_timezone_changed(GtkComboBox* combo, gpointer data)
{
    auto& self = *TIMEZONE(data)->priv;
    GtkTreeIter iter;
    // Before the map is realized the choice is not marked; on_map_realize calls this handler again
    // once it is. There is also no active row while the store is being refilled.
    if (!self.map || !GTK_WIDGET_REALIZED(self.map) || !gtk_combo_box_get_active_iter(combo, &iter))
        return;
    gpointer row = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(self.zone_store), &iter, COLUMN_ENTRY, &row, -1);
    // Only the row from fill_empty has a null entry. The "- Select -" row of a filled store
    // carries the address of its table row and is passed on to the map.
    if (!row)
        return;
    map_set_timezone_selected(MAP(self.map), static_cast<timezone_entry*>(row));
    gtk_widget_queue_draw(self.map);
}

} // extern "C"
