// The plain backgrounds that the screens give their viewports, event boxes and bars.
#pragma once

#include <gtk/gtk.h>

// Any colour that GDK can parse: a name such as "white", or "#DCDEE4".
inline void paint_background(GtkWidget* widget, const char* colour)
{
    GdkColor parsed;
    gdk_color_parse(colour, &parsed);
    gtk_widget_modify_bg(widget, GTK_STATE_NORMAL, &parsed);
}

inline void paint_white(GtkWidget* widget)
{
    paint_background(widget, "white");
}
