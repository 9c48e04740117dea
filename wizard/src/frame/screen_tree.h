#pragma once

// A screen built on its first entry starts from the interface tree that start-up loaded.

#include <glade/glade.h>

// Binds the tree's handlers by name. Without the tree the wizard cannot go on: the warning, and
// the process ends with status 255.
void bind_screen_tree(GladeXML* tree, const char* missing_warning);
