#pragma once

namespace users {

// Whether a key press (X key symbol, modifier mask) would paste into a password entry: Control+v,
// or the Insert key (also the keypad's) with any modifiers. A password is typed twice so that
// typing errors show; pasting the same text twice would defeat that.
bool key_pastes(unsigned keyval, unsigned modifiers);

// Whether a mouse button press would paste: the middle button pastes the primary selection.
bool button_pastes(unsigned button);

} // namespace users
