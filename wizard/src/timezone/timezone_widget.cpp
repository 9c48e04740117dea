// The chooser widget: its type, how it is put together, and what the screen asks of it.

#include "timezone/timezone_private.h"

#include "frame/background.h"
#include "frame/main_window.h"
#include "frame/precondition.h"
#include "frame/prompt_dialog.h"

#include <glib/gi18n.h>

#include <array>

namespace {

// Builds the time zone chooser as a GtkVBox with the world map above three combos, and gives the
// screen access to its parts. Creation runs timezone_init, which allocates the private record and
// fills it through add_map and add_combos; timezone_new then loads the zones into the map. The map
// or the combos can be missing, and are null in the record then. The getters go through private_of
// and part_of, which check the widget's type first, and timezone_get_selected_tz turns the three
// active rows into records of the map's tables.
constexpr const char* interface_file = DESKWIZARD_DATA_DIR "date-time-zone.glade";
constexpr int interface_padding = 6;

struct ComboPart {
    const char* name;
    GtkWidget* timezone_private::*combo;
    GtkListStore* timezone_private::*store;
    GCallback changed;
};

// This is const and not constexpr because G_CALLBACK casts a function pointer, which a constant
// expression does not allow; label_parts has no such cast.
const std::array<ComboPart, 3> combo_parts = {{
    {"regioncombobox", &timezone_private::region_combo, &timezone_private::region_store,
     G_CALLBACK(on_region_changed)},
    {"countrycombobox", &timezone_private::country_combo, &timezone_private::country_store,
     G_CALLBACK(on_country_changed)},
    {"timezonecombobox", &timezone_private::zone_combo, &timezone_private::zone_store,
     G_CALLBACK(on_timezone_changed)},
}};

struct LabelPart {
    const char* name;
    GtkWidget* timezone_private::*label;
};

constexpr std::array<LabelPart, 3> label_parts = {{
    {"regionlabel", &timezone_private::region_label},
    {"countrylabel", &timezone_private::country_label},
    {"timezonelabel", &timezone_private::zone_label},
}};

void add_map(Timezone* chooser)
{
    auto& self = *chooser->priv;
    self.map = map_new();
    if (!self.map)
        return;
    paint_white(self.map);
    atk_object_set_name(gtk_widget_get_accessible(self.map), _("World map"));
    gtk_widget_show(self.map);
    gtk_box_pack_start(GTK_BOX(chooser), self.map, FALSE, FALSE, 0);
    timezone_connect_map(chooser);
}

void set_up_combo(Timezone* chooser, const ComboPart& part)
{
    auto& self = *chooser->priv;
    GtkWidget* combo = glade_xml_get_widget(self.xml, part.name);
    self.*part.combo = combo;
    // The call is variadic and reads as many types as COLUMN_COUNT says, so a new column needs its
    // type here, in column order. COLUMN_TEXT has to be the string, since the renderer below shows
    // it.
    self.*part.store = gtk_list_store_new(COLUMN_COUNT, G_TYPE_POINTER, G_TYPE_STRING);
    gtk_combo_box_set_model(GTK_COMBO_BOX(combo), GTK_TREE_MODEL(self.*part.store));
    GtkCellRenderer* cell = gtk_cell_renderer_text_new();
    g_object_set(cell, "ellipsize", PANGO_ELLIPSIZE_MIDDLE, nullptr);
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(combo), cell, TRUE);
    gtk_cell_layout_set_attributes(GTK_CELL_LAYOUT(combo), cell, "text", COLUMN_TEXT, nullptr);
    // Connected last, so that nothing the set-up does to the combo reaches the handler.
    g_signal_connect(combo, "changed", part.changed, chooser);
}

void add_combos(Timezone* chooser)
{
    auto& self = *chooser->priv;
    self.xml = glade_xml_new(interface_file, "timezonetoplevel", nullptr);
    // Without the interface file the combos and labels stay null: the getters then return null,
    // and timezone_get_selected_tz reads each row as -1.
    if (!self.xml)
        return;
    self.toplevel = glade_xml_get_widget(self.xml, "timezonetoplevel");
    gtk_widget_show(self.toplevel);
    gtk_box_pack_start(GTK_BOX(chooser), self.toplevel, FALSE, FALSE, interface_padding);
    for (const auto& part : combo_parts)
        set_up_combo(chooser, part);
    for (const auto& part : label_parts)
        self.*part.label = glade_xml_get_widget(self.xml, part.name);
}

} // namespace

G_DEFINE_TYPE(Timezone, timezone, GTK_TYPE_VBOX)

static void timezone_destroy(GtkObject* object)
{
    GTK_OBJECT_CLASS(timezone_parent_class)->destroy(object);
}

// The record is freed here and not in destroy, which GTK may run more than once on an object,
// while finalize runs once.
static void timezone_finalize(GObject* object)
{
    delete TIMEZONE(object)->priv;
    G_OBJECT_CLASS(timezone_parent_class)->finalize(object);
}

static void timezone_class_init(TimezoneClass* klass)
{
    GTK_OBJECT_CLASS(klass)->destroy = timezone_destroy;
    G_OBJECT_CLASS(klass)->finalize = timezone_finalize;
}

static void timezone_init(Timezone* chooser)
{
    // Both helpers write through priv, so it comes first. The map is packed before the combos and
    // so stands above them.
    chooser->priv = new timezone_private{};
    add_map(chooser);
    add_combos(chooser);
}

GtkWidget* timezone_new()
{
    Timezone* chooser = TIMEZONE(g_object_new(TIMEZONE_TYPE, nullptr));
    if (chooser->priv->map)
        map_load_timezones(MAP(chooser->priv->map));
    return GTK_WIDGET(chooser);
}

namespace {

// IS_TIMEZONE is false for null too. The caller's __func__ is passed down because here it would
// read private_of.
timezone_private* private_of(GtkWidget* widget, const char* function)
{
    if (!precondition(IS_TIMEZONE(widget), function, "IS_TIMEZONE(timezone)"))
        return nullptr;
    return TIMEZONE(widget)->priv;
}

GtkWidget* part_of(GtkWidget* widget, GtkWidget* timezone_private::*member, const char* function)
{
    const timezone_private* self = private_of(widget, function);
    return self ? self->*member : nullptr;
}

} // namespace

GtkWidget* timezone_get_continent_combo(GtkWidget* chooser)
{
    return part_of(chooser, &timezone_private::region_combo, __func__);
}

GtkWidget* timezone_get_country_combo(GtkWidget* chooser)
{
    return part_of(chooser, &timezone_private::country_combo, __func__);
}

GtkWidget* timezone_get_timezone_combo(GtkWidget* chooser)
{
    return part_of(chooser, &timezone_private::zone_combo, __func__);
}

GtkWidget* timezone_get_continent_label(GtkWidget* chooser)
{
    return part_of(chooser, &timezone_private::region_label, __func__);
}

GtkWidget* timezone_get_country_label(GtkWidget* chooser)
{
    return part_of(chooser, &timezone_private::country_label, __func__);
}

GtkWidget* timezone_get_timezone_label(GtkWidget* chooser)
{
    return part_of(chooser, &timezone_private::zone_label, __func__);
}

void timezone_set_default_focus(GtkWidget* chooser)
{
    if (!precondition(chooser != nullptr, __func__, "timezone != NULL"))
        return;
    GtkWidget* combo = part_of(chooser, &timezone_private::region_combo, __func__);
    if (combo)
        gtk_widget_grab_focus(combo);
}

gint timezone_get_selected_tz(GtkWidget* chooser, InstallationProfileRecord* profile)
{
    timezone_private* self = private_of(chooser, __func__);
    if (!self)
        return 0;
    const int r =
        self->region_combo ? gtk_combo_box_get_active(GTK_COMBO_BOX(self->region_combo)) : -1;
    const int j =
        self->country_combo ? gtk_combo_box_get_active(GTK_COMBO_BOX(self->country_combo)) : -1;
    const int z = self->zone_combo ? gtk_combo_box_get_active(GTK_COMBO_BOX(self->zone_combo)) : -1;
    // Row 0 counts as no choice, just like the -1 of a combo with no active row, so the first
    // usable row is 1.
    if (r <= 0 || j <= 0 || z <= 0 || !self->map) {
        desk_wizard_prompt_dialog(FALSE, FALSE, FALSE, GTK_MESSAGE_ERROR, _("Time Zone Invalid"),
                                  _("Please select a valid time zone"));
        return 0;
    }
    // Row numbers serve directly as table indexes: rows 2, 1 and 3 read entry 2 of the continents,
    // its country 1 and that country's zone 3. The combos' rows must therefore keep the order of
    // the tables.
    const continent_entry& continent = map_get_continents(MAP(self->map))[r];
    const country_entry& country = continent.ctry[j];
    // The profile is written only past the checks, so a return of 0 leaves it as it was. It gets
    // pointers to the map's records, not copies.
    profile->continent = continent.ctnt;
    profile->country = country.ctry;
    profile->zone = country.tz[z].tz;
    g_warning("continent:%s", profile->continent->name);
    g_warning("country:%s", profile->country->code);
    g_warning("timezone:%s", profile->zone->name);
    return 1;
}
