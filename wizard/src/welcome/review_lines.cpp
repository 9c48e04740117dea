/*
 * Turns the user's choices into a flat list of lines in section order, touching no widgets.
 * review_lines starts the list and its helpers append to it, each line carrying its section so
 * that the screen can find the box for it. A missing choice is either worded as such, often with a
 * warning, or leaves its line out. The texts are translated here.
 */
#include "welcome/review_lines.h"

#include "velmora/printed.h"

#include <glib.h>
#include <glib/gi18n.h>

namespace velmora::welcome {
namespace {

void add_disk_lines(std::vector<ReviewLine>& lines, const ReviewChoices& choices)
{
    const double disk = choices.disk_size;
    // With a disk of 80 and an install size of 20 the line speaks of a 20.0 GB partition on an
    // 80.0 GB disk. With 0 or 80 it speaks of the disk alone.
    const double partition = choices.install_size == 0 ? disk : choices.install_size;
    const char* name = choices.disk_name ? choices.disk_name->c_str() : nullptr;
    std::string text;
    std::string warning;
    // Compares the exact sizes, not the printed ones, so 79.96 on 80 is still a partition although
    // both print as 80.0.
    if (partition != disk) {
        text = name ? printed(_("%.1f GB partition on %.1f GB disk (%s)"), partition, disk, name)
                    : printed(_("%.1f GB partition on %.1f GB disk"), partition, disk);
        warning = _("This partition will be erased");
    } else {
        text =
            name ? printed(_("%.1f GB disk (%s)"), disk, name) : printed(_("%.1f GB disk"), disk);
        warning = _("This disk will be erased");
    }
    lines.push_back({ReviewSection::disk, text, warning});
    lines.push_back({ReviewSection::disk,
                     printed(_("The whole installation will take up %.1fGB hard disk space."),
                             static_cast<double>(choices.installation_size)),
                     {}});
}

// No locale at all counts as C/Posix and brings no warning. A locale without a description is
// shown by its name, with a warning on the screen and in the log.
void add_language_lines(std::vector<ReviewLine>& lines, const ReviewChoices& choices)
{
    const auto& locale = choices.default_locale;
    std::string shown = _("C/Posix");
    std::string warning;
    if (locale && locale->description) {
        shown = *locale->description;
    } else if (locale) {
        shown = locale->name;
        warning = printed(_("Default language error: no locale description for locale: %s"),
                          locale->name.c_str());
        // The text goes through "%s" because a percent sign in the locale name would otherwise be
        // read as a format.
        g_warning("%s", warning.c_str());
    }
    lines.push_back(
        {ReviewSection::languages, printed(_("Default Language: %s"), shown.c_str()), warning});
    lines.push_back({ReviewSection::languages, choices.language_support, {}});
}

// The root line appears only when the password is missing, and the host line only when a name is
// set. The user line is there in both cases, so this section is not left empty.
void add_account_lines(std::vector<ReviewLine>& lines, const ReviewChoices& choices)
{
    if (!choices.has_root_password)
        lines.push_back({ReviewSection::account, _("Root Account:"),
                         _("A Root password is not defined. The system is unsecured.")});
    if (choices.login_name)
        lines.push_back({ReviewSection::account,
                         printed(_("User Account: %s"), choices.login_name->c_str()),
                         {}});
    else
        lines.push_back({ReviewSection::account, _("User Account:"), _("No user account.")});
    if (choices.host_name)
        lines.push_back(
            {ReviewSection::account, printed(_("Host name: %s"), choices.host_name->c_str()), {}});
}

} // namespace

std::vector<ReviewLine> review_lines(const ReviewChoices& choices)
{
    std::vector<ReviewLine> lines;
    add_disk_lines(lines, choices);
    lines.push_back({ReviewSection::software, _("Velmora"), {}});
    // Without a zone no line names this section, and the screen leaves its box hidden.
    if (choices.zone)
        lines.push_back({ReviewSection::timezone, *choices.zone, {}});
    add_language_lines(lines, choices);
    add_account_lines(lines, choices);
    return lines;
}

} // namespace velmora::welcome
