// The language and locale calls of the library. They run on the wizard's main thread and share
// the library's lists without a lock.
#include "language_lists.h"
#include "locale_apply.h"
#include "locale_dir.h"
#include "locale_naming.h"
#include "locale_records.h"
#include "orchestrator_api.h"
#include "velmora/tmpfile.h"

#include <algorithm>
#include <array>
#include <new>
#include <strings.h>

using namespace velmora::maestral::lang;

namespace {

constexpr std::array<const char*, 2> default_records = {"/tmp/.init.defSysLoc", "/tmp/.defSysLoc"};

// No exception leaves the library: running out of memory is OM_NO_SPACE.
template <typename Result, typename Body>
Result guarded(Result failed, Body body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        om_set_error(OM_NO_SPACE);
        return failed;
    }
}

template <typename Number>
void put(Number* out, Number value)
{
    // A caller may pass null for a count it doesn't want.
    if (out != nullptr)
        *out = value;
}

// The caller's copy of a list, with its length.
lang_info* hand_out(const LanguageList& languages, int* total)
{
    lang_info* copy = copy_languages(languages);
    // A null copy of an empty list is a valid result, so only a list with entries makes null mean
    // that memory ran out. The total is written after this test and keeps its earlier value on
    // failure.
    if (copy == nullptr && !languages.empty()) {
        om_set_error(OM_NO_SPACE);
        return nullptr;
    }
    put(total, static_cast<int>(languages.size()));
    return copy;
}

// The caller's array of the names, with their number.
char** hand_out_names(const std::vector<std::string>& names, int* total)
{
    char** array = copy_names(names);
    // Unlike in hand_out, null is a failure here even when there are no names.
    if (array == nullptr) {
        om_set_error(OM_NO_SPACE);
        return nullptr;
    }
    put(total, static_cast<int>(names.size()));
    return array;
}

// The list that locale lookups use: the system's once it exists.
LanguageList& lookup_list()
{
    // The same code can therefore find an installer language before om_get_lang_info has filled
    // the system list, and a system language afterwards.
    auto& state = locale_state();
    return state.system_languages.empty() ? state.installer_languages : state.system_languages;
}

Language* find_in(LanguageList& languages, const char* code)
{
    return code == nullptr ? nullptr : find_language(languages, code);
}

char** display_names(NameTable& table, int* total)
{
    // Set before the directory is read, so that a failed read leaves a total of zero beside the
    // null result.
    put(total, 0);
    if (!read_names(table))
        return nullptr;
    std::vector<std::string> names;
    for (const auto& entry : table.names) {
        auto name = listed_name(entry);
        // Several locales can share one display name, and the caller should see it once. The
        // search must come before the move, which empties the name.
        if (name && std::find(names.begin(), names.end(), *name) == names.end())
            names.push_back(std::move(*name));
    }
    std::sort(names.begin(), names.end());
    return hand_out_names(names, total);
}

int apply_first_locale(const Language* language)
{
    if (language == nullptr || language->locales.empty()) {
        om_set_error(OM_LANGUAGE_NOT_FOUND);
        return -1;
    }
    om_save_locale(language->locales.front().name.c_str(), 1);
    return 0;
}

bool write_default_record(const char* path, const char* name)
{
    const velmora::UniqueFile record = velmora::open_tmp_file(path, velmora::TmpMode::write);
    // Output is buffered, so a full disk may show up only at the flush; without it a lost line
    // could pass as written.
    return record && std::fprintf(record.get(), "%s\n", name) >= 0 &&
           std::fflush(record.get()) == 0;
}

} // namespace

extern "C" {

lang_info* om_get_lang_info(int* total)
{
    put(total, 0);
    // The result type is spelled out because nullptr alone would make Result std::nullptr_t.
    return guarded<lang_info*>(nullptr, [&]() -> lang_info* {
        try {
            if (!grow_system_languages())
                return nullptr;
        } catch (const std::bad_alloc&) {
            // Growing may have stopped halfway. Clearing the list keeps later lookups from using a
            // partial one, since lookup_list falls back to the installer's when it is empty; the
            // rethrow lets guarded set the error code.
            locale_state().system_languages.clear();
            throw;
        }
        return hand_out(locale_state().system_languages, total);
    });
}

lang_info* om_get_install_lang_info(int* total)
{
    put(total, 0);
    return guarded<lang_info*>(nullptr, [&]() -> lang_info* {
        if (!rebuild_installer_languages())
            return nullptr;
        return hand_out(locale_state().installer_languages, total);
    });
}

// The count is written only on success. After a null result it still holds whatever the caller put
// there.
locale_info* om_get_locale_info(const char* lang_code, int* count)
{
    return guarded<locale_info*>(nullptr, [&]() -> locale_info* {
        const Language* language = find_in(lookup_list(), lang_code);
        if (language == nullptr) {
            om_set_error(OM_LANGUAGE_NOT_FOUND);
            return nullptr;
        }
        locale_info* copy = copy_locales(language->locales);
        if (copy == nullptr && !language->locales.empty()) {
            om_set_error(OM_NO_SPACE);
            return nullptr;
        }
        put(count, static_cast<int>(language->locales.size()));
        return copy;
    });
}

locale_info* om_get_def_locale(locale_info* list)
{
    for (locale_info* locale = list; locale != nullptr; locale = locale->next) {
        if (locale->is_default == 1)
            return locale;
    }
    return nullptr;
}

char** om_get_lang_names(int* total)
{
    // Works from the directory's names alone, so it doesn't need om_get_lang_info to have built
    // the system list first.
    return guarded<char**>(nullptr,
                           [&] { return display_names(locale_state().system_names, total); });
}

char** om_get_install_lang_names(int* total)
{
    return guarded<char**>(nullptr,
                           [&] { return display_names(locale_state().installer_names, total); });
}

char** om_get_locale_names(const char* lang_code, int* total)
{
    put(total, 0);
    return guarded<char**>(nullptr, [&]() -> char** {
        std::vector<std::string> names;
        // Looks only in the system list, without the fallback of lookup_list. A null or unknown
        // code, or a list not yet built, gives an array without names and a total of zero, not an
        // error.
        if (const Language* language = find_in(locale_state().system_languages, lang_code)) {
            for (const auto& locale : language->locales)
                names.push_back(locale.name);
        }
        return hand_out_names(names, total);
    });
}

void om_free_lang_names(char** names)
{
    free_names(names);
}

void om_free_lang_info(lang_info* list)
{
    free_languages(list);
}

void om_free_locale_info(locale_info* list)
{
    free_locales(list);
}

int om_set_install_lang_by_value(lang_info* language)
{
    // The checks run from the outside in, since each pointer is reached through the one before.
    // The first locale of the language is the one used.
    if (language == nullptr || language->locales == nullptr ||
        language->locales->locale_name == nullptr) {
        om_set_error(OM_LANGUAGE_NOT_FOUND);
        return -1;
    }
    om_save_locale(language->locales->locale_name, 1);
    return 0;
}

int om_set_install_lang_by_name(const char* lang_code)
{
    return guarded(-1, [&] { return apply_first_locale(find_in(lookup_list(), lang_code)); });
}

void om_save_locale(const char* locale_name, int apply)
{
    // The name becomes part of a path and of a LANG line, so a slash, blank or line break must be
    // refused before either is built.
    if (locale_name == nullptr || !plain_locale_name(locale_name)) {
        om_set_error(OM_LANGUAGE_NOT_FOUND);
        return;
    }
    guarded(0, [&] {
        const std::string name{locale_name};
        // Zero skips only the locale map. write_target_locale still switches the process with
        // set_lang once its scratch file is written.
        if (apply != 0)
            apply_locale(name);
        write_target_locale(name);
        return 0;
    });
}

int om_set_default_locale_by_name(const char* locale_name)
{
    if (locale_name == nullptr) {
        om_set_error(OM_NULL_ARGUMENT);
        return -1;
    }
    // These spellings succeed without writing anything. The test must come before
    // plain_locale_name, which would refuse "C/Posix" for its slash.
    if (strcasecmp(locale_name, "C/Posix") == 0 || strcasecmp(locale_name, "Posix") == 0)
        return 0;
    if (!plain_locale_name(locale_name)) {
        om_set_error(OM_LANGUAGE_NOT_FOUND);
        return -1;
    }
    // The records are written in order and the first failure ends the call: the target's init file
    // is then untouched, but an earlier record may already hold the new name.
    for (const char* record : default_records) {
        if (!write_default_record(record, locale_name))
            return -1;
    }
    om_save_locale(locale_name, 0);
    return 0;
}
}
