/*
 * Checks the rules for typing into the numeric date and time fields. The first test inserts one
 * character at a cursor position and asks whether the result may stand; the second covers what is
 * read back from a field's text and how it is padded.
 */
#include "timezone/rules/field_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::timezone {
namespace {

TEST(FieldInput, AcceptsDigitsThatKeepTheFieldWithinItsBoundAndTwoCharacters)
{
    struct Case {
        const char* current;
        char typed;
        int position;
        int upper;
        bool accepted;
    };
    // The "05" row isolates the length limit: 050 would be 50, within 59, so the third character
    // alone refuses it.
    const std::vector<Case> cases = {
        {"", '1', 0, 12, true},                             // an emptied month field
        {"1", '5', 1, 12, false},                           // 15 is above 12
        {"1", '2', 1, 12, true},                            // 12
        {"12", '1', 2, 12, false},                          // a third character
        {"05", '0', 2, 59, false}, {"", 'a', 0, 59, false}, // not a digit
        {"3", 'x', 1, 31, false},  {"3", '1', 1, 31, true},
        {"3", '2', 1, 31, false},  {"2", '3', 0, 23, false}, // typed in front: 32 is above 23
        {"5", '1', 0, 59, true},                             // typed in front of 5 gives 15
        {"", '0', 0, 23, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(accepts_character(c.current, c.typed, c.position, c.upper), c.accepted)
            << "'" << c.current << "' + '" << c.typed << "' at " << c.position;
}

TEST(FieldInput, LeavingAFieldWritesItsLeadingNumberWithTwoDigits)
{
    EXPECT_EQ(leading_number("7"), 7);
    EXPECT_EQ(leading_number("09"), 9);
    EXPECT_EQ(leading_number("12abc"), 12);
    // No digits and a real zero both give 0.
    EXPECT_EQ(leading_number(""), 0);
    EXPECT_EQ(leading_number("x1"), 0);
    EXPECT_EQ(two_digits(5), "05");
    EXPECT_EQ(two_digits(0), "00");
    EXPECT_EQ(two_digits(31), "31");
    // Two digits are a minimum width, so a year is not cut.
    EXPECT_EQ(two_digits(2026), "2026");
}

} // namespace
} // namespace velmora::timezone
