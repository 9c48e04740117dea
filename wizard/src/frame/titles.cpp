// The words of each screen's title, subtitle and stage label.

#include "titles.h"

#include <glib.h>
#include <glib/gi18n.h>

// Turns the words of each screen into translated Pango markup. The templates here each take one
// text through %s: translated_markup looks up the translation, and markup_text escapes it and puts
// it in. build_title_tables does this once per row and stores the results at the row's index in
// four parallel tables. The translation is fixed at that moment, so the locale and message domain
// must be set up before it is called.
const char ScreenTitleMarkup[] =
    "<span font_desc=\"Bold\" size=\"x-large\" foreground=\"#587993\">%s</span>";
// A const array is private to its file by default; the extern declarations in titles.h make these
// visible elsewhere.
const char ScreenSubTitleMarkup[] = "<span font_desc=\"Bold\">%s</span>";
const char ActiveStageTitleMarkup[] = "<span font_desc=\"Bold\" foreground=\"#587993\">%s</span>";
const char InactiveStageTitleMarkup[] = "<span font_desc=\"Bold\" foreground=\"#595A5E\">%s</span>";

namespace {

struct ScreenWords {
    const char* title;
    const char* subtitle;
    const char* stage; // null: the screen shares another screen's stage
};

// N_ only marks a text for the translators, because this array is initialised before main can
// choose a locale. The row number is the screen's index in every table, so a new row must go in at
// its screen's place and title_screen_count must grow with it.
const std::array<ScreenWords, title_screen_count> words = {{
    {N_("Welcome"), N_("Velmora"), N_("Welcome")},
    {N_("Disk"), N_("Where should Velmora be installed?"), N_("Disk")},
    {N_("Time Zone, Date and Time"),
     N_("Select a city near you on the map or set your time zone below,then set the date and "
        "time."),
     N_("Time Zone")},
    {N_("Locale"), N_("Set the default language support and locale specific data formats."),
     N_("Locale")},
    {N_("Users"), " ", N_("Users")},
    {N_("Installation"),
     N_("Review the settings below before installing. Click the back button to make changes."),
     nullptr},
    {N_("Installing"), " ", N_("Installation")},
    {N_("Installation Failed"), " ", nullptr},
    {N_("Finished"), " ", N_("Finish")},
}};

// A null text gives an empty string, not empty markup: row 5, the review screen, has no stage, so
// both of its stage labels are "".
std::string translated_markup(const char* markup, const char* text)
{
    return text ? markup_text(markup, gettext(text)) : std::string{};
}

} // namespace

std::string markup_text(const char* markup, const char* text)
{
    // Only the argument is escaped, so an & or < in a translation cannot break the markup, while
    // the template's own tags stay active.
    gchar* formatted = g_markup_printf_escaped(markup, text);
    std::string result = formatted;
    g_free(formatted);
    return result;
}

TitleTables build_title_tables()
{
    TitleTables tables;
    for (size_t screen = 0; screen < words.size(); ++screen) {
        const ScreenWords& word = words[screen];
        tables.screentitles[screen] = translated_markup(ScreenTitleMarkup, word.title);
        tables.screensubtitles[screen] = translated_markup(ScreenSubTitleMarkup, word.subtitle);
        tables.activestagetitles[screen] = translated_markup(ActiveStageTitleMarkup, word.stage);
        tables.inactivestagetitles[screen] =
            translated_markup(InactiveStageTitleMarkup, word.stage);
    }
    return tables;
}
