// The lines of a message description, read apart from what they make.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace catalogsmith {

// Names, prefixes, section words, domains and message words fit 63 characters.
constexpr std::size_t word_limit = 63;
// A line, with its line end, fits 1023 characters.
constexpr std::size_t line_limit = 1023;

enum class LineKind { skipped, cfile, prefix, base, continuation, message };

// Keywords count by their first letters alone, at the very start of the line.
LineKind kind_of(std::string_view line);

// The line without the keyword's letters.
std::string_view after_keyword(std::string_view line, LineKind kind);

// The first word, skipping white space in front; the rest follows it.
struct Word {
    std::string text;
    std::string_view rest;
};
std::optional<Word> next_word(std::string_view text);

// A whole decimal number, in the range of an int.
std::optional<int> to_number(std::string_view word);

// The text without its line end.
std::string_view without_line_end(std::string_view line);

// From the first character that is not white space.
std::string_view from_first_non_blank(std::string_view text);

// Begins and ends with its own double quote.
bool quoted(std::string_view text);

} // namespace catalogsmith
