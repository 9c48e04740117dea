// Which files are slides, in which order the folder gives them, and paging in a circle.
#include "installing/slides.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>

#include <filesystem>
#include <fstream>

namespace velmora::installing {
namespace {

using testing::ElementsAre;

// Checks the slide name rule on plain strings, the folder listing on a real temporary folder, and
// paging on a SlideShow filled with short made-up names. Paging never opens a file, so those names
// need not exist. The folder test takes its expected order from its own directory listing, since
// the order is up to the file system.
TEST(Slides, OnlyInstallPicturesAreSlides)
{
    const std::pair<const char*, bool> cases[] = {
        {"install-01.png", true},   {"install-.png", true},
        {"install-01.svg", false},  {"Install-01.png", false},
        {"install.png", false},     {"install-01.png~", false},
        {"ainstall-01.png", false}, {"", false},
    };
    for (const auto& [name, slide] : cases)
        EXPECT_EQ(is_slide_name(name), slide) << name;
}

TEST(Slides, TheFolderGivesTheOrder)
{
    const auto folder = std::filesystem::path{testing::TempDir()} / "slides-order";
    // Pictures left by an earlier run would change the count checked at the end.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* name : {"install-b.png", "install-a.png", "notes.txt", "install-c.png"})
        std::ofstream{folder / name} << "x";

    // The order readdir gives, which is what the user sees, sorted or not.
    std::vector<std::string> listed;
    // Nothing changes the folder between the two listings, so both are expected to give the same
    // order.
    DIR* listing = opendir(folder.c_str());
    ASSERT_NE(listing, nullptr);
    while (const dirent* entry = readdir(listing))
        if (is_slide_name(entry->d_name))
            listed.push_back(folder.string() + "/" + entry->d_name);
    closedir(listing);

    EXPECT_EQ(slide_files(folder.string()), listed);
    // Without this, two empty lists would pass as equal. Three of the four files are slides;
    // notes.txt is not.
    EXPECT_EQ(listed.size(), 3U);
}

TEST(Slides, AMissingFolderHasNoSlides)
{
    EXPECT_TRUE(slide_files("/nonexistent/installmessages").empty());
}

TEST(Slides, PagingGoesRoundInBothDirections)
{
    SlideShow show;
    show.reset({"a", "b", "c"});
    EXPECT_EQ(show.first(), "a");
    // Going back from the first slide wraps to the last, and the next step forward returns to "a".
    EXPECT_EQ(show.previous(), "c");
    EXPECT_EQ(show.next(), "a");
    EXPECT_EQ(show.next(), "b");
    EXPECT_EQ(show.next(), "c");
    EXPECT_EQ(show.next(), "a");
}

TEST(Slides, PagingWithoutSlidesShowsNothing)
{
    SlideShow show;
    EXPECT_EQ(show.first(), std::nullopt);
    EXPECT_EQ(show.previous(), std::nullopt);
    EXPECT_EQ(show.next(), std::nullopt);
    // A single slide is its own neighbour in both directions.
    show.reset({"only"});
    EXPECT_EQ(show.previous(), "only");
    EXPECT_EQ(show.next(), "only");
}

} // namespace
} // namespace velmora::installing
