// Shell commands built from fixed text, so that no value can change what a command does.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace velmora {

// The text with each single quote written as quote, backslash, quote, quote: what stands
// inside single quotes in a shell command.
std::string escape_quotes(std::string_view text);

// The text as one single-quoted shell word.
std::string shell_word(std::string_view text);

// Fixed text that the code itself chooses, such as an option, put into a command as it stands.
struct Verbatim {
    std::string_view text;
};

// A command made from a format and values. Each %s takes one value: a text goes in as one
// single-quoted word, a Verbatim as it stands. Each %d takes a whole number. %% is a percent
// sign. A format that does not match its values makes an invalid command, which never runs.
class Command {
public:
    // What a 1024-byte command buffer holds.
    static constexpr std::size_t capacity = 1023;

    template <typename... Values>
    explicit Command(std::string_view format, const Values&... values)
    {
        std::vector<Piece> pieces;
        pieces.reserve(sizeof...(values));
        (pieces.push_back(piece(values)), ...);
        build(format, pieces);
    }

    const std::string& text() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    bool valid() const { return valid_; }
    // Whether the command, with the given fixed text after it, is valid and fits the buffer.
    bool fits(std::string_view suffix = {}) const
    {
        return valid_ && text_.size() + suffix.size() <= capacity;
    }

private:
    struct Piece {
        std::string text;
        bool number;
    };

    static Piece piece(Verbatim value) { return {std::string{value.text}, false}; }
    static Piece piece(std::string_view value) { return {shell_word(value), false}; }
    static Piece piece(const std::string& value) { return {shell_word(value), false}; }
    static Piece piece(const char* value) { return {shell_word(value ? value : ""), false}; }
    template <std::integral Number>
    requires(!std::is_same_v<Number, bool> && !std::is_same_v<Number, char>) static Piece
        piece(Number value)
    {
        return {std::to_string(value), true};
    }

    void build(std::string_view format, const std::vector<Piece>& pieces);

    std::string text_;
    bool valid_ = true;
};

} // namespace velmora
