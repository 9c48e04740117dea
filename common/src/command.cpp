/*
 * Turns a printf-like format and its pieces into the text of a shell command, and quotes text as
 * single shell words.
 */
#include "velmora/command.h"

namespace velmora {

std::string escape_quotes(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // The quote is closed, an escaped one added and a new quote opened: it's becomes it'\''s.
        if (c == '\'')
            escaped += "'\\''";
        else
            escaped += c;
    }
    return escaped;
}

std::string shell_word(std::string_view text)
{
    return "'" + escape_quotes(text) + "'";
}

void Command::build(std::string_view format, const std::vector<Piece>& pieces)
{
    std::size_t next = 0;
    for (std::size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%') {
            text_ += format[at];
            continue;
        }
        // A percent sign at the very end yields '\0', which matches no conversion and makes the
        // command invalid.
        const char conversion = at + 1 < format.size() ? format[++at] : '\0';
        if (conversion == '%') {
            text_ += '%';
            continue;
        }
        const bool wants_number = conversion == 'd';
        if ((conversion != 's' && !wants_number) || next == pieces.size() ||
            pieces[next].number != wants_number) {
            valid_ = false;
            return;
        }
        text_ += pieces[next++].text;
    }
    // Values left over make the command invalid too.
    valid_ = next == pieces.size();
}

} // namespace velmora
