// What TM_perform_transfer makes of its lists, on folders of the test's own: the refusals that
// come before anything is copied, and the package steps.
#include "ferry.h"
#include "velmora/attrs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using velmora::AttrList;

// Global, because the callback is a plain function pointer and carries no context.
std::vector<std::string> texts;
void remember(std::int16_t, const char* text)
{
    // Copies the text, which may lie in a buffer that lasts only for the call.
    texts.emplace_back(text);
}

// A scratch folder with an empty source and target, removed when the test ends. The process id
// keeps test processes apart, but two of these in one process would share a path, so a test holds
// one at a time.
class Folder {
public:
    Folder() : path_{fs::temp_directory_path() / ("ferry-" + std::to_string(getpid()))}
    {
        fs::remove_all(path_);
        fs::create_directories(path_ / "source");
        fs::create_directories(path_ / "target");
    }
    ~Folder() { fs::remove_all(path_); }
    std::string operator/(const char* name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// A file that cannot be opened reads as empty text.
std::string read(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds a list through `fill`, which answers false once an attribute cannot be added; that shows
// up as a test failure here.
AttrList list(const std::function<bool(AttrList&)>& fill)
{
    auto made = AttrList::make();
    EXPECT_TRUE(made && fill(*made));
    return std::move(*made);
}

TEST(Transfer, BadListsAreRefusedBeforeAnythingIsCopied)
{
    const Folder folder;
    const std::string source = folder / "source";
    const std::string target = folder / "target";
    const std::string inside = source + "/inner";
    fs::create_directories(inside);
    // Makes the fill function for a copy list; an empty path leaves its attribute out. The inner
    // lambda captures by value because it runs after the arguments are gone.
    const auto copy = [&](const std::string& from, const std::string& to, std::uint32_t action) {
        return [=](AttrList& l) {
            return l.add_uint32(TM_ATTR_MECHANISM, TM_MECHANISM_CPIO) &&
                   l.add_uint32(TM_CPIO_ACTION, action) &&
                   (from.empty() || l.add_string(TM_CPIO_SRC_MNTPT, from.c_str())) &&
                   (to.empty() || l.add_string(TM_CPIO_DST_MNTPT, to.c_str()));
        };
    };
    // `says` is a part of the failure text, which tells apart refusals that share one code. The
    // last two cases cover both ways to be within the target: a folder below it, and the same
    // folder spelled with "/." at the end.
    const struct {
        const char* what;
        std::function<bool(AttrList&)> fill;
        const char* says;
    } cases[] = {
        {"no mechanism", [](AttrList& l) { return l.add_string(TM_CPIO_SRC_MNTPT, "/"); },
         "without TM_ATTR_MECHANISM"},
        {"a mechanism of another type",
         [](AttrList& l) { return l.add_string(TM_ATTR_MECHANISM, "0"); },
         "without TM_ATTR_MECHANISM"},
        {"an unknown mechanism", [](AttrList& l) { return l.add_uint32(TM_ATTR_MECHANISM, 5); },
         "unknown transfer mechanism 5"},
        {"an unknown action", copy(source, target, 4), "unknown copy action 4"},
        {"no target", copy(source, "", TM_CPIO_ENTIRE), "TM_CPIO_DST_MNTPT"},
        {"a missing target", copy(source, target + "/none", TM_CPIO_ENTIRE),
         "no folder to copy into"},
        {"a source that is a file", copy("/etc/passwd", target, TM_CPIO_ENTIRE),
         "no folder to copy from"},
        {"a source inside the target", copy(inside, source, TM_CPIO_ENTIRE), "cannot copy"},
        {"the target itself", copy(source, source + "/.", TM_CPIO_ENTIRE), "cannot copy"},
    };
    for (const auto& c : cases) {
        // Otherwise the last text could be from the case before.
        texts.clear();
        const auto given = list(c.fill);
        EXPECT_EQ(TM_perform_transfer(given.get(), remember), TM_E_INVALID_ATTRS) << c.what;
        // An assertion, since back() on an empty vector is undefined.
        ASSERT_FALSE(texts.empty()) << c.what;
        EXPECT_THAT(texts.back(), testing::HasSubstr(c.says)) << c.what;
    }
    // With neither list nor callback, the refusal still arrives as the return code.
    EXPECT_EQ(TM_perform_transfer(nullptr, nullptr), TM_E_INVALID_ATTRS);
    EXPECT_TRUE(fs::is_empty(target)) << "nothing was copied";
}

// The steps build on each other: each finds the package list as the one before left it, so their
// order matters.
TEST(Transfer, PackageStepsKeepTheImagesPackageList)
{
    const Folder folder;
    const std::string image = folder / "target";
    // Runs one step and answers its code. Without `mechanism` the list is recognised by its
    // package action alone; without names it has no package array.
    const auto step = [&](std::uint32_t action, std::vector<const char*> names, bool mechanism) {
        const auto given = list([&](AttrList& l) {
            return (!mechanism || l.add_uint32(TM_ATTR_MECHANISM, TM_MECHANISM_KPX)) &&
                   l.add_uint32(TM_KPX_ACTION, action) &&
                   l.add_string(TM_KPX_IMAGE, image.c_str()) &&
                   (names.empty() || l.add_string_array(TM_KPX_PACKAGES, names));
        });
        return TM_perform_transfer(given.get(), remember);
    };
    // Reads the file anew at each call.
    const auto installed = [&] { return read(image + "/var/pkg/installed"); };

    EXPECT_EQ(step(TM_KPX_ACTION_INSTALL, {"editor"}, true), TM_E_PACKAGES) << "no image area yet";
    // 3 is neither install nor uninstall, so it makes the area that the install before it lacked.
    EXPECT_EQ(step(3, {}, true), TM_SUCCESS);
    EXPECT_TRUE(fs::is_directory(image + "/var/pkg"));
    // The steps after the first need not name the mechanism.
    EXPECT_EQ(step(TM_KPX_ACTION_INSTALL, {"editor", "shell/tools"}, false), TM_SUCCESS);
    // The version depends on the machine running the test, or is "0" where none is found, so only
    // its form is checked. The pattern has to match the whole file, which also rules out extra
    // lines.
    EXPECT_THAT(installed(), testing::MatchesRegex("editor\t[0-9.]+\nshell/tools\t[0-9.]+\n"));
    EXPECT_EQ(step(TM_KPX_ACTION_UNINSTALL, {"editor"}, false), TM_SUCCESS);
    EXPECT_THAT(installed(), testing::MatchesRegex("shell/tools\t[0-9.]+\n"));
    EXPECT_EQ(step(TM_KPX_ACTION_UNINSTALL, {"editor"}, false), TM_E_PACKAGES) << "not installed";
    EXPECT_EQ(step(TM_KPX_ACTION_INSTALL, {"bad\nname"}, false), TM_E_PACKAGES);
    // The two refused steps left the list as it was.
    EXPECT_THAT(installed(), testing::MatchesRegex("shell/tools\t[0-9.]+\n"));
    EXPECT_EQ(step(TM_KPX_ACTION_INSTALL, {}, false), TM_SUCCESS) << "a step with no packages";
}

} // namespace
