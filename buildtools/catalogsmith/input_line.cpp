/*
 * Sorts the lines of a message description by kind and cuts them into words, numbers and quoted
 * text. kind_of names the kind, after_keyword drops the letters that decided it, and next_word
 * takes one word at a time, handing back the rest for the next call. The views returned point into
 * the caller's text, which must outlive them; only Word::text is a copy.
 */
#include "input_line.h"

#include <array>
#include <charconv>

namespace catalogsmith {
namespace {

constexpr std::string_view blanks = " \t\n\r\f\v";

struct Keyword {
    std::string_view letters;
    LineKind kind;
};

constexpr std::array keywords{
    Keyword{"CFILE", LineKind::cfile},
    Keyword{"PREFIX", LineKind::prefix},
    Keyword{"BASE", LineKind::base},
};

} // namespace

LineKind kind_of(std::string_view line)
{
    // A '#' counts only in the first column: "  # x" falls through to a message.
    if (line.starts_with('#') || line.find_first_not_of(blanks) == std::string_view::npos)
        return LineKind::skipped;
    for (const auto& keyword : keywords)
        if (line.starts_with(keyword.letters))
            return keyword.kind;
    if (from_first_non_blank(line).starts_with('"'))
        return LineKind::continuation;
    return LineKind::message;
}

std::string_view after_keyword(std::string_view line, LineKind kind)
{
    for (const auto& keyword : keywords)
        if (keyword.kind == kind)
            return line.substr(keyword.letters.size());
    return line;
}

std::optional<Word> next_word(std::string_view text)
{
    const auto start = text.find_first_not_of(blanks);
    if (start == std::string_view::npos)
        return std::nullopt;
    // A word at the very end has no blank after it; min turns npos into the size, leaving rest
    // empty.
    const auto end = std::min(text.find_first_of(blanks, start), text.size());
    return Word{std::string{text.substr(start, end - start)}, text.substr(end)};
}

std::optional<int> to_number(std::string_view word)
{
    int number = 0;
    const auto* last = word.data() + word.size();
    // from_chars skips no blanks and takes no plus sign, so "+5", "12x" and an empty word give
    // nothing, while "-5" gives -5.
    const auto [end, error] = std::from_chars(word.data(), last, number);
    if (error != std::errc{} || end != last)
        return std::nullopt;
    return number;
}

std::string_view without_line_end(std::string_view line)
{
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    return line;
}

std::string_view from_first_non_blank(std::string_view text)
{
    const auto start = text.find_first_not_of(blanks);
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

bool quoted(std::string_view text)
{
    // The size test keeps a lone quote from serving as both ends.
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

} // namespace catalogsmith
