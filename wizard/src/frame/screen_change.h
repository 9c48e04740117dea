#pragma once

// What every change of screen shows: the screens' top widgets, the titles and the stage list.

#include <gtk/gtk.h>

#include <cstdint>

// The screen's top widget, or null while it has none.
GtkWidget* screen_top_widget(uint32_t screen);
void show_screen(uint32_t screen);
void hide_screen(uint32_t screen);
// Packs the screen's top widget into the content box on its first entry.
void pack_screen(uint32_t screen);

// The stage label of the screen, marked as the current stage or not.
void mark_stage(uint32_t screen, bool active);
// The title, the subtitles and the help text of the screen entered.
void show_titles(uint32_t screen);
