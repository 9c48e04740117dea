// The profile's chosen languages and locales as text, and in the debug log.

#include "language/language_strings.h"
#include "frame/main_window.h"
#include "frame/wrappers.h"
#include "language/language_screen.h"
#include "language/language_text.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// Turns the profile's lists of chosen languages and locales into names, and from these builds the
// texts for callers or writes them to the log. The two text functions work alike: collect the
// names, leave at once if there are none, let the line function add them to the starting text,
// then swap the caller's text for the result. The cleanup at the end is separate and works on the
// screen's rows.
template <typename Record, typename Name>
std::vector<std::string> names_of(GList* records, Name name)
{
    std::vector<std::string> names;
    // A record without a name is skipped, so the result can be shorter than the list. A null list
    // gives no names.
    for (GList* node = records; node != nullptr; node = node->next)
        if (const gchar* text = name(static_cast<Record*>(node->data)))
            names.emplace_back(text);
    return names;
}

std::vector<std::string> chosen_language_names()
{
    return names_of<lang_info>(InstallationProfile.chosenlanguages,
                               orchestrator_om_language_get_name);
}

std::vector<std::string> chosen_locale_names()
{
    return names_of<locale_info>(InstallationProfile.chosenlocales,
                                 orchestrator_om_locale_get_name);
}

// Keeps a null text apart from an empty one, since building a std::string from null is not
// allowed.
std::optional<std::string> given(const gchar* text)
{
    if (text == nullptr)
        return std::nullopt;
    return text;
}

void replace(gchar** text, const std::optional<std::string>& line)
{
    // Without a new line the caller keeps the old text, still valid and still to be freed by the
    // caller.
    if (!line)
        return;
    // The line is a separate string, so the old text can go first; g_free also accepts null. The
    // copy comes from g_strdup so that the caller can release it with g_free.
    g_free(*text);
    *text = g_strdup(line->c_str());
}

} // namespace

void construct_language_string(gchar** text, gboolean wrap, gchar separator)
{
    const auto names = language::collated(chosen_language_names());
    if (names.empty())
        return;
    replace(text, language::language_line(given(*text), names, wrap != FALSE, separator));
}

void construct_locale_string(gchar** text, gboolean /*wrap*/, gchar separator)
{
    const auto names = chosen_locale_names();
    if (names.empty())
        return;
    replace(text, language::locale_line(given(*text), names, separator));
}

void get_default_language()
{
    // The name is passed as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    for (const auto& name : chosen_language_names())
        g_warning("%s", name.c_str());
}

void get_default_locale()
{
    for (const auto& name : chosen_locale_names())
        g_warning("%s", name.c_str());
}

void language_cleanup()
{
    for (auto& row : MainWindow.language.languagerows) {
        // The vector holds plain pointers and would not release the references itself, so they are
        // freed before it is cleared.
        for (GtkTreeRowReference* reference : row.localerefs)
            gtk_tree_row_reference_free(reference);
        row.localerefs.clear();
    }
    // The tree's model still points to these rows, so the tree must not be drawn or used after
    // this.
    MainWindow.language.languagerows.clear();
}

void set_select_languages() {}
