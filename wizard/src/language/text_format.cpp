/*
 * Fills a format in one pass over its characters: a %s or %c with no value left and any other
 * conversion but %% vanish from the result, while a lone % at the end stays.
 */
#include "language/text_format.h"

namespace language {

std::string formatted(std::string_view format, std::initializer_list<std::string_view> values)
{
    std::string text;
    auto value = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const bool conversion = format[i] == '%' && i + 1 < format.size();
        if (!conversion) {
            text += format[i];
            continue;
        }
        const char kind = format[++i];
        if (kind == '%')
            text += '%';
        else if ((kind == 's' || kind == 'c') && value != values.end())
            text += *value++;
    }
    return text;
}

} // namespace language
