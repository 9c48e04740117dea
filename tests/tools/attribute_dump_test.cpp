// The attribute dump of scoutprobe for every kind of value, on lists made here: discovery itself
// never hands out byte arrays or values of other types.
#include "attribute_dump.h"

#include "td_api.h"
#include "velmora/attrs.h"
#include "velmora/nvpair.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using velmora::AttrList;

// Returns what the dump prints for `list`, which may be null. The flush moves text still held by
// stdio into the capture before it is read back.
std::string dump(nvlist_t* list)
{
    testing::internal::CaptureStdout();
    scoutprobe::dump_td_attributes(list);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The expected text is one exact string, so it fixes the order of the lines as well: they follow
// the order in which the attributes were added.
TEST(AttributeDump, EveryKindOfValueHasItsLine)
{
    auto list = AttrList::make();
    ASSERT_TRUE(list);
    // The same two bytes go in twice, as a uint8 array and as a byte array: the first has no
    // printed form, the second is shown in hexadecimal.
    const std::uint8_t bytes[] = {0x1, 0xab};
    const char* zones[] = {"alpha", "beta"};
    ASSERT_TRUE(list->add_flag("ddm_disk_currboot"));
    // Above 2147483647, the largest signed 32-bit value; printed as signed it would show as
    // -294967296.
    ASSERT_TRUE(list->add_uint32("ddm_disk_label", 4000000000u));
    ASSERT_TRUE(list->add_uint64("ddm_disk_size", 2516582400u));
    ASSERT_TRUE(list->add_string("ddm_disk_name", "c0t0d0"));
    ASSERT_TRUE(list->add_uint8_array("bytes", bytes));
    // Added through the nvlist call itself, which answers 0 on success where the AttrList methods
    // answer true, and takes a pointer to non-const.
    ASSERT_TRUE(nvlist_add_byte_array(list->get(), "raw", const_cast<uchar_t*>(bytes), 2) == 0);
    ASSERT_TRUE(list->add_string_array(TD_OS_ATTR_ZONES_NOT_UPGRADEABLE, zones));
    ASSERT_TRUE(list->add_int16("odd", 5));
    // Builds the line for a type without a printed form; the name appears in it twice, and the
    // type number comes from the header's constant.
    const auto unsupported = [](int type, const std::string& name) {
        return "           " + name + " unsupported data type=" + std::to_string(type) + " for " +
               name + "\n";
    };
    EXPECT_EQ(dump(list->get()), "           ddm_disk_currboot=yes\n"
                                 "           ddm_disk_label=4000000000 (uint32)\n"
                                 "           ddm_disk_size=2516582400 (uint64)\n"
                                 "           ddm_disk_name=c0t0d0\n" +
                                     unsupported(DATA_TYPE_UINT8_ARRAY, "bytes") +
                                     "           raw (byte array) length=2 <0x1> <0xab>\n"
                                     "           os_zones_not_upgradeable (string array) count=2\n"
                                     "                <alpha>\n"
                                     "                <beta>\n" +
                                     unsupported(DATA_TYPE_INT16, "odd"));
}

TEST(AttributeDump, UpgradeFailuresFollowTheirValue)
{
    auto list = AttrList::make();
    // 0x41 is 65 and 0x800 is 2048, which gives the 2113 in the first line. Two names are expected
    // although three bits are set.
    ASSERT_TRUE(list && list->add_uint32(TD_OS_ATTR_NOT_UPGRADEABLE, 0x41 | 0x800));
    EXPECT_EQ(dump(list->get()), "           os_not_upgradeable=2113 (uint32)\n"
                                 "\t Upgrade failure codes:\n\t\t root_not_mountable"
                                 "\n\t\t zones_not_upgradeable\n");
}

TEST(AttributeDump, MissingAndEmptyListsSaySo)
{
    auto list = AttrList::make();
    ASSERT_TRUE(list);
    // A null pointer and a list without attributes are told apart by both text and indentation.
    EXPECT_EQ(dump(nullptr), "  [empty nvlist]\n");
    EXPECT_EQ(dump(list->get()), "      [empty nvlist descriptor]\n");
}

} // namespace
