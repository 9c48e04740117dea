#pragma once

// The review screen's members of MainWindow, and the operations the screen offers besides the
// ones the navigation calls.

#include <glade/glade.h>
#include <gtk/gtk.h>

struct ReviewScreen {
    GladeXML* licensewindowxml = nullptr;
    GtkWidget* confirmationtoplevel = nullptr;
    GtkWidget* infolabel = nullptr;
    GtkWidget* confirmmainvbox = nullptr;
    GtkWidget* confirmscrolledwindow = nullptr;
    GtkWidget* confirmviewport = nullptr;
    GtkWidget* confirmdetailvbox = nullptr;
    GtkWidget* diskvbox = nullptr;
    GtkWidget* softwarevbox = nullptr;
    GtkWidget* timezonevbox = nullptr;
    GtkWidget* languagesvbox = nullptr;
    GtkWidget* accountvbox = nullptr;
    GtkWidget* licensecheckbutton = nullptr;
    GtkWidget* licenseagreementdialog = nullptr;
    GtkWidget* licenseagreementlinkbutton = nullptr;
    GtkWidget* licenseagreementclosebutton = nullptr;
    GtkWidget* licenseagreementtextview = nullptr;
};

// Adds one line at the end of a section box; the warning icon and text show only with a warning.
void add_detail_hbox(GtkWidget* box, gboolean warning, gboolean indent, const gchar* text,
                     const gchar* warningtext);
// The licence: the link's look and the dialog it opens, built with the screen's widgets.
void license_dialog_load_widgets();
void license_agreement_show();

extern "C" {
void on_licensecheckbutton_toggled(GtkToggleButton* button, gpointer data);
gboolean confirmation_check_label_button_release(GtkWidget* widget, GdkEventButton* event,
                                                 gpointer data);
}
