#pragma once

// How a text file becomes the text of a viewer: an optional title line followed by one empty
// line, then the lines as they are or reflowed into one line per paragraph. The text is handed
// over in pieces of bounded size, each ending between two UTF-8 characters.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct TextFlowOptions {
    bool title = false;     // the first line is a title, followed by one empty line
    bool keep_lines = true; // false: each paragraph becomes one line
};

class TextFlow {
public:
    // The viewer's read buffer, less room for the two newlines that end a title or paragraph.
    static constexpr size_t piece_size = 12798;

    struct Sink {
        std::function<void(std::string_view)> append;
        std::function<void()> title_ended; // after the title and its empty line are appended
    };

    TextFlow(TextFlowOptions options, Sink sink);

    void put(char byte);
    void put(std::string_view text);
    // Hands over what is left at the end of the file.
    void finish();

private:
    void put_newline();
    void end_block();
    void hand_over();

    TextFlowOptions options_;
    Sink sink_;
    std::string collected_;
    bool in_title_;
    bool after_newline_ = false;
    bool text_since_break_ = false;
    bool block_ended_ = false;
};

// The length of the longest prefix of text that does not end inside a UTF-8 character.
size_t utf8_complete_prefix(std::string_view text);
