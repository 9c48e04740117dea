/*
 * Adds values through AttrList and reads them back through AttrView, on real nvlists. The cases
 * cover exact types, absent results, and who owns a copied, released or nested list.
 */
#include "velmora/attrs.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace velmora {
namespace {

TEST(Attrs, EachTypeComesBackAsItWasAdded)
{
    auto list = AttrList::make();
    ASSERT_TRUE(list);
    // The last size needs more than 32 bits, so a shortened element would show.
    const std::array<std::uint64_t, 3> sizes{1, 2, 1ULL << 40};
    const std::array<const char*, 2> names{"c0t0d0", "c0t1d0"};
    // Several values lie where a signed type of the same width would change them: 200 is beyond
    // int8, 65535 beyond int16 and 4000000000 beyond int32.
    ASSERT_TRUE(list->add_string("s", "text") && list->add_boolean("b", true) &&
                list->add_flag("f") && list->add_uint8("u8", 200) &&
                list->add_uint16("u16", 65535) && list->add_uint32("u32", 4000000000U) &&
                list->add_uint64("u64", 1ULL << 60) && list->add_int16("i16", -2) &&
                list->add_int32("i32", -3) && list->add_int64("i64", -4) &&
                list->add_uint64_array("a64", sizes) && list->add_string_array("as", names));

    const AttrView view = list->view();
    EXPECT_EQ(view.string("s"), "text");
    EXPECT_EQ(view.boolean("b"), true);
    EXPECT_TRUE(view.flag("f"));
    EXPECT_EQ(view.uint8("u8"), 200);
    EXPECT_EQ(view.uint16("u16"), 65535);
    EXPECT_EQ(view.uint32("u32"), 4000000000U);
    EXPECT_EQ(view.uint64("u64"), 1ULL << 60);
    EXPECT_EQ(view.int16("i16"), -2);
    EXPECT_EQ(view.int32("i32"), -3);
    EXPECT_EQ(view.int64("i64"), -4);
    // Asserted, not expected, because the lines below dereference the optional.
    ASSERT_TRUE(view.uint64_array("a64"));
    EXPECT_EQ(view.uint64_array("a64")->size(), 3U);
    EXPECT_EQ((*view.uint64_array("a64"))[2], 1ULL << 40);
    EXPECT_EQ(view.string_array("as"), (std::vector<std::string_view>{"c0t0d0", "c0t1d0"}));
}

TEST(Attrs, AMissingKeyAndAKeyOfAnotherTypeAreBothAbsent)
{
    auto list = AttrList::make();
    ASSERT_TRUE(list && list->add_uint32("n", 5) && list->add_string("s", "x"));
    const AttrView view = list->view();
    EXPECT_FALSE(view.uint32("missing"));
    // 5 would fit in 16 bits, but the pair is a uint32 and lookups do not convert.
    EXPECT_FALSE(view.uint16("n"));
    EXPECT_FALSE(view.string("n"));
    EXPECT_FALSE(view.boolean("s"));
    EXPECT_FALSE(view.flag("s"));
    EXPECT_TRUE(view.has("n"));
    // A view of a null list answers as an empty list would.
    EXPECT_FALSE(AttrView{nullptr}.has("n"));
    EXPECT_FALSE(AttrView{nullptr}.string("s"));
}

TEST(Attrs, ACopyIsIndependentOfItsOriginal)
{
    auto list = AttrList::make();
    ASSERT_TRUE(list && list->add_string("s", "before"));
    auto copy = AttrList::copy_of(list->get());
    ASSERT_TRUE(copy);
    // Replaces the first value in the original, since its names are unique.
    ASSERT_TRUE(list->add_string("s", "after"));
    EXPECT_EQ(copy->view().string("s"), "before");
    EXPECT_EQ(list->view().string("s"), "after");

    // After release the wrapper holds null and no longer frees the list, so the test must.
    nvlist_t* handed = copy->release();
    EXPECT_EQ(copy->get(), nullptr);
    nvlist_free(handed);
}

TEST(Attrs, NestedListsAreCopiedIn)
{
    auto outer = AttrList::make();
    auto inner = AttrList::make();
    ASSERT_TRUE(outer && inner && inner->add_uint16("level", 4));
    ASSERT_TRUE(outer->add_list("inner", inner->get()));
    // Destroys the inner list before the read, so the nested value can only come from the outer
    // list's copy.
    inner.reset();
    const auto nested = outer->view().list("inner");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->uint16("level"), 4);
}

} // namespace
} // namespace velmora
