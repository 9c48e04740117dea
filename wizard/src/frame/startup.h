#pragma once

// The pieces of start-up that the orchestrator and GLib call back into.

#include "log_bridge.h"

#include "orchestrator_api.h"

#include <glib.h>

// Stores whether discovery milestones 0 to 3 are complete; runs on discovery's thread.
void target_discovery_callback(callback_info* cb_data, uintptr_t unused);
