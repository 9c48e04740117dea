// The two pictures of a disk on the upgrade screen's disk buttons, built into the program so
// that the screen needs no image file: grey while none of the disk's environments is chosen,
// blue with a lit lamp once one is.

#include "upgrade/disk_images.h"

#include <array>
#include <vector>

namespace {

// Both pictures draw the same pixels and differ only in their colours. One row of pixels a
// line, as XPM is drawn.
// clang-format off
constexpr const char* header = "48 40 8 1";

using Colours = std::array<const char*, 8>;

constexpr Colours unselected_colours = {
    "  c None",
    ". c #d4d7dd",
    "+ c #b8bcc4",
    "o c #555a63",
    "@ c #8a8f98",
    "# c #e6e8ec",
    "$ c #6a6f78",
    "% c #e0e0e0",
};

constexpr Colours selected_colours = {
    "  c None",
    ". c #c3d5ea",
    "+ c #9fb8d6",
    "o c #2f5f8f",
    "@ c #587993",
    "# c #eaf1f9",
    "$ c #3cc03c",
    "% c #e0e0e0",
};

constexpr std::array<const char*, 40> rows = {
    "                                                ",
    "                                                ",
    "                                                ",
    "                                                ",
    "                                                ",
    "                                                ",
    "      oooooooooooooooooooooooooooooooooooo      ",
    "    oo....................................oo    ",
    "   o........................................o   ",
    "   o................@.......................o   ",
    "  o.............@@@@#@@@@....................o  ",
    "  o...........@@#########@@...o..............o  ",
    "  o++++++++++@#############@++oo+++++++++++++o  ",
    "  o+++++++++@###############@+oooo+++++++++++o  ",
    "  o++++++++@#################@++oooo+++++++++o  ",
    "  o++++++++@#################@++++ooo++++++++o  ",
    "  o+++++++@###################@++++oooo++++++o  ",
    "  o+++++++@#########@#########@++++++oooo++++o  ",
    "  o+++++++@#######@@@@@#######@++++++++oo++++o  ",
    "  o+++++++@#######@ooo@#######@+++++++++o++++o  ",
    "  o++++++@#######@@ooo@@#######@+++++++++++++o  ",
    "  o+++++++@#######@ooo@#######@++++++++++++++o  ",
    "  o+++++++@#######@@@@@#######@++++++++++++++o  ",
    "  o+++++++@#########@#########@++++++++++++++o  ",
    "  o+++++++@###################@++++++++++++++o  ",
    "  o++++++++@#################@+++++++++++++++o  ",
    "  o++++++++@#################@+++++++++++++++o  ",
    "  o+++++++++@###############@++++++++++++++++o  ",
    "  o++++++++++@#############@++++++++++$$$$+++o  ",
    "  o+++++++++++@@#########@@+++++++++++$$$$+++o  ",
    "   o++++++++++++@@@@#@@@@+++++++++++++++++++o   ",
    "   o++++++++++++++++@+++++++++++++++++++++++o   ",
    "    oo++++++++++++++++++++++++++++++++++++oo    ",
    "      oooooooooooooooooooooooooooooooooooo      ",
    "                                                ",
    "      %%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%      ",
    "                                                ",
    "                                                ",
    "                                                ",
    "                                                ",
};
// clang-format on

GdkPixbuf* disk_image(const Colours& colours)
{
    std::vector<const char*> xpm{header};
    xpm.insert(xpm.end(), colours.begin(), colours.end());
    xpm.insert(xpm.end(), rows.begin(), rows.end());
    return gdk_pixbuf_new_from_xpm_data(xpm.data());
}

} // namespace

GdkPixbuf* disk_image_selected()
{
    return disk_image(selected_colours);
}

GdkPixbuf* disk_image_unselected()
{
    return disk_image(unselected_colours);
}
