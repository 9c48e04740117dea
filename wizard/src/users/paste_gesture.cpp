/*
 * Decides from the key symbol and modifier mask, or from the button number, whether an input event
 * is a paste gesture.
 */
#include "users/paste_gesture.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace users {

namespace {

constexpr unsigned middle_button = 2;

} // namespace

bool key_pastes(unsigned keyval, unsigned modifiers)
{
    if (keyval == XK_Insert || keyval == XK_KP_Insert)
        return true;
    // Other modifier bits may be set too: Control with Mod1 still matches.
    return keyval == XK_v && (modifiers & ControlMask) != 0;
}

bool button_pastes(unsigned button)
{
    return button == middle_button;
}

} // namespace users
