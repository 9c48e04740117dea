// The review screen: every choice once more, section by section, before Install.

#include "welcome/review_screen.h"

#include "frame/background.h"
#include "frame/label_markup.h"
#include "frame/main_window.h"
#include "frame/named_widgets.h"
#include "frame/screen_tree.h"
#include "frame/screens.h"
#include "frame/wrappers.h"
#include "installing/install_list.h"
#include "installing/installing_screen.h"
#include "language/language_strings.h"
#include "welcome/review_lines.h"

#include <glib/gi18n.h>

// This and the warning markup below each take one text at their %s, through markup_label.
const char ConfirmSectionDetailMarkup[] =
    "<span font_desc=\"Arial Bold\">&#8226; </span><span font_desc=\"Arial\">%s</span>";
const char ConfirmSectionWarningMarkup[] = "<span size=\"smaller\">%s</span>";

namespace {

using velmora::installing::text_of;

using velmora::welcome::ReviewSection;

constexpr int line_spacing = 5;
constexpr int text_padding = 10;

// Kept outside MainWindow.review, so confirmation_window_init does not reset it. That does no
// harm: with fresh boxes remove_lines just finds nothing to remove.
struct ReviewState {
    bool visited = false; // the section boxes hold the lines of an earlier visit
};
ReviewState review;

// The three widgets of the licence dialog are missing here because license_dialog_load_widgets
// fetches them from another tree.
const NamedWidgets<ReviewScreen, 13> screen_widgets{{
    {&ReviewScreen::confirmationtoplevel, "confirmationtoplevel"},
    {&ReviewScreen::infolabel, "infolabel"},
    {&ReviewScreen::confirmmainvbox, "confirmmainvbox"},
    {&ReviewScreen::confirmscrolledwindow, "confirmscrolledwindow"},
    {&ReviewScreen::confirmviewport, "confirmviewport"},
    {&ReviewScreen::confirmdetailvbox, "confirmdetailvbox"},
    {&ReviewScreen::diskvbox, "diskvbox"},
    {&ReviewScreen::softwarevbox, "softwarevbox"},
    {&ReviewScreen::timezonevbox, "timezonevbox"},
    {&ReviewScreen::languagesvbox, "languagesvbox"},
    {&ReviewScreen::accountvbox, "accountvbox"},
    {&ReviewScreen::licensecheckbutton, "licensecheckbutton"},
    {&ReviewScreen::licenseagreementlinkbutton, "licenseagreementlinkbutton"},
}};

// The switch has no default, so a compiler can warn when a new section is not handled. The account
// box is returned after the switch, which gives every path a value.
GtkWidget* section_box(ReviewSection section)
{
    auto& screen = MainWindow.review;
    switch (section) {
    case ReviewSection::disk:
        return screen.diskvbox;
    case ReviewSection::software:
        return screen.softwarevbox;
    case ReviewSection::timezone:
        return screen.timezonevbox;
    case ReviewSection::languages:
        return screen.languagesvbox;
    case ReviewSection::account:
        break;
    }
    return screen.accountvbox;
}

// The boxes that are emptied on a later visit. A section left out here would show its lines once
// more with each visit.
constexpr ReviewSection sections[] = {ReviewSection::disk, ReviewSection::software,
                                      ReviewSection::timezone, ReviewSection::languages,
                                      ReviewSection::account};

GtkWidget* markup_label(const char* format, const char* text)
{
    GtkWidget* label = gtk_label_new(nullptr);
    set_label_markup(label, format, text);
    // Lets the user copy the text, but also makes the label take the focus, which
    // confirmation_screen_set_default_focus has to allow for.
    gtk_label_set_selectable(GTK_LABEL(label), TRUE);
    return label;
}

// Tells lines from the rest of the box by type: add_detail_hbox makes each line an hbox, and other
// children stay. A heading placed directly in the box must therefore not be an hbox itself.
void remove_lines(GtkWidget* box)
{
    // The list is a copy, so destroying a child does not disturb the walk. Freeing it frees only
    // the list, not the widgets.
    GList* children = gtk_container_get_children(GTK_CONTAINER(box));
    for (GList* child = children; child != nullptr; child = child->next)
        if (GTK_IS_HBOX(child->data))
            gtk_widget_destroy(GTK_WIDGET(child->data));
    g_list_free(children);
}

// Uses the same test as remove_lines, so a heading is passed over. Null when the box holds no
// line.
GtkWidget* first_line(GtkWidget* box)
{
    GList* children = gtk_container_get_children(GTK_CONTAINER(box));
    GtkWidget* found = nullptr;
    for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
        if (GTK_IS_HBOX(child->data))
            found = GTK_WIDGET(child->data);
    g_list_free(children);
    return found;
}

std::optional<velmora::welcome::DefaultLocale> default_locale()
{
    locale_info* locale = InstallationProfile.defaultlocale;
    if (locale == nullptr)
        return std::nullopt;
    const char* name = orchestrator_om_locale_get_name(locale);
    // The name may be null, from which a std::string cannot be made, so it becomes empty.
    return velmora::welcome::DefaultLocale{text_of(orchestrator_om_locale_get_desc(locale)),
                                           name != nullptr ? name : ""};
}

std::string language_support()
{
    // Copied to the heap because construct_language_string gets the pointer's address and may put
    // another string in its place. Whatever the pointer holds afterwards is read and then freed
    // here.
    gchar* text = g_strdup(_("Language Support:"));
    construct_language_string(&text, TRUE, ' ');
    std::string line = text != nullptr ? text : "";
    g_free(text);
    return line;
}

// Gathers everything review_lines needs, so that it depends on neither the profile nor the
// orchestrator. Of the root password only its presence is passed on, not its value.
velmora::welcome::ReviewChoices profile_choices()
{
    const auto& profile = InstallationProfile;
    return {
        .disk_size = profile.disksize,
        .install_size = profile.installsize,
        .disk_name = text_of(profile.diskname),
        .installation_size = orchestrator_om_get_mininstall_sizegb(TRUE),
        .zone = profile.zone != nullptr ? text_of(profile.zone->name) : std::nullopt,
        .default_locale = default_locale(),
        .language_support = language_support(),
        .has_root_password = profile.rootpassword.has_value(),
        .login_name = profile.loginname,
        .host_name = profile.hostname,
    };
}

} // namespace

// Sets the widget members to null, so it must run before confirmation_load_widgets and not after
// it.
void confirmation_window_init()
{
    bind_screen_tree(MainWindow.confirmationwindowxml, "Failed to access Confirmation Window.");
    MainWindow.review = ReviewScreen{};
}

void confirmation_load_widgets()
{
    auto& screen = MainWindow.review;
    // Fills the members that the next two calls use: the viewport to paint and the licence link to
    // connect.
    fetch_widgets(MainWindow.confirmationwindowxml, screen, screen_widgets);
    paint_white(screen.confirmviewport);
    license_dialog_load_widgets();
}

// Can run on each entry to the screen: it clears the old lines and builds new ones from the
// profile as it is now, so changes made after going back show up.
void confirmation_screen_set_contents()
{
    if (review.visited) {
        for (const auto section : sections)
            remove_lines(section_box(section));
    }
    review.visited = true;

    // The time zone is the one section that can be without lines. Its box is hidden first and
    // shown again below only if a line arrives, which also covers a zone that was set on an
    // earlier visit and is gone now.
    gtk_widget_hide(MainWindow.review.timezonevbox);
    for (const auto& line : velmora::welcome::review_lines(profile_choices())) {
        GtkWidget* box = section_box(line.section);
        gtk_widget_show(box);
        add_detail_hbox(box, !line.warning.empty(), FALSE, line.text.c_str(), line.warning.c_str());
    }
    g_debug(installation_get_dummy_install() == 1 ? "Performing DUMMY Install\n"
                                                  : "Performing REAL Install\n");
}

// Needs the lines of confirmation_screen_set_contents. Without any in the disk box the focus stays
// where it is.
void confirmation_screen_set_default_focus()
{
    GtkWidget* line = first_line(MainWindow.review.diskvbox);
    if (line == nullptr)
        return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(line));
    if (children != nullptr) {
        // The first child is the detail label, because the screen adds its lines without an
        // indent. An indented line would begin with its spacer instead.
        GtkWidget* first = GTK_WIDGET(children->data);
        gtk_widget_grab_focus(first);
        // Focus selects a selectable label's whole text, which would read as a highlight.
        if (GTK_IS_LABEL(first))
            gtk_label_select_region(GTK_LABEL(first), 0, 0);
    }
    g_list_free(children);
}

// Packs the parts from left to right: the spacer if indented, the bulleted text, then the icon and
// the note if there is a warning. Without one, warningtext is not used.
void add_detail_hbox(GtkWidget* box, gboolean warning, gboolean indent, const gchar* text,
                     const gchar* warningtext)
{
    GtkWidget* line = gtk_hbox_new(FALSE, line_spacing);
    GtkWidget* detail = markup_label(ConfirmSectionDetailMarkup, text);
    gtk_misc_set_padding(GTK_MISC(detail), text_padding, 0);
    if (indent)
        gtk_box_pack_start(GTK_BOX(line), gtk_label_new("    "), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(line), detail, FALSE, FALSE, 0);
    // Covers only what is packed so far, so the icon and note added below are shown one by one.
    gtk_widget_show_all(line);
    if (warning) {
        GtkWidget* icon = gtk_image_new_from_stock(GTK_STOCK_DIALOG_WARNING, GTK_ICON_SIZE_MENU);
        GtkWidget* note = markup_label(ConfirmSectionWarningMarkup, warningtext);
        gtk_box_pack_start(GTK_BOX(line), icon, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(line), note, FALSE, FALSE, 0);
        gtk_widget_show(icon);
        gtk_widget_show(note);
    }
    // Below the section's heading and the lines before it.
    gtk_box_pack_start(GTK_BOX(box), line, FALSE, FALSE, 0);
}
