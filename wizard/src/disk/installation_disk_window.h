#pragma once

// The disk screen's member of MainWindow: the widgets taken from its interface file, then the
// rows of the partition editor.

#include "partitions/partition_rows.h"

#include <gtk/gtk.h>

#include <array>

// Primary partitions, one editor row each.
constexpr int disk_primary_rows = 4;

struct InstallationDiskWindow {
    GtkWidget* diskselectiontoplevel = nullptr;
    GtkWidget* custompartitioningvbox = nullptr;
    GtkWidget* disksviewport = nullptr;
    GtkWidget* diskselectionhscrollbar = nullptr;
    GtkWidget* diskerrorimage = nullptr;
    GtkWidget* diskwarningimage = nullptr;
    GtkWidget* diskstatuslabel = nullptr;
    GtkWidget* diskwarninghbox = nullptr;
    std::array<GtkWidget*, disk_primary_rows> partitioncombo{};
    std::array<GtkWidget*, disk_primary_rows> partitionspin{};
    std::array<GtkWidget*, disk_primary_rows> partitionwarningbox{};
    std::array<GtkWidget*, disk_primary_rows> partitionavail{};
    GtkWidget* fdiskresetbutton = nullptr;
    GtkWidget* fdiskscrolledwindow = nullptr;
    GtkWidget* fdiskviewport = nullptr;
    GtkWidget* fdisktable = nullptr;

    PartitionRows rows;
};
