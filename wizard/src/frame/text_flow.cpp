// The title line and the paragraphs of a viewer's text.

#include "text_flow.h"

namespace {

constexpr size_t utf8_longest_sequence = 4;

bool continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

size_t sequence_length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1; // not a lead byte: nothing to keep together
}

} // namespace

// Walks back over at most 4 bytes to the last byte that is not a continuation and checks whether
// its sequence is complete. For "ab\xc3" the lead byte needs 2 bytes and has 1, so the result is
// 2.
size_t utf8_complete_prefix(std::string_view text)
{
    const size_t end = text.size();
    for (size_t back = 1; back <= utf8_longest_sequence && back <= end; ++back) {
        const auto byte = static_cast<unsigned char>(text[end - back]);
        if (continuation(byte))
            continue;
        return sequence_length(byte) > back ? end - back : end;
    }
    return end;
}

TextFlow::TextFlow(TextFlowOptions options, Sink sink)
    : options_(options), sink_(std::move(sink)), in_title_(options.title)
{
    // The extra room covers the two newlines end_block() may add to a nearly full piece, so the
    // buffer need not grow.
    collected_.reserve(piece_size + utf8_longest_sequence);
}

void TextFlow::put(std::string_view text)
{
    for (char byte : text)
        put(byte);
}

void TextFlow::put(char byte)
{
    if (byte == '\n') {
        // Has to run before after_newline_ is set, since it reads the flag to learn whether the
        // previous byte was a newline too.
        put_newline();
        after_newline_ = true;
        return;
    }
    after_newline_ = false;
    text_since_break_ = true;
    block_ended_ = false;
    collected_.push_back(byte);
    if (collected_.size() >= piece_size)
        hand_over();
}

void TextFlow::put_newline()
{
    if (in_title_) {
        in_title_ = false;
        // end_block() hands the title over first, so the sink already has all of it when
        // title_ended is called.
        end_block();
        if (sink_.title_ended)
            sink_.title_ended();
        return;
    }
    if (options_.keep_lines) {
        collected_.push_back('\n');
        if (collected_.size() >= piece_size)
            hand_over();
        return;
    }
    // Reflow: a line break inside a paragraph becomes a space, an empty line ends it.
    if (!after_newline_) {
        if (text_since_break_)
            collected_.push_back(' ');
    } else if (!block_ended_) {
        end_block();
    }
}

void TextFlow::end_block()
{
    collected_.append("\n\n");
    hand_over();
    text_since_break_ = false;
    // Further empty lines after a title or paragraph add nothing.
    block_ended_ = true;
}

void TextFlow::hand_over()
{
    const size_t cut = utf8_complete_prefix(collected_);
    if (cut > 0)
        sink_.append(std::string_view(collected_).substr(0, cut));
    // The bytes of an unfinished character, 3 at most, stay at the front and are completed by the
    // next put().
    collected_.erase(0, cut);
}

// Must follow the last put(), or the text still collected is lost. An unfinished character is
// passed on as it is, since no more bytes will come.
void TextFlow::finish()
{
    if (!collected_.empty())
        sink_.append(collected_);
    collected_.clear();
}
