#include "language/locale_label.h"

#include <string_view>

namespace language {

std::string locale_label(const char* description, const char* name)
{
    if (description == nullptr)
        return name != nullptr ? name : "";

    const std::string_view text{description};
    const auto open = text.rfind('(');
    if (open == std::string_view::npos)
        return std::string{text};
    // Without a closing bracket, the rest after the opening one.
    const auto inside = text.substr(open + 1);
    return std::string{inside.substr(0, inside.find(')'))};
}

} // namespace language
