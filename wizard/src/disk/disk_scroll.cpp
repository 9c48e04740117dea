/*
 * Works out scroll positions from an adjustment's numbers alone, without touching a widget.
 */
#include "disk/disk_scroll.h"

namespace velmora::disk {

double scrolled_to_button(const Scroll& scroll, int index, int count)
{
    if (count <= 0)
        return scroll.value;
    const double width = (scroll.upper - scroll.lower) / count;
    const double left = index * width;
    const double right = left + width;
    // Five buttons over 0 to 1000 are 200 wide each. With a page of 400 at value 0, button 2 spans
    // 400 to 600 and ends beyond the page, so the value becomes 600 - 400 = 200.
    if (right >= scroll.value + scroll.page_size)
        return right - scroll.page_size;
    if (scroll.value >= left)
        return left;
    return scroll.value;
}

bool scrollbar_needed(const Scroll& scroll)
{
    return scroll.page_size < scroll.upper - scroll.lower;
}

} // namespace velmora::disk
