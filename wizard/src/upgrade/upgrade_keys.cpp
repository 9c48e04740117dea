// The keyboard on the environment radios: Left and Right scroll the list sideways, Up and Down
// move the choice to the previous or next radio that can be chosen, and the active radio is kept
// in view.

#include "upgrade/upgrade_screen.h"

#include "upgrade/disk_button.h"
#include "upgrade/upgrade_rules.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <vector>

using namespace velmora::upgrade;

namespace {

void step_adjustment(GtkAdjustment* adjustment, int direction)
{
    // The value is the top or left edge of the visible page, so its largest useful setting is one
    // page short of the upper bound.
    const gdouble highest =
        gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment);
    const gdouble lowest = gtk_adjustment_get_lower(adjustment);
    const gdouble value = gtk_adjustment_get_value(adjustment) +
                          direction * gtk_adjustment_get_step_increment(adjustment);
    // When the page is larger than the content, highest falls below lowest, and std::clamp
    // requires ordered bounds; the max then pins the value to lowest.
    gtk_adjustment_set_value(adjustment, std::clamp(value, lowest, std::max(lowest, highest)));
}

GList* shared_radios()
{
    return disk_button_get_radio_buttons(nullptr);
}

// Copies the radios' sensitivity in list order, so that the index next_sensitive returns can be
// used on the same list again.
void move_choice(GtkWidget* radio, int step)
{
    std::vector<bool> sensitive;
    std::size_t from = 0;
    GList* radios = shared_radios();
    for (GList* entry = radios; entry; entry = entry->next) {
        // The size before the push is this entry's own index. A radio that is not in the list
        // leaves from at 0.
        if (entry->data == radio)
            from = sensitive.size();
        sensitive.push_back(gtk_widget_is_sensitive(GTK_WIDGET(entry->data)) != FALSE);
    }
    const auto next = next_sensitive(sensitive, from, step);
    if (!next)
        return;
    GtkWidget* chosen = GTK_WIDGET(g_list_nth_data(radios, static_cast<guint>(*next)));
    // Activating the radio emits toggled, through which on_radio_toggled scrolls it into view.
    // Focus follows, so the next key press starts from this radio.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(chosen), TRUE);
    gtk_widget_grab_focus(chosen);
}

} // namespace

gboolean on_key_press_event_left_right(GtkWidget*, GdkEventKey* event, gpointer hadjustment)
{
    const int direction = event->keyval == GDK_Left ? -1 : event->keyval == GDK_Right ? 1 : 0;
    // FALSE passes the key on, which lets on_key_press_event_up_down, connected to the same
    // signal, see it.
    if (direction == 0)
        return FALSE;
    step_adjustment(GTK_ADJUSTMENT(hadjustment), direction);
    return TRUE;
}

gboolean on_key_press_event_up_down(GtkWidget* radio, GdkEventKey* event, gpointer)
{
    const int step = event->keyval == GDK_Up ? -1 : event->keyval == GDK_Down ? 1 : 0;
    if (step == 0)
        return FALSE;
    move_choice(radio, step);
    // TRUE ends the handling of the key, even when no radio could be chosen, so GTK's own
    // arrow-key movement does not run as well.
    return TRUE;
}

void on_radio_toggled(GtkToggleButton* radio, gpointer vadjustment)
{
    // A change of choice toggles two radios, the one going off and the one coming on; only the
    // latter may scroll.
    if (!gtk_toggle_button_get_active(radio))
        return;
    GList* radios = shared_radios();
    const gint index = g_list_index(radios, radio);
    // g_list_index gives -1 for a radio outside the list, which would turn into a huge index in
    // the cast below.
    if (index < 0)
        return;
    GtkAdjustment* adjustment = GTK_ADJUSTMENT(vadjustment);
    const Scroll scroll{gtk_adjustment_get_value(adjustment), gtk_adjustment_get_lower(adjustment),
                        gtk_adjustment_get_upper(adjustment),
                        gtk_adjustment_get_page_size(adjustment)};
    gtk_adjustment_set_value(adjustment, scrolled_to_radio(scroll, static_cast<std::size_t>(index),
                                                           g_list_length(radios)));
}
