/*
 * Inspects a live GTK widget tree and appends one line of text to the caller's list for each
 * defect it finds. The checks read allocations and mapped flags, so the window has to be shown and
 * laid out before they run. They share no state and never clear the list, so the results of
 * several checks add up in one list. Two of them visit the tree through one recursive walk, which
 * passes over whatever is not mapped; the size check looks only at the window and its main
 * scroller.
 */
#include "ui_checks.h"

#include <gdk/gdkkeysyms.h>
#include <glade/glade.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace velmora::wizard_ui {
namespace {

// printf-style: this compiler has no format library yet.
template <typename... Args>
std::string text(const char* format, Args... args)
{
    // Longer messages are cut to 511 characters and still end in a null. The arguments go through
    // C varargs, so strings must be passed as c_str().
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

std::string name_of(GtkWidget* widget)
{
    // Widgets that did not come from an interface file have no glade name and are reported by
    // type, such as GtkLabel.
    const char* name = glade_get_widget_name(widget);
    return name ? name : G_OBJECT_TYPE_NAME(widget);
}

// Internal children (a combo's button, a spinner's arrows) count too, so walk with forall.
void walk(GtkWidget* widget, const std::function<void(GtkWidget*)>& visit)
{
    // Returning here skips the whole subtree, so hidden parts are not checked.
    if (!GTK_WIDGET_MAPPED(widget))
        return;
    visit(widget);
    if (GTK_IS_CONTAINER(widget)) {
        // The children are collected first, so visit and the recursion run outside GTK's own
        // iteration.
        std::vector<GtkWidget*> children;
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer list) {
                static_cast<std::vector<GtkWidget*>*>(list)->push_back(child);
            },
            &children);
        for (GtkWidget* child : children)
            walk(child, visit);
    }
}

bool is_field(GtkWidget* widget)
{
    // Check and radio buttons are toggle buttons, and a spin button is an entry, so they all count
    // as fields.
    return GTK_IS_ENTRY(widget) || GTK_IS_COMBO_BOX(widget) || GTK_IS_TREE_VIEW(widget) ||
           GTK_IS_TOGGLE_BUTTON(widget);
}

std::string accessible_name(GtkWidget* widget)
{
    const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
    return name ? name : "";
}

bool has_mnemonic(GtkLabel* label)
{
    // GTK reports GDK_VoidSymbol for a label that has no mnemonic.
    return gtk_label_get_mnemonic_keyval(label) != GDK_VoidSymbol;
}

// A button's mnemonic sits in a label somewhere inside it.
bool contains_mnemonic(GtkWidget* widget)
{
    bool found = false;
    walk(widget, [&](GtkWidget* inner) {
        // The walk cannot stop early, so a match is kept while the remaining widgets are visited.
        found = found || (GTK_IS_LABEL(inner) && has_mnemonic(GTK_LABEL(inner)));
    });
    return found;
}

} // namespace

void check_fits(GtkWidget* window, int width, int height, Problems& problems)
{
    GtkRequisition wanted;
    gtk_widget_size_request(window, &wanted);
    // The request and the allocation are tested separately, since a window can be given a size
    // other than the one it asks for.
    if (wanted.width > width || wanted.height > height)
        problems.push_back(text("%s asks for %d x %d, more than %d x %d", name_of(window).c_str(),
                                wanted.width, wanted.height, width, height));
    if (window->allocation.width > width || window->allocation.height > height)
        problems.push_back(text("%s is %d x %d, more than %d x %d", name_of(window).c_str(),
                                window->allocation.width, window->allocation.height, width,
                                height));
    // A window that was not built from an interface file has no tree, and then the scrolling test
    // is skipped.
    GladeXML* tree = glade_get_widget_tree(window);
    GtkWidget* scroller =
        tree ? glade_xml_get_widget(tree, "screencontentscrolledwindow") : nullptr;
    if (scroller) {
        GtkAdjustment* vertical =
            gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller));
        // The range is the full height of the content and page_size the visible part. Half a pixel
        // is tolerated: 400.4 in a page of 400 passes, 401 does not.
        if (vertical->upper - vertical->lower > vertical->page_size + 0.5)
            problems.push_back(text("the screen needs %.0f pixels of height and has %.0f",
                                    vertical->upper - vertical->lower, vertical->page_size));
    }
}

void check_nothing_clipped(GtkWidget* window, Problems& problems)
{
    walk(window, [&](GtkWidget* widget) {
        // The inside of a composite widget (a combo's button) is laid out by the widget itself.
        if (!glade_get_widget_name(widget) && !GTK_IS_LABEL(widget))
            return;
        GtkRequisition wanted;
        gtk_widget_get_child_requisition(widget, &wanted);
        const GtkAllocation& given = widget->allocation;
        // One short dimension is enough: 80 x 20 for a request of 80 x 24 is reported.
        if (given.width < wanted.width || given.height < wanted.height)
            problems.push_back(text("%s gets %d x %d but asks for %d x %d", name_of(widget).c_str(),
                                    given.width, given.height, wanted.width, wanted.height));
    });
}

void check_keyboard_access(GtkWidget* window, const std::vector<std::string>& unlabelled,
                           Problems& problems)
{
    // Labels are gathered in a walk of their own, because a field may be visited before the label
    // that points to it.
    std::map<GtkWidget*, GtkLabel*> labelled;
    std::map<guint, std::string> keys;
    walk(window, [&](GtkWidget* widget) {
        if (!GTK_IS_LABEL(widget) || !has_mnemonic(GTK_LABEL(widget)))
            return;
        GtkLabel* label = GTK_LABEL(widget);
        if (GtkWidget* target = gtk_label_get_mnemonic_widget(label))
            labelled[target] = label;
        // Lower case makes N and n one key, as the user presses the same one.
        const guint key = gdk_keyval_to_lower(gtk_label_get_mnemonic_keyval(label));
        // emplace keeps the first label for a key, so "_Next" followed by "_Name" reports both
        // texts, and a third label on n is again paired with "Next".
        const auto [at, fresh] = keys.emplace(key, gtk_label_get_text(label));
        if (!fresh)
            problems.push_back(text("\"%s\" and \"%s\" share the mnemonic %s", at->second.c_str(),
                                    gtk_label_get_text(label), gdk_keyval_name(key)));
    });
    walk(window, [&](GtkWidget* widget) {
        if (!glade_get_widget_name(widget))
            return; // made by a widget of its own, not by the interface file
        const bool field = is_field(widget);
        if ((field || GTK_IS_BUTTON(widget)) && accessible_name(widget).empty())
            problems.push_back(text("%s has no accessible name", name_of(widget).c_str()));
        // The exemption lifts only the need for a label; an exempt field must still have an
        // accessible name.
        const bool exempt = std::ranges::find(unlabelled, name_of(widget)) != unlabelled.end();
        // A mnemonic inside the field also counts, which is how a check button passes with its own
        // text.
        if (field && !exempt && !labelled.contains(widget) && !contains_mnemonic(widget))
            problems.push_back(text("%s has no label with a mnemonic", name_of(widget).c_str()));
        // Toggle buttons are left out here because the field rule above has already covered them.
        if (GTK_IS_BUTTON(widget) && !field && !contains_mnemonic(widget))
            problems.push_back(text("%s has no mnemonic", name_of(widget).c_str()));
    });
}

} // namespace velmora::wizard_ui
