// The lines of the review screen: what is about to be done, section by section, each with the
// warning the user should read before pressing Install.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::welcome {

enum class ReviewSection { disk, software, timezone, languages, account };

struct ReviewLine {
    ReviewSection section;
    std::string text;
    std::string warning; // empty: no warning
};

struct DefaultLocale {
    std::optional<std::string> description;
    std::string name;
};

struct ReviewChoices {
    float disk_size = 0;    // GB
    float install_size = 0; // GB of the receiving partition; 0 is the whole disk
    std::optional<std::string> disk_name;
    float installation_size = 0; // GB that the installation takes up
    std::optional<std::string> zone;
    std::optional<DefaultLocale> default_locale;
    std::string language_support; // the "Language Support:" line, already made
    bool has_root_password = false;
    std::optional<std::string> login_name;
    std::optional<std::string> host_name;
};

// In section order; the time zone section has lines only when a zone is chosen.
std::vector<ReviewLine> review_lines(const ReviewChoices& choices);

} // namespace velmora::welcome
