// A caller's attribute list, filled through AttrList and handed back, never freed here.
#pragma once

#include "velmora/attrs.h"

namespace velmora::maestral {

class BorrowedList {
public:
    explicit BorrowedList(nvlist_t* list) : list_{list} {}
    ~BorrowedList() { list_.release(); }
    BorrowedList(const BorrowedList&) = delete;
    BorrowedList& operator=(const BorrowedList&) = delete;

    AttrList* operator->() { return &list_; }

private:
    AttrList list_;
};

} // namespace velmora::maestral
