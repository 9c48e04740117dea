#pragma once

// A screen built on its first entry starts from the interface tree that start-up loaded.

#include <glade/glade.h>

// Without the tree the wizard cannot go on: the warning, and the process ends with status 255.
void require_interface_tree(GladeXML* tree, const char* missing_warning);

// Requires the tree, then binds its handlers by name.
void bind_screen_tree(GladeXML* tree, const char* missing_warning);
