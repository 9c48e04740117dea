/*
 * Builds markup strings in two separate steps, escaping and insertion. error_markup and with_value
 * insert their argument as it stands, so plain text has to go through markup_escaped first.
 */
#include "users/error_markup.h"

#include <glib.h>
#include <libintl.h>

#include <memory>

namespace users {

namespace {

const char* const PasswordErrorMarkup =
    "<span size=\"smaller\"><span font_desc=\"Bold\">Error: </span>%s</span>";

} // namespace

std::string error_markup(const std::string& text)
{
    return with_value(gettext(PasswordErrorMarkup), text);
}

std::string markup_escaped(const std::string& text)
{
    // GLib allocates the escaped copy, so g_free releases it once the returned string has been
    // built from it.
    const std::unique_ptr<char, decltype(&g_free)> escaped{
        g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size())), g_free};
    return escaped.get();
}

std::string with_value(const std::string& format, const std::string& value)
{
    std::string text = format;
    // Without a %s the format comes back unchanged and the value is dropped.
    if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

} // namespace users
