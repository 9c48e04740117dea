// The built-in tables of language, Chinese and country names. The English names are message ids
// of the library's own message domain.
#pragma once

#include <array>
#include <string_view>

namespace velmora::maestral::lang {

struct CodeName {
    const char* code;
    const char* name;
};

struct ChineseName {
    std::string_view prefix;
    const char* name;
    const char* code;
};

extern const std::array<CodeName, 140> language_table;
extern const std::array<ChineseName, 6> chinese_table;
extern const std::array<CodeName, 249> country_table;

} // namespace velmora::maestral::lang
