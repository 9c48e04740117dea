#pragma once

// A screen's widgets, each held by the member of its record that bears the widget's name in the
// screen's interface tree. One table per screen names them; these take and drop them all.

#include <glade/glade.h>
#include <gtk/gtk.h>

#include <array>
#include <cstddef>

template <typename Record>
struct NamedWidget {
    GtkWidget* Record::*member;
    const char* name;
};

template <typename Record, std::size_t count>
using NamedWidgets = std::array<NamedWidget<Record>, count>;

// Each member gets the widget of its name, or null when the tree has none.
template <typename Record, std::size_t count>
void fetch_widgets(GladeXML* tree, Record& record, const NamedWidgets<Record, count>& widgets)
{
    for (const auto& [member, name] : widgets)
        record.*member = tree ? glade_xml_get_widget(tree, name) : nullptr;
}

template <typename Record, std::size_t count>
void clear_widgets(Record& record, const NamedWidgets<Record, count>& widgets)
{
    for (const auto& widget : widgets)
        record.*widget.member = nullptr;
}
