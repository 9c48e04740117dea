// How the map puts its pictures on the screen. The X server keeps a copy of each picture from
// the first time it is drawn, so that a redraw, which every move of the pointer asks for, sends
// no pixels; the scaled world's copy is made again only after the scale changes.

#include "timezone/map_private.h"

namespace {

cairo_surface_t* server_copy(cairo_t* cr, cairo_surface_t*& kept, GdkPixbuf* picture)
{
    if (kept)
        return kept;
    const cairo_content_t content =
        gdk_pixbuf_get_has_alpha(picture) ? CAIRO_CONTENT_COLOR_ALPHA : CAIRO_CONTENT_COLOR;
    kept =
        cairo_surface_create_similar(cairo_get_target(cr), content, gdk_pixbuf_get_width(picture),
                                     gdk_pixbuf_get_height(picture));
    cairo_t* filling = cairo_create(kept);
    cairo_set_operator(filling, CAIRO_OPERATOR_SOURCE);
    gdk_cairo_set_source_pixbuf(filling, picture, 0, 0);
    cairo_paint(filling);
    cairo_destroy(filling);
    return kept;
}

} // namespace

void map_paint(cairo_t* cr, cairo_surface_t*& kept, GdkPixbuf* picture, GdkPoint source,
               GdkRectangle destination)
{
    cairo_set_source_surface(cr, server_copy(cr, kept, picture), destination.x - source.x,
                             destination.y - source.y);
    cairo_rectangle(cr, destination.x, destination.y, destination.width, destination.height);
    cairo_fill(cr);
}

void map_forget(cairo_surface_t*& kept)
{
    if (kept)
        cairo_surface_destroy(kept);
    kept = nullptr;
}
