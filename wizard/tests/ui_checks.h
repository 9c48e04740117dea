// Checks that a shown interface tree is usable: it fits its window, no widget gets less room than
// it asks for, and every field can be reached and named without a mouse.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace velmora::wizard_ui {

// What a check found wrong, one line each; empty when the tree passes.
using Problems = std::vector<std::string>;

// The window asks for no more than width x height, and the main content needs no scrolling.
void check_fits(GtkWidget* window, int width, int height, Problems& problems);

// Every shown widget is allocated at least the size it requests.
void check_nothing_clipped(GtkWidget* window, Problems& problems);

// Every shown field has an accessible name and a label whose mnemonic leads to it; every shown
// button has a mnemonic; no two shown mnemonics use the same key. The fields named in unlabelled
// need no label of their own.
void check_keyboard_access(GtkWidget* window, const std::vector<std::string>& unlabelled,
                           Problems& problems);

} // namespace velmora::wizard_ui
