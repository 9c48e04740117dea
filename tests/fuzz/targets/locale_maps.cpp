// The host's locale files as the orchestrator reads them: a locale's map of category values, the
// table of installer language to locale, and the locale names of the locale directory. The
// input is four texts: a map, a table, a key of the table and a locale name.
#include "expect.h"
#include "pieces.h"

#include "language_lists.h"
#include "locale_apply.h"
#include "locale_naming.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace velmora::maestral::lang;

constexpr std::size_t longest_value = 47;

void read_map(const std::string& text)
{
    std::istringstream in(text);
    const auto map = parse_locale_map(in);
    FUZZ_EXPECT(map.lang.size() <= longest_value);
    for (const auto& value : map.values)
        FUZZ_EXPECT(value.size() <= longest_value && value.find('\n') == std::string::npos);
}

void read_table(const std::string& text, const std::string& key)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (const auto value = locale_table_value(lines, key))
        FUZZ_EXPECT(!value->empty() && value->find_first_of(" \t\n") == std::string::npos);
}

void take_name_apart(const std::string& name)
{
    const auto parts = split_name(name);
    std::string again = parts.language;
    if (parts.region)
        again += "_" + *parts.region;
    if (parts.codeset)
        again += "." + *parts.codeset;
    FUZZ_EXPECT(name.starts_with(again));
    is_c_locale(parts.language);
    plain_locale_name(name);
    language_code(parts.language);
    locale_description(parts.language, parts.region);
    listed_name(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto texts = velmora::fuzz::pieces(data, size, 4);
    read_map(texts[0]);
    read_table(texts[1], texts[2]);
    take_name_apart(texts[3]);
    return 0;
}
