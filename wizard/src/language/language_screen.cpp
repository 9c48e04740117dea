// Building the locale screen on its first entry: the list of languages, with the system's
// current one chosen, and the default-locale list that follows the choice.

#include "language/language_screen.h"
#include "frame/main_window.h"
#include "frame/screens.h"
#include "frame/wrappers.h"
#include "language/locale_columns.h"

#include <memory>
#include <new>

namespace {

// Sets up the widgets of the locale screen, then fills the language list from the orchestrator's
// records. The order matters: the default-locale list and the handlers must be ready before the
// languages are added, because selecting the system's language runs language_selection_func at
// once, and that writes to the locale store and the profile. The tree stores bare pointers to the
// rows in MainWindow.language.languagerows, so those rows must stay where they are while the tree
// is in use.
const char* const LanguageMarkup = "<span font_desc=\"Arial Bold\">%s</span>";

void build_locale_list(GladeXML* tree)
{
    auto& screen = MainWindow.language;
    screen.default_combo = glade_xml_get_widget(tree, "default_combo");
    // The column types must match the order of the locale column constants: row, locale, label.
    // The store's own reference is kept, since the selection code goes on adding and removing rows
    // through this pointer.
    screen.localestore = gtk_list_store_new(3, G_TYPE_POINTER, G_TYPE_POINTER, G_TYPE_STRING);
    gtk_combo_box_set_model(GTK_COMBO_BOX(screen.default_combo),
                            GTK_TREE_MODEL(screen.localestore));
    screen.localecell = gtk_cell_renderer_text_new();
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(screen.default_combo), screen.localecell, TRUE);
    gtk_cell_layout_set_attributes(GTK_CELL_LAYOUT(screen.default_combo), screen.localecell, "text",
                                   locale_label_column, nullptr);
    // Connected before any language is selected, so the first default locale set by the code also
    // reaches the profile.
    g_signal_connect(screen.default_combo, "changed", G_CALLBACK(on_default_combo_changed),
                     nullptr);
}

void build_language_list(GladeXML* tree)
{
    auto& screen = MainWindow.language;
    screen.language_scroll = glade_xml_get_widget(tree, "language_scroll");
    screen.language_tree = glade_xml_get_widget(tree, "language_tree");
    GtkTreeView* view = GTK_TREE_VIEW(screen.language_tree);

    GtkListStore* rows = gtk_list_store_new(1, G_TYPE_POINTER);
    gtk_tree_view_set_model(view, GTK_TREE_MODEL(rows));
    // The view holds its own reference, so the store now lives exactly as long as the view needs
    // it.
    g_object_unref(rows);

    // Browse mode: once a language is chosen, one always stays chosen.
    GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_BROWSE);
    // GTK calls this before it changes a row's selection. It has to be in place before the rows
    // are added, or the system's language would be highlighted without its locales being chosen.
    gtk_tree_selection_set_select_function(selection, language_selection_func, nullptr, nullptr);

    GtkTreeViewColumn* column = gtk_tree_view_column_new();
    GtkCellRenderer* cell = gtk_cell_renderer_text_new();
    gtk_tree_view_column_pack_start(column, cell, TRUE);
    // The model holds only a pointer, so no column can be bound to the text; the function reads
    // the markup from the row each time.
    gtk_tree_view_column_set_cell_data_func(column, cell, render_language_text, nullptr, nullptr);
    gtk_tree_view_append_column(view, column);
    gtk_tree_view_set_headers_visible(view, FALSE);
    g_signal_connect(screen.language_tree, "key-press-event", G_CALLBACK(on_treeview_key_press),
                     nullptr);
}

std::string language_markup(lang_info* language)
{
    // The name is escaped as it is inserted, so an ampersand or angle bracket in it shows as plain
    // text. The pointer frees the GLib text even if copying it throws.
    const std::unique_ptr<char, decltype(&g_free)> markup{
        g_markup_printf_escaped(LanguageMarkup, orchestrator_om_language_get_name(language)),
        g_free};
    return markup.get();
}

bool make_rows(std::vector<languagerow>& rows, gint count)
{
    // Checked before the cast below, where a negative count would become a huge size. The caller
    // logs the same warning for this case as for a failed allocation.
    if (count <= 0)
        return false;
    try {
        rows.assign(static_cast<std::size_t>(count), languagerow{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// One row per language, in the order of the list; the system's current language is chosen.
void fill_language_list(GList* languages)
{
    auto& screen = MainWindow.language;
    if (!make_rows(screen.languagerows, screen.nlangs)) {
        g_warning("not enough memory");
        return;
    }
    GtkTreeView* view = GTK_TREE_VIEW(screen.language_tree);
    GtkListStore* store = GTK_LIST_STORE(gtk_tree_view_get_model(view));
    gint index = 0;
    // Both limits are needed: the rows number nlangs, so a longer list is cut there, and a shorter
    // one leaves the last rows unused and out of the tree.
    for (GList* node = languages; node != nullptr && index < screen.nlangs;
         node = node->next, ++index) {
        auto* language = static_cast<lang_info*>(node->data);
        // A reference, not a copy, because its address goes into the tree below.
        auto& row = screen.languagerows[static_cast<std::size_t>(index)];
        row.index = index;
        row.language = language;
        row.markup = language_markup(language);

        GtkTreeIter iter;
        gtk_list_store_append(store, &iter);
        gtk_list_store_set(store, &iter, 0, &row, -1);
        // Selecting the row runs language_selection_func straight away, which reads row.language,
        // so the row must be complete and stored by now.
        if (orchestrator_om_language_is_default(language) != 0)
            gtk_tree_selection_select_iter(gtk_tree_view_get_selection(view), &iter);
    }
}

} // namespace

GtkWidget* language_screen_init(GladeXML* tree)
{
    glade_xml_signal_autoconnect(tree);
    GtkWidget* top = glade_xml_get_widget(tree, "languagewindowtable");
    build_locale_list(tree);
    build_language_list(tree);

    auto& profile = InstallationProfile;
    // Frees the list nodes but not the records they point to. It must happen before the list is
    // filled, as the selection made there appends to both lists.
    g_list_free(profile.chosenlanguages);
    g_list_free(profile.chosenlocales);
    profile.chosenlanguages = nullptr;
    profile.chosenlocales = nullptr;
    MainWindow.language.defaultset = 0;

    GList* languages = nullptr;
    // Also sets nlangs, which fixes the number of rows made in the next call.
    orchestrator_om_get_available_languages(&languages, &MainWindow.language.nlangs);
    fill_language_list(languages);
    // The nodes are ours, the records the orchestrator's and the built-in one.
    g_list_free(languages);

    gtk_widget_show_all(top);
    return top;
}

void language_screen_set_default_focus()
{
    // Needs language_screen_init to have run, as the tree is null until then.
    gtk_widget_grab_focus(MainWindow.language.language_tree);
}
