#pragma once

// The disk button's built-in pictures; each call decodes a new pixbuf that the caller owns.

#include <gdk-pixbuf/gdk-pixbuf.h>

GdkPixbuf* disk_image_selected();
GdkPixbuf* disk_image_unselected();
