#pragma once

// The upgrade screen's widgets and what it found, shared by its files.

#include "orchestrator_api.h"

#include <glade/glade.h>
#include <gtk/gtk.h>

#include <atomic>
#include <cstdint>

struct UpgradeScreenState {
    GladeXML* upgradexml = nullptr;
    GladeXML* spacexml = nullptr;
    GtkWidget* upgrade_vbox = nullptr;
    GtkWidget* upgrade_viewport = nullptr;
    GtkWidget* upgrade_scroll = nullptr;
    GtkWidget* upgrade_space_win = nullptr;
    GtkWidget* pbar = nullptr;
    disk_info** diskinfo = nullptr;
    gint ndisks = 0;
    GList* disk_buttons = nullptr;
    int32_t upgradeablesfound = 0;
    // 0 while a check runs, 1 passed, -1 failed; written by the orchestrator's thread.
    std::atomic<int32_t> upgradecheckstatus{0};
};

UpgradeScreenState& upgrade_state();

// Makes the first disk button with a sensitive radio the default, while any is left.
void upgrade_choose_default_button();
