// The licence of the review screen: its dialog, the link that opens it, and the consent that
// Install asks for.

#include "welcome/review_screen.h"

#include "frame/help_dialog.h"
#include "frame/main_window.h"
#include "frame/named_widgets.h"
#include "frame/prompt_dialog.h"
#include "frame/titles.h"
#include "frame/window_graphics.h"

#include <glib/gi18n.h>

#include <string>

// The single %s receives the button's own label text in style_as_link.
const char ConfirmLinkMarkup[] = "<span foreground=\"#5582a3\"><u>%s</u></span>";

namespace {

// These three come from the dialog's own tree, licensewindowxml, and so are kept apart from the
// table of the review screen.
const NamedWidgets<ReviewScreen, 3> license_widgets{{
    {&ReviewScreen::licenseagreementdialog, "licenseagreementdialog"},
    {&ReviewScreen::licenseagreementclosebutton, "licenseagreementclosebutton"},
    {&ReviewScreen::licenseagreementtextview, "licenseagreementtextview"},
}};

// The dialog arrives as the signal's user data. It is hidden and not destroyed, so the next click
// on the link can show the same one.
void hide_license(GtkWidget* /*button*/, gpointer dialog)
{
    gtk_widget_hide(GTK_WIDGET(dialog));
}

gboolean keep_license(GtkWidget* dialog, GdkEvent* /*event*/, gpointer /*data*/)
{
    gtk_widget_hide(dialog);
    // TRUE stops GTK's default answer to a closed window, which destroys it. Otherwise
    // licenseagreementdialog would point to a dead widget at the next opening.
    return TRUE;
}

void show_license(GtkWidget* /*button*/, gpointer /*data*/)
{
    license_agreement_show();
}

// The licence link reads as a link, in the colour of the wizard's other links, and keeps its
// mnemonic.
void style_as_link(GtkWidget* button)
{
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(button));
    // A button may hold something other than a plain label, such as a box with an image. It then
    // keeps its look.
    if (!GTK_IS_LABEL(label))
        return;
    // gtk_label_get_label returns the text with its mnemonic underscore, which gtk_label_get_text
    // would leave out. The call below needs that underscore to set the mnemonic again.
    const std::string markup =
        markup_text(ConfirmLinkMarkup, gtk_label_get_label(GTK_LABEL(label)));
    gtk_label_set_markup_with_mnemonic(GTK_LABEL(label), markup.c_str());
}

} // namespace

// Needs the link button, so confirmation_load_widgets calls it after fetching the screen's
// widgets.
void license_dialog_load_widgets()
{
    auto& screen = MainWindow.review;
    g_signal_connect(screen.licenseagreementlinkbutton, "clicked", G_CALLBACK(show_license),
                     nullptr);
    style_as_link(screen.licenseagreementlinkbutton);
    screen.licensewindowxml =
        glade_xml_new(DESKWIZARD_DATA_DIR "confirmation.glade", "licenseagreementdialog", nullptr);
    // Without its tree the dialog member stays null, and a click on the link does nothing, as
    // license_agreement_show checks for that.
    if (screen.licensewindowxml == nullptr)
        return;
    fetch_widgets(screen.licensewindowxml, screen, license_widgets);
    g_signal_connect(screen.licenseagreementclosebutton, "clicked", G_CALLBACK(hide_license),
                     screen.licenseagreementdialog);
    g_signal_connect(screen.licenseagreementdialog, "delete-event", G_CALLBACK(keep_license),
                     nullptr);
}

void license_agreement_show()
{
    auto& screen = MainWindow.review;
    const std::string& license = MainWindow.textfiles[text_file::license];
    if (license.empty() || screen.licenseagreementdialog == nullptr)
        return;
    // The text view outlives each closing, so the text of the last opening is still in it.
    delete_textview_contents(screen.licenseagreementtextview);
    show_locale_file_in_textview(screen.licenseagreementtextview, license.c_str(), TRUE, FALSE,
                                 FALSE);
    window_graphics_dialog_set_properties(screen.licenseagreementdialog);
    gtk_widget_show(screen.licenseagreementdialog);
}

// A ticked box answers 1 without a question. Otherwise the answer is whatever the prompt returns.
gint confirmation_agree_license()
{
    if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(MainWindow.review.licensecheckbutton)))
        return 1;
    return desk_wizard_prompt_dialog(
        TRUE, FALSE, TRUE, GTK_MESSAGE_WARNING,
        _("Do you accept the terms of the license agreement ?"),
        _("To review the license agreement click Cancel, then click 'Review license agreement'."));
}

void on_licensecheckbutton_toggled(GtkToggleButton* button, gpointer /*data*/)
{
    gtk_widget_set_sensitive(MainWindow.installbutton, gtk_toggle_button_get_active(button));
}

gboolean confirmation_check_label_button_release(GtkWidget* /*widget*/, GdkEventButton* /*event*/,
                                                 gpointer /*data*/)
{
    auto* box = GTK_TOGGLE_BUTTON(MainWindow.review.licensecheckbutton);
    // Setting the box emits its "toggled" signal, so handlers connected to it run just as after a
    // click on the box itself.
    gtk_toggle_button_set_active(box, !gtk_toggle_button_get_active(box));
    return TRUE;
}
