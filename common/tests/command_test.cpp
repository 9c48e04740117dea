/*
 * Checks how Command fills its format, quotes its values and judges whether it is valid and fits.
 * The first test sends the values through a real shell; the others look only at the text and the
 * verdicts.
 */
#include "velmora/command.h"
#include "velmora/runner.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

// Each value must reach the program as one word, exactly as it was given.
TEST(Command, EveryValueReachesTheCommandAsOneLiteralWord)
{
    const std::string values[] = {
        "plain",   "two words", "it's",   "'",     "''", "$(touch /tmp/velmora-pwned)",
        "`id`",    "a;b",       "a && b", "*",     "",   "line\nbreak",
        "back\\s", "\"dq\"",    "-n",     "$HOME",
    };
    for (const auto& value : values) {
        // Command turns %%s into the %s that the shell's printf reads, while the last %s becomes
        // the quoted value.
        const auto output = read_command(Command{"printf '[%%s]\\n' %s", value});
        ASSERT_EQ(output.status, 0) << value;
        // A value with a newline comes back as two lines, "[line" and "break]", so they are joined
        // again before comparing.
        std::string joined;
        for (const auto& line : output.lines)
            joined += (joined.empty() ? "" : "\n") + line;
        EXPECT_EQ(joined, "[" + value + "]") << value;
    }
}

TEST(Command, FormatsNumbersVerbatimTextAndPercentSigns)
{
    EXPECT_EQ(Command("a %d %d %s", 7, -3L, Verbatim{"-f"}).text(), "a 7 -3 -f");
    EXPECT_EQ(Command("100%% %s", "x").text(), "100% 'x'");
    // The largest 64-bit unsigned value, which a signed conversion would print as -1.
    EXPECT_EQ(Command("%d", 18446744073709551615ULL).text(), "18446744073709551615");
}

TEST(Command, AFormatThatDoesNotMatchItsValuesIsInvalid)
{
    struct Case {
        Command command;
        const char* why;
    };
    const Case cases[] = {
        {Command{"%s %s", "one"}, "too few values"},
        {Command{"%s", "one", "two"}, "too many values"},
        {Command{"%d", "text"}, "a text for a number"},
        {Command{"%s", 5}, "a number for a text"},
        {Command{"%x", 5}, "an unknown conversion"},
        {Command{"ends with %"}, "a lone percent sign"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.command.valid()) << c.why;
        // An invalid command must not fit either, since fits is what the runner asks before it
        // starts anything.
        EXPECT_FALSE(c.command.fits()) << c.why;
    }
}

TEST(Command, FitsWhatA1024ByteBufferHolds)
{
    // Without a percent sign the format is the command's whole text, so its length is exactly the
    // capacity.
    const std::string full(Command::capacity, 'x');
    EXPECT_TRUE(Command{full}.fits());
    EXPECT_FALSE(Command{full}.fits(" 2>&1"));
    EXPECT_FALSE(Command{full + "x"}.fits());
}

TEST(Command, EscapesQuotesAsTheShellReadsThem)
{
    EXPECT_EQ(escape_quotes("no quotes"), "no quotes");
    EXPECT_EQ(escape_quotes("it's"), "it'\\''s");
    EXPECT_EQ(shell_word(""), "''");
}

} // namespace
} // namespace velmora
