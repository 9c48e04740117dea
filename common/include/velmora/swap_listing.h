// The swap-control call's listing for C++ callers: a table with a path buffer of its own for
// every entry, as SC_LIST wants it. The includer supplies the host's swap-control header.
#pragma once

#include "host/swapctl.h"

#include <cstddef>
#include <vector>

namespace velmora {

// MAXPATHLEN: what SC_LIST may write into each path.
inline constexpr std::size_t swap_path_room = 1024;

class SwapListing {
public:
    // Room for `count` entries. Throws std::bad_alloc.
    explicit SwapListing(int count)
        : paths_(static_cast<std::size_t>(count), std::vector<char>(swap_path_room)),
          bytes_(sizeof(swaptable) + sizeof(swapent) * static_cast<std::size_t>(count))
    {
        table()->swt_n = count;
        for (int i = 0; i < count; ++i)
            table()->swt_ent[i].ste_path = paths_[static_cast<std::size_t>(i)].data();
    }

    // Fills the table: the number of entries it holds now, or -1 with errno set.
    int list()
    {
        const int listed = swapctl(SC_LIST, table());
        filled_ = listed < 0 ? 0 : listed;
        return listed < 0 ? -1 : filled_;
    }

    int size() const { return filled_; }
    const swapent& operator[](int i) const { return table()->swt_ent[i]; }

private:
    swaptable* table() { return reinterpret_cast<swaptable*>(bytes_.data()); }
    const swaptable* table() const { return reinterpret_cast<const swaptable*>(bytes_.data()); }

    std::vector<std::vector<char>> paths_;
    std::vector<unsigned char> bytes_;
    int filled_ = 0;
};

} // namespace velmora
