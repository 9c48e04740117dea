#pragma once

// GTK for the frame's widget tests, which run on the private X server that CTest starts.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

inline void require_gtk()
{
    static const bool ready = gtk_init_check(nullptr, nullptr);
    ASSERT_TRUE(ready) << "no X display: run these tests through ctest, which starts one";
}
