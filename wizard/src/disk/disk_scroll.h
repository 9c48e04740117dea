// Where the row of disk buttons scrolls to: the buttons share the viewport's width equally, and
// a button that takes the focus is brought into view.
#pragma once

namespace velmora::disk {

struct Scroll {
    double value;
    double lower;
    double upper;
    double page_size;
};

// The adjustment's new value once the button of index out of count has the focus.
double scrolled_to_button(const Scroll& scroll, int index, int count);

// The scrollbar shows only while the buttons do not fit.
bool scrollbar_needed(const Scroll& scroll);

} // namespace velmora::disk
