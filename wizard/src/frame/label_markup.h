#pragma once

// A label that shows a text in a markup. The text is escaped first, so that it reads as it
// stands, whatever it holds.

#include "titles.h"

#include <gtk/gtk.h>

// How a screen says a short thing plainly: a status, an outcome.
inline constexpr char BoldTextMarkup[] = "<span font_desc=\"Bold\">%s</span>";

inline void set_label_markup(GtkWidget* label, const char* markup, const char* text)
{
    gtk_label_set_markup(GTK_LABEL(label), markup_text(markup, text).c_str());
}
