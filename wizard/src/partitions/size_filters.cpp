// What the size spinners accept as the user types: a number of GB with at most one decimal,
// never above the spinner's upper bound. Anything else is refused with a beep.
#include "partitions/size_filters.h"

#include "partitions/rules/size_text.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace velmora::partitions;

namespace {

// The text the entry would hold once the change is made.
std::string with_insert(GtkEditable* editable, const gchar* text, gint length, gint position)
{
    std::string now = gtk_entry_get_text(GTK_ENTRY(editable));
    const auto at =
        static_cast<std::size_t>(std::min<gint>(position, static_cast<gint>(now.size())));
    return now.insert(at, text, length < 0 ? std::strlen(text) : static_cast<std::size_t>(length));
}

void refuse(GtkEditable* editable, const char* signal)
{
    g_signal_stop_emission_by_name(editable, signal);
    gdk_beep();
}

double upper_of(GtkEditable* editable)
{
    double lower = 0;
    double upper = 0;
    gtk_spin_button_get_range(GTK_SPIN_BUTTON(editable), &lower, &upper);
    return upper;
}

} // namespace

extern "C" {

void spinners_insert_text_filter(GtkEditable* editable, gchar* text, gint length, gint* position,
                                 gpointer)
{
    if (!size_text_acceptable(with_insert(editable, text, length, *position), upper_of(editable)))
        refuse(editable, "insert_text");
}

void spinners_delete_text_filter(GtkEditable* editable, gint start, gint end, gpointer)
{
    std::string now = gtk_entry_get_text(GTK_ENTRY(editable));
    if (size_text_value(now) == 0)
        return;
    const auto from = static_cast<std::size_t>(std::max(0, start));
    const std::size_t to =
        end < 0 ? now.size() : std::min(now.size(), static_cast<std::size_t>(end));
    if (from < to)
        now.erase(from, to - from);
    if (size_text_value(now) > upper_of(editable))
        refuse(editable, "delete_text");
}

void logical_spinners_insert_text_filter(GtkEditable* editable, gchar* text, gint length,
                                         gint* position, gpointer data)
{
    spinners_insert_text_filter(editable, text, length, position, data);
}

void logical_spinners_delete_text_filter(GtkEditable* editable, gint start, gint end, gpointer data)
{
    spinners_delete_text_filter(editable, start, end, data);
}

} // extern "C"
