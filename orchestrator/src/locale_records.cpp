/*
 * Copies the language lists into C records that the caller owns, and frees them again. copy_chain
 * links the records while a unique_ptr owns the head, so a failure halfway releases all that was
 * built. The free functions double as its deleters and therefore have to cope with half-filled
 * records.
 */
#include "locale_records.h"

#include <cstdlib>
#include <cstring>
#include <memory>

// Records and their texts come from the C allocator, as every record of this library does.
// NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)

namespace velmora::maestral::lang {
namespace {

template <typename Record>
Record* new_record()
{
    // The zeroed memory makes next and the text pointers null, which is what lets a half-filled
    // record be freed.
    return static_cast<Record*>(std::calloc(1, sizeof(Record)));
}

// A copy of a text, or of nothing; false when memory runs out.
bool copy_text(char*& field, const std::optional<std::string>& text)
{
    // An absent text leaves the field null and counts as success.
    if (!text)
        return true;
    field = strdup(text->c_str());
    return field != nullptr;
}

struct LocalesFree {
    void operator()(locale_info* list) const { free_locales(list); }
};
struct LanguagesFree {
    void operator()(lang_info* list) const { free_languages(list); }
};
struct NamesFree {
    void operator()(char** names) const { free_names(names); }
};

// Builds a chain of records, released whole unless it is handed out.
template <typename Record, typename Free, typename Row, typename Fill>
Record* copy_chain(const std::vector<Row>& rows, Fill fill)
{
    std::unique_ptr<Record, Free> head;
    // Points at the next field of the last record, so rows keep their order without walking the
    // chain.
    Record** tail = nullptr;
    for (const auto& row : rows) {
        Record* record = new_record<Record>();
        if (record == nullptr)
            return nullptr;
        if (!head)
            head.reset(record);
        else
            *tail = record;
        // The record is already linked when it is filled, so a failing fill releases it with the
        // rest.
        tail = &record->next;
        if (!fill(*record, row))
            return nullptr;
    }
    return head.release();
}

bool fill_locale(locale_info& record, const Locale& locale)
{
    record.is_default = locale.is_default ? 1 : 0;
    return copy_text(record.locale_name, locale.name) &&
           copy_text(record.locale_desc, locale.description);
}

bool fill_language(lang_info& record, const Language& language)
{
    record.is_default = language.is_default ? 1 : 0;
    record.locale_count = static_cast<int>(language.locales.size());
    if (!copy_text(record.lang_code, language.code) || !copy_text(record.lang_name, language.name))
        return false;
    record.locales = copy_locales(language.locales);
    // A null copy means either an empty list or a lack of memory; only the source list tells
    // which.
    return record.locales != nullptr || language.locales.empty();
}

} // namespace

locale_info* copy_locales(const std::vector<Locale>& locales)
{
    return copy_chain<locale_info, LocalesFree>(locales, fill_locale);
}

lang_info* copy_languages(const LanguageList& languages)
{
    return copy_chain<lang_info, LanguagesFree>(languages, fill_language);
}

char** copy_names(const std::vector<std::string>& names)
{
    // The extra element stays null and ends the array. Since unfilled elements are null too,
    // free_names stops at the right place after a failed strdup.
    std::unique_ptr<char*, NamesFree> array{
        static_cast<char**>(std::calloc(names.size() + 1, sizeof(char*)))};
    if (!array)
        return nullptr;
    for (std::size_t i = 0; i < names.size(); ++i) {
        array.get()[i] = strdup(names[i].c_str());
        if (array.get()[i] == nullptr)
            return nullptr;
    }
    return array.release();
}

void free_locales(locale_info* list)
{
    while (list != nullptr) {
        // Read before the record is freed, because the link is gone afterwards.
        locale_info* next = list->next;
        std::free(list->locale_name);
        std::free(list->locale_desc);
        std::free(list);
        list = next;
    }
}

void free_languages(lang_info* list)
{
    while (list != nullptr) {
        lang_info* next = list->next;
        // The nested locale chain belongs to the language record and has to go before the record
        // that points to it.
        free_locales(list->locales);
        std::free(list->lang_code);
        std::free(list->lang_name);
        std::free(list);
        list = next;
    }
}

void free_names(char** names)
{
    // The loop below reads through the pointer at once, so null has to be caught here.
    if (names == nullptr)
        return;
    for (char** name = names; *name != nullptr; ++name)
        std::free(*name);
    std::free(names);
}

} // namespace velmora::maestral::lang

// NOLINTEND(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
