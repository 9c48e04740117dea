/*
 * Sorts names for display and joins them into one line of text. Both joining functions take the
 * text so far and give back the longer one, so a result can be the start of a further call; an
 * absent text means that nothing has been written yet, and it stays absent when there are no
 * names. The joining runs through formatted with translated formats, while the order comes from
 * keys made under the current collation locale.
 */
#include "language/language_text.h"

#include "language/text_format.h"

#include <glib.h>
#include <libintl.h>

#include <algorithm>
#include <memory>

namespace language {

namespace {

// The review screen's lines are broken once they are longer than this, counted in characters.
constexpr glong longest_line = 70;

using CollationKey = std::unique_ptr<char, decltype(&g_free)>;

CollationKey collation_key(const std::string& name)
{
    return {g_utf8_collate_key(name.c_str(), static_cast<gssize>(name.size())), g_free};
}

glong characters(const std::string& text, std::size_t from)
{
    const auto rest = std::string_view{text}.substr(from);
    return g_utf8_strlen(rest.data(), static_cast<gssize>(rest.size()));
}

} // namespace

std::vector<std::string> collated(std::vector<std::string> names)
{
    std::vector<std::pair<CollationKey, std::string>> keyed;
    keyed.reserve(names.size());
    for (auto& name : names) {
        // The key is made before the name is moved from; afterwards the name can no longer be
        // relied on.
        auto key = collation_key(name);
        keyed.emplace_back(std::move(key), std::move(name));
    }
    // Names with equal keys keep the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return std::string_view{a.first.get()} < std::string_view{b.first.get()};
    });
    std::vector<std::string> sorted;
    sorted.reserve(keyed.size());
    for (auto& entry : keyed)
        sorted.push_back(std::move(entry.second));
    return sorted;
}

std::optional<std::string> language_line(std::optional<std::string> text,
                                         const std::vector<std::string>& names, bool wrap,
                                         char separator)
{
    const std::string blank{separator};
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& name = names[i];
        const bool more = i + 1 < names.size();
        if (!text) {
            text = formatted(gettext("%s"), {name});
        } else if (!wrap) {
            text = formatted(gettext("%s%c%s"), {*text, blank, name});
        } else if (characters(*text, line_start) <= longest_line) {
            // The length tested is that of the line before this name, so a line may pass 70 by one
            // name.
            text = formatted(more ? gettext("%s%c%s,") : gettext("%s%c%s"), {*text, blank, name});
        } else {
            // The new line is counted from before its separator and line break, so these two are
            // part of its length.
            line_start = text->size();
            text =
                formatted(more ? gettext("%s%c\n%s,") : gettext("%s%c\n%s"), {*text, blank, name});
        }
    }
    return text;
}

std::optional<std::string> locale_line(std::optional<std::string> text,
                                       const std::vector<std::string>& names, char separator)
{
    const std::string blank{separator};
    for (const auto& name : names)
        text = text ? formatted(gettext("%s%c%s"), {*text, blank, name})
                    : formatted(gettext("%s"), {name});
    return text;
}

} // namespace language
