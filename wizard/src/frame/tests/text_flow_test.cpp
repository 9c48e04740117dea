/*
 * Runs whole texts through TextFlow and checks what its sink receives: the joined text, the size
 * of the pieces and the place where the title ended. Most tests go through flow(), which gathers
 * one run into a Received; the last calls utf8_complete_prefix directly, the function that decides
 * where a piece may be cut.
 */
#include "frame/text_flow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glib.h>

#include <string>
#include <vector>

namespace {

// What a viewer receives: the pieces in order, and where the title ended.
struct Received {
    std::vector<std::string> pieces;
    size_t title_end = std::string::npos;

    std::string text() const
    {
        std::string all;
        for (const std::string& piece : pieces)
            all += piece;
        return all;
    }
};

Received flow(const std::string& file, TextFlowOptions options)
{
    Received received;
    // Both callbacks write to the local Received by reference, so it has to exist for the whole
    // run. Without finish() a text shorter than one piece would stay in the buffer.
    TextFlow text(options, {[&](std::string_view piece) { received.pieces.emplace_back(piece); },
                            [&] { received.title_end = received.text().size(); }});
    text.put(file);
    text.finish();
    return received;
}

TEST(TextFlow, HelpPanelKeepsItsLinesBelowATitleAndOneEmptyLine)
{
    const Received shown =
        flow("Disk\nChoose a disk.\nThen press Next.\n", {.title = true, .keep_lines = true});
    EXPECT_EQ(shown.text(), "Disk\n\nChoose a disk.\nThen press Next.\n");
    // "Disk" and the two newlines that close a title make 6 characters, all delivered before the
    // end is reported.
    EXPECT_EQ(shown.title_end, 6u);
}

TEST(TextFlow, LicenceParagraphsBecomeOneLineEachWithOneEmptyLineBetween)
{
    const std::string licence = "LICENCE\n\n\n"
                                "The first paragraph wraps\nat the margin\nthree times.\n"
                                "\n\n\n"
                                "The second\none.\n";
    const Received shown = flow(licence, {.title = true, .keep_lines = false});
    // The newline after "one." is a break inside a paragraph as far as the flow can tell, hence
    // the space at the very end.
    EXPECT_EQ(shown.text(), "LICENCE\n\n"
                            "The first paragraph wraps at the margin three times. \n\n"
                            "The second one. ");
}

TEST(TextFlow, InstallLogIsHandedOverUnchanged)
{
    const std::string log = "<OM Dec 29> one\n\n<OM Dec 29> two\n";
    EXPECT_EQ(flow(log, {.title = false, .keep_lines = true}).text(), log);
}

TEST(TextFlow, LongTextWithoutNewlineArrivesCompleteInBoundedPieces)
{
    // Three full pieces and the 17 bytes left for finish() make 4. With no newline the title never
    // ends, so size alone must trigger the cuts.
    const std::string file(3 * TextFlow::piece_size + 17, 'x');
    const Received shown = flow(file, {.title = true, .keep_lines = true});
    EXPECT_EQ(shown.text(), file);
    EXPECT_EQ(shown.pieces.size(), 4u);
    for (const std::string& piece : shown.pieces)
        EXPECT_LE(piece.size(), TextFlow::piece_size);
}

TEST(TextFlow, EveryPieceIsValidUtf8WhenACharacterStraddlesTheCut)
{
    // A viewer drops a piece that is not valid UTF-8; characters of 2, 3 and 4 bytes that
    // would be cut at the piece size stay whole.
    for (const std::string character : {"\u00e9", "\u20ac", "\U0001F600"}) {
        // One byte short of a piece, so the first character's lead byte completes it and has to be
        // held back.
        std::string file(TextFlow::piece_size - 1, 'a');
        for (int repeat = 0; repeat < 5000; ++repeat)
            file += character;
        const Received shown = flow(file, {.title = false, .keep_lines = true});
        EXPECT_EQ(shown.text(), file);
        for (const std::string& piece : shown.pieces)
            EXPECT_TRUE(g_utf8_validate(piece.data(), static_cast<gssize>(piece.size()), nullptr))
                << character.size() << "-byte characters";
    }
}

TEST(TextFlow, CompletePrefixStopsBeforeAnUnfinishedCharacter)
{
    struct Case {
        std::string text;
        size_t prefix;
    };
    // In "a\xe2\x82" the lead byte announces 3 bytes and 2 are there, so 1 byte remains; the stray
    // continuation bytes after "a" belong to no lead byte and are kept.
    for (const Case& c : {Case{"abc", 3}, Case{"ab\xc3", 2}, Case{"ab\xc3\xa9", 4},
                          Case{"a\xe2\x82", 1}, Case{"a\xf0\x9f\x98", 1},
                          Case{"a\xf0\x9f\x98\x80", 5}, Case{"a\x80\x80", 3}, Case{"", 0}})
        EXPECT_EQ(utf8_complete_prefix(c.text), c.prefix) << testing::PrintToString(c.text);
}

} // namespace
