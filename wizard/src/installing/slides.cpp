/*
 * Finds the slide images in a folder and steps through them in a circle. Names are converted to
 * UTF-8 and filtered by prefix and suffix, and a folder that cannot be opened gives a warning and
 * an empty list. The slide show keeps the paths and a current position, which stays below the
 * number of files whenever there are any.
 */
#include "installing/slides.h"

#include <glib.h>

#include <memory>

namespace velmora::installing {
namespace {

constexpr std::string_view prefix = "install-";
constexpr std::string_view suffix = ".png";
constexpr size_t shortest_name = 8;

// Not called for a null pointer, since unique_ptr skips its deleter then; a failed open needs no
// special case.
struct DirCloser {
    void operator()(GDir* folder) const { g_dir_close(folder); }
};
struct ErrorFreer {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHolder = std::unique_ptr<GError, ErrorFreer>;

void warn_about(const GError* error)
{
    if (error != nullptr)
        g_warning("%d : %s", error->code, error->message);
}

std::optional<std::string> utf8_name(const char* name)
{
    GError* failure = nullptr;
    char* converted = g_filename_to_utf8(name, -1, nullptr, nullptr, &failure);
    // Takes ownership after the call has filled in the pointer, so the error is freed on each
    // return path.
    const ErrorHolder error{failure};
    if (converted == nullptr) {
        g_warning("Failed to convert filename to UTF8.");
        warn_about(error.get());
        return std::nullopt;
    }
    std::string text = converted;
    g_free(converted);
    return text;
}

} // namespace

bool is_slide_name(std::string_view name)
{
    return name.size() >= shortest_name && name.starts_with(prefix) && name.ends_with(suffix);
}

std::vector<std::string> slide_files(const std::string& folder)
{
    GError* failure = nullptr;
    const std::unique_ptr<GDir, DirCloser> listing{g_dir_open(folder.c_str(), 0, &failure)};
    const ErrorHolder error{failure};
    if (!listing) {
        g_warning("Failed to Open install progress image location.");
        warn_about(error.get());
        return {};
    }
    std::vector<std::string> files;
    // GLib gives entries in no particular order and they are not sorted here, so the slide order
    // is the directory's. An unconvertible name is skipped and the scan goes on.
    while (const char* entry = g_dir_read_name(listing.get())) {
        const auto name = utf8_name(entry);
        if (name && is_slide_name(*name))
            files.push_back(folder + "/" + *name);
    }
    return files;
}

void SlideShow::reset(std::vector<std::string> files)
{
    files_ = std::move(files);
    current_ = 0;
}

std::optional<std::string> SlideShow::first()
{
    current_ = 0;
    return empty() ? std::nullopt : std::optional{files_[current_]};
}

std::optional<std::string> SlideShow::next()
{
    if (empty())
        return std::nullopt;
    // With three files, position 2 wraps to 0; a single file keeps showing itself.
    current_ = (current_ + 1) % files_.size();
    return files_[current_];
}

std::optional<std::string> SlideShow::previous()
{
    if (empty())
        return std::nullopt;
    // Adding the size first keeps the unsigned sum from wrapping below zero: with three files at
    // position 0, (0 + 3 - 1) % 3 gives 2.
    current_ = (current_ + files_.size() - 1) % files_.size();
    return files_[current_];
}

} // namespace velmora::installing
