#pragma once

// GLib's critical message for a failed precondition, for conditions whose text is not the C++
// expression that tests them (GLib's own macros would name the whole signature in C++).

#include <glib.h>

// True when the condition holds; otherwise reports "function: assertion 'condition' failed".
inline bool precondition(bool holds, const char* function, const char* condition)
{
    if (!holds)
        g_return_if_fail_warning(G_LOG_DOMAIN, function, condition);
    return holds;
}

#define PRECONDITION(expression) precondition((expression), __func__, #expression)
// The same for a pointer, named as C code names the test: "name != NULL".
#define PRECONDITION_PRESENT(pointer)                                                              \
    precondition((pointer) != nullptr, __func__, #pointer " != NULL")
// A programming error that ends the program, as a failed assertion of GLib does.
#define ASSERT_PRESENT(pointer)                                                                    \
    do {                                                                                           \
        if ((pointer) == nullptr)                                                                  \
            g_assertion_message_expr(G_LOG_DOMAIN, __FILE__, __LINE__, __func__,                   \
                                     #pointer " != NULL");                                         \
    } while (false)
