// The disk screen's program-wide state: the disks discovery found, their statuses, and per disk
// the partition tables and block-order lists that the partition editor works on. Everything is
// indexed by disk index and sized once, when discovery has finished; it lives as long as the
// program. Only the main loop's thread touches it.
#pragma once

#include "disk/disk_status.h"
#include "orchestrator_api.h"
#include "partitions/rules/disk_tables.h"

#include <gtk/gtk.h>

#include <optional>
#include <vector>

struct DiskScreenState {
    disk_info** alldiskinfo = nullptr; // the orchestrator's disks; a slot may be null
    int numdisks = 0;
    std::vector<int> alldiskstatus; // empty until discovery has finished
    int activedisk = -1;
    int activediskisreadable = 0; // 1 for DISK_STATUS_OK, 0 for DISK_STATUS_CANT_PRESERVE

    // Per disk: its tables and block-order lists, made on the disk's first selection and kept
    // for the life of the program; a disk not yet selected has no original table.
    std::vector<velmora::partitions::DiskTables> disktables;
    // Per disk, the layout the rows were last rebuilt from on coming back to the screen.
    std::vector<std::optional<unsigned>> last_restored;

    std::vector<GtkWidget*> diskbuttons; // null for a disk without a record
    GtkWidget* hbuttonbox = nullptr;
    GtkWidget* scanningbox = nullptr;
    GtkWidget* firstbutton = nullptr;
    GtkIconTheme* icontheme = nullptr;
    GtkAdjustment* viewportadjustment = nullptr;
};

DiskScreenState& disk_screen_state();

// The tables of the selected disk; null while no disk is selected.
velmora::partitions::DiskTables* active_disk_tables();
