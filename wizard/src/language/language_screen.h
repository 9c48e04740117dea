#pragma once

// The locale screen: the language to install, and among its locales the default one of the new
// system. Choosing a language adds all its locales to the profile and offers its UTF-8 locales
// (and "C") as the default.

#include "orchestrator_api.h"

#include <glade/glade.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <string>
#include <vector>

// One language of the list.
struct languagerow {
    int32_t index = 0;
    std::string markup;
    lang_info* language = nullptr;
    // One reference per row that this language added to the default-locale list, in the order
    // of its locales; empty while the language is not chosen.
    std::vector<GtkTreeRowReference*> localerefs;
};

// The locale screen's members of MainWindow.
struct LanguageScreen {
    GtkWidget* language_scroll = nullptr;
    GtkWidget* language_tree = nullptr;
    GtkWidget* default_combo = nullptr;
    GtkCellRenderer* localecell = nullptr;
    // Columns: the languagerow*, the locale_info* and the label shown.
    GtkListStore* localestore = nullptr;
    // Made once with one row per language, never resized: the tree's rows point into it.
    std::vector<languagerow> languagerows;
    int32_t nlangs = 0;
    int32_t defaultset = 0;
};

// Warnings naming the chosen languages, respectively locales.
void get_default_locale();
// Releases the rows and their references; the main loop never returns to call it.
void language_cleanup();
void set_select_languages();

// Handlers of the screen's widgets.
extern "C" {
void on_default_combo_changed(GtkComboBox* combo, gpointer data);
gboolean language_selection_func(GtkTreeSelection* selection, GtkTreeModel* model,
                                 GtkTreePath* path, gboolean path_currently_selected,
                                 gpointer data);
gboolean on_treeview_key_press(GtkWidget* widget, GdkEventKey* event, gpointer data);
void render_language_text(GtkTreeViewColumn* column, GtkCellRenderer* cell, GtkTreeModel* model,
                          GtkTreeIter* iter, gpointer data);
}
