// Choosing a language: its locales go into the profile, and those the new system can default to
// into the default-locale list. One language is chosen at a time.

#include "frame/main_window.h"
#include "frame/wrappers.h"
#include "language/language_screen.h"
#include "language/locale_columns.h"
#include "language/locale_label.h"

#include <gdk/gdkkeysyms.h>

namespace {

struct ChoiceState {
    // The row chosen before the one being chosen now.
    languagerow* chosen = nullptr;
};
ChoiceState state;

// A locale can be the default when the system has it in UTF-8; "C" is the built-in language's.
bool can_be_default(locale_info* locale)
{
    return orchestrator_om_locale_is_cposix(locale) || orchestrator_om_locale_is_utf8(locale);
}

GtkTreeRowReference* add_default_choice(languagerow& row, locale_info* locale)
{
    auto& screen = MainWindow.language;
    const auto label = language::locale_label(orchestrator_om_locale_get_desc(locale),
                                              orchestrator_om_locale_get_name(locale));
    GtkTreeIter iter;
    gtk_list_store_append(screen.localestore, &iter);
    gtk_list_store_set(screen.localestore, &iter, locale_row_column, &row, locale_info_column,
                       locale, locale_label_column, label.c_str(), -1);
    if (orchestrator_om_locale_is_default(locale) != 0 && screen.defaultset == 0) {
        gtk_combo_box_set_active_iter(GTK_COMBO_BOX(screen.default_combo), &iter);
        screen.defaultset = 1;
    }
    GtkTreeModel* model = GTK_TREE_MODEL(screen.localestore);
    GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
    GtkTreeRowReference* reference = gtk_tree_row_reference_new(model, path);
    gtk_tree_path_free(path);
    return reference;
}

void remove_default_choice(GtkTreeRowReference* reference)
{
    auto& screen = MainWindow.language;
    // A row that is gone already is not looked for.
    if (GtkTreePath* path = gtk_tree_row_reference_get_path(reference)) {
        GtkTreeIter iter;
        if (gtk_tree_model_get_iter(GTK_TREE_MODEL(screen.localestore), &iter, path))
            gtk_list_store_remove(screen.localestore, &iter);
        gtk_tree_path_free(path);
    }
    gtk_tree_row_reference_free(reference);
}

void on_language_selected(languagerow& row)
{
    auto& screen = MainWindow.language;
    auto& profile = InstallationProfile;
    if (!row.localerefs.empty())
        return;
    profile.chosenlanguages = g_list_append(profile.chosenlanguages, row.language);
    screen.defaultset = 0;
    for (locale_info* locale = orchestrator_om_language_get_locales(row.language);
         locale != nullptr; locale = locale->next) {
        profile.chosenlocales = g_list_append(profile.chosenlocales, locale);
        if (can_be_default(locale))
            row.localerefs.push_back(add_default_choice(row, locale));
    }
    if (screen.defaultset == 0)
        gtk_combo_box_set_active(GTK_COMBO_BOX(screen.default_combo), 0);
}

void on_language_unselected(languagerow& row)
{
    auto& profile = InstallationProfile;
    if (row.localerefs.empty())
        return;
    profile.chosenlanguages = g_list_remove(profile.chosenlanguages, row.language);
    auto reference = row.localerefs.begin();
    for (locale_info* locale = orchestrator_om_language_get_locales(row.language);
         locale != nullptr; locale = locale->next) {
        profile.chosenlocales = g_list_remove(profile.chosenlocales, locale);
        if (can_be_default(locale) && reference != row.localerefs.end())
            remove_default_choice(*reference++);
    }
    row.localerefs.clear();
}

} // namespace

extern "C" {

gboolean language_selection_func(GtkTreeSelection* /*selection*/, GtkTreeModel* model,
                                 GtkTreePath* path, gboolean path_currently_selected,
                                 gpointer /*data*/)
{
    GtkTreeIter iter;
    if (!gtk_tree_model_get_iter(model, &iter, path) || path_currently_selected)
        return TRUE;
    gpointer row = nullptr;
    gtk_tree_model_get(model, &iter, 0, &row, -1);
    // The list selects its chosen row again when it takes the focus back; choosing it anew
    // would drop the default locale that the user picked.
    if (row == nullptr || row == state.chosen)
        return TRUE;
    if (state.chosen != nullptr)
        on_language_unselected(*state.chosen);
    state.chosen = static_cast<languagerow*>(row);
    on_language_selected(*state.chosen);
    return TRUE;
}

void on_default_combo_changed(GtkComboBox* combo, gpointer /*data*/)
{
    // While rows are being removed no row is active, and the choice stays.
    GtkTreeIter iter;
    if (!gtk_combo_box_get_active_iter(combo, &iter))
        return;
    gpointer locale = nullptr;
    gtk_tree_model_get(gtk_combo_box_get_model(combo), &iter, locale_info_column, &locale, -1);
    InstallationProfile.defaultlocale = static_cast<locale_info*>(locale);
}

gboolean on_treeview_key_press(GtkWidget* widget, GdkEventKey* event, gpointer /*data*/)
{
    if (event->keyval != GDK_Return)
        return FALSE;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    if (GTK_IS_WINDOW(top))
        gtk_window_activate_default(GTK_WINDOW(top));
    return FALSE;
}

void render_language_text(GtkTreeViewColumn* /*column*/, GtkCellRenderer* cell, GtkTreeModel* model,
                          GtkTreeIter* iter, gpointer /*data*/)
{
    gpointer row = nullptr;
    gtk_tree_model_get(model, iter, 0, &row, -1);
    if (row != nullptr)
        g_object_set(cell, "markup", static_cast<languagerow*>(row)->markup.c_str(), nullptr);
}

} // extern "C"
