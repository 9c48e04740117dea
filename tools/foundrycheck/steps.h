// What every target does with its list: report an addition that failed, and hand the list to
// the library with the texts of its outcome.
#pragma once

#include "options.h"

#include "velmora/attrs.h"

namespace foundrycheck {

// Writes the text on standard error and answers the status.
int refuse(const char* text, int status = failed);

// Writes the failure text on standard error when the addition failed.
bool added(bool ok, const char* failure);

// The same, with the failure as a line on standard output.
bool added_line(bool ok, const char* failure);

// What a typed target says once its list is made, and after the library answered.
struct Outcome {
    const char* prepared; // null: nothing to say
    const char* failure;
    const char* success;
};

int hand_over(velmora::AttrList& list, const Outcome& outcome, bool release = false);

} // namespace foundrycheck
