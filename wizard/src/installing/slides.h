// The slideshow of the installing screen: the "install-*.png" pictures of one folder, in the
// order the folder lists them, paged through in a circle.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::installing {

bool is_slide_name(std::string_view name);

// The slides of the folder as "folder/name"; empty, with a warning, when it cannot be read.
std::vector<std::string> slide_files(const std::string& folder);

class SlideShow {
public:
    void reset(std::vector<std::string> files);
    bool empty() const { return files_.empty(); }

    // The slide to show; none without slides.
    std::optional<std::string> first();
    std::optional<std::string> next();
    std::optional<std::string> previous();

private:
    std::vector<std::string> files_;
    size_t current_ = 0;
};

} // namespace velmora::installing
