#pragma once

// The title, subtitle and stage-label texts of each screen, translated and in their markup.

#include <array>
#include <cstddef>
#include <string>

extern "C" {
extern const char ScreenTitleMarkup[];
extern const char ScreenSubTitleMarkup[];
extern const char ActiveStageTitleMarkup[];
extern const char InactiveStageTitleMarkup[];
}

constexpr size_t title_screen_count = 9;
using ScreenTexts = std::array<std::string, title_screen_count>;

struct TitleTables {
    ScreenTexts screentitles;
    ScreenTexts screensubtitles;
    ScreenTexts activestagetitles;
    ScreenTexts inactivestagetitles; // empty for the review and failed screens
};

TitleTables build_title_tables();

// The text formatted into the markup, escaped for it.
std::string markup_text(const char* markup, const char* text);
