// The zone a system keeps, on small roots made for each case, and the checks of a zone name.
#include "host/tzatlas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The tests need zone files installed here, since names such as Europe/Paris and UTC are looked up
// in, or copied from, this tree.
const fs::path real_zones = "/usr/share/zoneinfo";

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string read_file(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is on file
    // before the next call reads it.
    std::ofstream(path) << text;
}

// A root whose zone tree is the system's, with an init file when one is given.
class Root : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the name it made over the six X characters, so the pattern has to be a
        // string of its own that can be changed, and it is the folder's path afterwards.
        std::string pattern = (fs::temp_directory_path() / "tzatlas-root-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "usr/share");
        // Only a link to the real tree is made. remove_all in TearDown deletes the link and does
        // not follow it, so the system's zones stay.
        fs::create_directory_symlink(real_zones, root / "usr/share/zoneinfo");
        fs::create_directories(root / "etc/default");
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path init() const { return root / "etc/default/init"; }
    std::string system_zone() const
    {
        // The answer is copied before it is freed, and null becomes "(none)" so that a test can
        // compare either case as text.
        char* zone = get_system_tz(root.c_str());
        std::string text = zone ? zone : "(none)";
        std::free(zone); // NOLINT(cppcoreguidelines-no-malloc): the caller's, as documented
        return text;
    }

    fs::path root;
};

TEST_F(Root, SettingAZoneRewritesOnlyTheTzLineAndRelinksLocaltime)
{
    // There are two TZ lines on purpose: the first takes the new zone where it stands, the second
    // is dropped, and the other lines keep their order.
    write_file(init(), "# defaults\nTZ=UTC\nCMASK=022\nTZ=Old/Second\nLANG=C\n");
    fs::permissions(init(), fs::perms(0640));
    fs::create_symlink("../usr/share/zoneinfo/UTC", root / "etc/localtime");

    ASSERT_EQ(set_system_tz("Europe/Paris", root.c_str()), 0);
    EXPECT_EQ(read_file(init()), "# defaults\nTZ=Europe/Paris\nCMASK=022\nLANG=C\n");
    EXPECT_EQ(fs::status(init()).permissions(), fs::perms(0640));
    // The target is relative to etc, so the link leads into this root and not into the running
    // system's tree.
    EXPECT_EQ(fs::read_symlink(root / "etc/localtime"), "../usr/share/zoneinfo/Europe/Paris");
    EXPECT_TRUE(fs::equivalent(root / "etc/localtime", real_zones / "Europe/Paris"));
    EXPECT_EQ(system_zone(), "Europe/Paris");

    ASSERT_EQ(set_system_tz("Asia/Tokyo", root.c_str()), 0);
    EXPECT_EQ(system_zone(), "Asia/Tokyo");
    EXPECT_EQ(fs::read_symlink(root / "etc/localtime"), "../usr/share/zoneinfo/Asia/Tokyo");
    // Nothing of the rewrites is left beside the files.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "etc/default"), {}), 1);
}

TEST_F(Root, AZoneGoesAtTheEndOfAnInitFileWithoutOne)
{
    // Without a newline at the end, the new line has to get one put before it, or the file would
    // read "CMASK=022TZ=UTC".
    write_file(init(), "CMASK=022");
    ASSERT_EQ(set_system_tz("UTC", root.c_str()), 0);
    EXPECT_EQ(read_file(init()), "CMASK=022\nTZ=UTC\n");
}

TEST_F(Root, ARefusedZoneChangesNothing)
{
    write_file(init(), "TZ=UTC\n");
    // In turn: a path that climbs out, a well-formed name with no file, an empty name, and a
    // newline that would put a second setting into the init file.
    for (const char* zone : {"../../../etc/shadow", "Europe/Nowhere", "", "UTC\nLANG=fr"})
        EXPECT_EQ(set_system_tz(zone, root.c_str()), 1) << zone;
    EXPECT_EQ(set_system_tz(nullptr, root.c_str()), 1);
    EXPECT_EQ(read_file(init()), "TZ=UTC\n");
    // symlink_status looks at the link itself; following it would make a dangling link look like
    // none at all.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "etc/localtime")));
}

TEST_F(Root, AFileThatCannotBeWrittenIsAFailure)
{
    // The zone is a good one, so the answer 2 comes from the missing folder and is distinct from
    // the 1 of a refused name.
    fs::remove_all(root / "etc");
    EXPECT_EQ(set_system_tz("UTC", root.c_str()), 2);
    EXPECT_EQ(system_zone(), "(none)");
}

TEST_F(Root, NoZoneIsRecordedWithoutATzValue)
{
    EXPECT_EQ(system_zone(), "(none)");
    write_file(init(), "LANG=C\nTZ=\n");
    EXPECT_EQ(system_zone(), "(none)");
}

struct Validity {
    const char* name;
    int flags;
    int answer;
};

// Each row runs as a test of its own, with a fresh root from SetUp, so the files made below never
// meet those of another row.
class ZoneNames : public Root, public ::testing::WithParamInterface<Validity> {};

TEST_P(ZoneNames, AreCheckedForFormAndFile)
{
    // A link that climbs out of the zone tree to a real zone file, and a file that is no zone.
    const fs::path tree = root / "zones";
    fs::create_directories(tree / "usr/share/zoneinfo/Inner");
    fs::copy_file(real_zones / "UTC", root / "outside");
    fs::copy_file(real_zones / "UTC", tree / "usr/share/zoneinfo/Inner/Here");
    // The link lies in zones/usr/share/zoneinfo, so four steps up lead to the root above "zones".
    // The target is a true zone file, which leaves its place as the only ground for refusal.
    fs::create_symlink("../../../../outside", tree / "usr/share/zoneinfo/Climb");
    fs::create_symlink("Inner/Here", tree / "usr/share/zoneinfo/Near");
    write_file(tree / "usr/share/zoneinfo/Inner/Text", "TZ=UTC\n");

    const Validity& row = GetParam();
    EXPECT_EQ(isvalid_tz(row.name, tree.c_str(), row.flags), row.answer)
        << "\"" << row.name << "\" flags " << row.flags;
}

// The two lengths sit on either side of the limit: TZ_NAME_SIZE characters are refused, and 6 +
// (TZ_NAME_SIZE - 7), one fewer, are accepted. The rows keep only pointers into these strings, so
// they must live as long as the tests.
const std::string overlong(TZ_NAME_SIZE, 'a');
const std::string longest = "Inner/" + std::string(TZ_NAME_SIZE - 7, 'a');

// Pairs of rows with the same name and different flags tell the checks apart: "Inner/Missing" and
// "Climb" pass on form alone and fail once the file counts. With no flags even a good zone is
// invalid.
INSTANTIATE_TEST_SUITE_P(
    Table, ZoneNames,
    ::testing::Values(
        Validity{"Inner/Here", 3, TZ_VALID}, Validity{"Near", 3, TZ_VALID},
        Validity{"Inner/Missing", 3, TZ_INVALID},
        Validity{"Inner/Missing", TZ_CHECK_NAME, TZ_VALID}, Validity{"Inner/Here", 0, TZ_INVALID},
        Validity{"Inner", 3, TZ_INVALID}, Validity{"Inner/Text", 3, TZ_INVALID},
        Validity{"Climb", 3, TZ_INVALID}, Validity{"Climb", TZ_CHECK_NAME, TZ_VALID},
        Validity{"", 3, TZ_INVALID}, Validity{"../outside", 3, TZ_INVALID},
        Validity{"Inner/../Inner/Here", 3, TZ_INVALID}, Validity{"./Near", 3, TZ_INVALID},
        Validity{"Inner//Here", 3, TZ_INVALID}, Validity{"Inner/Here/", 3, TZ_INVALID},
        Validity{"/usr/share/zoneinfo/Near", 1, TZ_INVALID}, Validity{"Near\nTZ=x", 1, TZ_INVALID},
        Validity{"Near\t", 1, TZ_INVALID}, Validity{overlong.c_str(), 1, TZ_INVALID},
        Validity{longest.c_str(), 1, TZ_VALID}));

TEST(SystemZoneTree, ChecksTheRealZonesUnderTheRealRoot)
{
    EXPECT_EQ(isvalid_tz("Europe/Paris", "/", 3), TZ_VALID);
    // A null root stands for the running system's own.
    EXPECT_EQ(isvalid_tz("UTC", nullptr, 3), TZ_VALID);
    // The tree's own link to the running system's setting leaves the tree.
    EXPECT_EQ(isvalid_tz("localtime", "/", 3), TZ_INVALID);
    EXPECT_EQ(isvalid_tz(nullptr, "/", 3), TZ_INVALID);
}

} // namespace
