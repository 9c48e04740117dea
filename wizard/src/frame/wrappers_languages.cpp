// The languages and locales of the locale screen. The list of languages to choose from starts
// with a built-in entry, "No default language support", whose only locale is C.

#include "precondition.h"
#include "wrappers.h"

#include <glib/gi18n.h>

#include <cstring>

namespace {

char cposix_name[] = "C";
char cposix_desc[] = "C/POSIX";

struct {
    locale_info cposix{cposix_name, cposix_desc, 1, nullptr};
    lang_info nodefault{&cposix, 0, nullptr, 1, nullptr, nullptr};
} builtin;

// The screen's rows point into the system's chain for the program's life, and a sorted list
// hides which record heads it; the head is held here, beside the built-in entry.
lang_info* system_languages = nullptr;

const char* const no_default_text = N_("No default language support");

lang_info* no_default_language()
{
    // Translated on first use, once the message domain is bound.
    if (!builtin.nodefault.lang_name)
        builtin.nodefault.lang_name = g_strdup(_(no_default_text));
    if (!builtin.nodefault.lang_code)
        builtin.nodefault.lang_code = g_strdup(_(no_default_text));
    return &builtin.nodefault;
}

GList* sorted_list(lang_info* chain)
{
    GList* list = nullptr;
    for (lang_info* language = chain; language; language = language->next)
        list = g_list_prepend(list, language);
    return g_list_sort(g_list_reverse(list), language_cmp);
}

} // namespace

gint language_cmp(gconstpointer a, gconstpointer b)
{
    const char* first = static_cast<const lang_info*>(a)->lang_name;
    const char* second = static_cast<const lang_info*>(b)->lang_name;
    return g_utf8_collate(first ? first : "", second ? second : "");
}

gint orchestrator_om_get_available_languages(GList** languages, gint* total)
{
    ASSERT_PRESENT(languages);
    ASSERT_PRESENT(total);
    system_languages = om_get_lang_info(total);
    *languages = g_list_prepend(sorted_list(system_languages), no_default_language());
    *total += 1;
    return 0;
}

gint orchestrator_om_get_install_languages(GList** languages, gint* total)
{
    ASSERT_PRESENT(languages);
    ASSERT_PRESENT(total);
    *languages = sorted_list(om_get_install_lang_info(total));
    return 0;
}

const gchar* orchestrator_om_language_get_name(lang_info* language)
{
    if (!language)
        return nullptr;
    if (language->lang_name)
        return language->lang_name;
    return language->lang_code ? language->lang_code : _("Unknown Language");
}

const gchar* orchestrator_om_language_get_code(lang_info* language)
{
    return language ? language->lang_code : nullptr;
}

locale_info* orchestrator_om_language_get_locales(lang_info* language)
{
    return language ? language->locales : nullptr;
}

gint orchestrator_om_language_get_locale_count(lang_info* language)
{
    return language ? language->locale_count : 0;
}

gint orchestrator_om_language_is_default(lang_info* language)
{
    return language && language->is_default ? 1 : 0;
}

const gchar* orchestrator_om_locale_get_name(locale_info* locale)
{
    return locale ? locale->locale_name : nullptr;
}

const gchar* orchestrator_om_locale_get_desc(locale_info* locale)
{
    return locale ? locale->locale_desc : nullptr;
}

gint orchestrator_om_locale_is_default(locale_info* locale)
{
    return locale && locale->is_default ? 1 : 0;
}

locale_info* orchestrator_om_locale_get_cposix()
{
    return &builtin.cposix;
}

gboolean orchestrator_om_locale_is_cposix(locale_info* locale)
{
    return locale == &builtin.cposix;
}

gboolean orchestrator_om_locale_is_utf8(locale_info* locale)
{
    return locale && locale->locale_name && std::strstr(locale->locale_name, "UTF-8");
}

void orchestrator_om_free_language(lang_info* language)
{
    // The built-in entry is the wizard's own and never goes to the orchestrator.
    if (language != &builtin.nodefault)
        om_free_lang_info(language);
}

void orchestrator_om_free_locale(locale_info* locale)
{
    if (locale != &builtin.cposix)
        om_free_locale_info(locale);
}

gint orchestrator_om_set_install_lang_by_value(lang_info* language)
{
    return om_set_install_lang_by_value(language);
}

gint orchestrator_om_set_install_lang_by_name(const gchar* code)
{
    return om_set_install_lang_by_name(code);
}
