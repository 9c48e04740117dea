/*
 * Shows real files in a GtkTextView through the two show functions and reads the buffer back, so
 * reading, conversion, reflow and tagging are checked together. The fixture makes a new view for
 * each test; file() writes the input, while shown() and tagged() report what reached the buffer.
 * LogCapture supplies the messages that the error cases are expected to log.
 */
#include "gtk_session.h"
#include "log_capture.h"

#include "frame/help_dialog.h"

#include <gmock/gmock.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>

using testing::ElementsAre;

namespace fs = std::filesystem;

namespace {

class TextView : public testing::Test {
protected:
    void SetUp() override
    {
        require_gtk();
        std::setlocale(LC_ALL, "C.UTF-8");
        view = gtk_text_view_new();
        // A new widget has a floating reference. Sinking it makes the fixture the owner, as no
        // container adopts the view, and the unref in TearDown gives that reference back.
        g_object_ref_sink(view);
    }
    void TearDown() override { g_object_unref(view); }

    std::string file(const std::string& name, const std::string& text)
    {
        const std::string path = testing::TempDir() + name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::string shown() const
    {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
        GtkTextIter start;
        GtkTextIter end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
        std::string copy = text;
        g_free(text);
        return copy;
    }

    // The characters from the start that carry the tag.
    int tagged(const char* name) const
    {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
        // A tag missing from the table gives -1, which keeps it apart from a tag that exists but
        // does not cover the first character, which gives 0.
        GtkTextTag* tag = gtk_text_tag_table_lookup(gtk_text_buffer_get_tag_table(buffer), name);
        if (!tag)
            return -1;
        GtkTextIter at;
        gtk_text_buffer_get_start_iter(buffer, &at);
        int count = 0;
        while (gtk_text_iter_has_tag(&at, tag) && gtk_text_iter_forward_char(&at))
            ++count;
        return count;
    }

    GtkWidget* view = nullptr;
};

TEST_F(TextView, HelpPanelHasABoldUnderlinedTitleAndKeepsItsLines)
{
    const std::string path = file("panel.txt", "Disk\nChoose a disk.\nThen Next.\n");
    EXPECT_EQ(show_file_in_textview(view, path.c_str(), TRUE, FALSE, TRUE), 1);
    EXPECT_EQ(shown(), "Disk\n\nChoose a disk.\nThen Next.\n");
    // The 6 characters are "Disk" and the two newlines after it, so the tags stop exactly where
    // the body starts.
    EXPECT_EQ(tagged("Bold"), 6);
    EXPECT_EQ(tagged("Underline"), 6);
    EXPECT_EQ(tagged("Center"), 0);
}

TEST_F(TextView, LicenceInTheLocaleCharsetIsReflowedIntoParagraphs)
{
    // The locale is C.UTF-8, so the bytes c3 a9 are one character and must come through the
    // conversion unchanged.
    const std::string path = file(
        "licence", "LICENCE\n\nYou may use\nthis software.\n\n\nCopyright \xc3\xa9t\xc3\xa9.\n");
    EXPECT_EQ(show_locale_file_in_textview(view, path.c_str(), TRUE, FALSE, FALSE), 1);
    EXPECT_EQ(shown(), "LICENCE\n\nYou may use this software. \n\nCopyright \u00e9t\u00e9. ");
}

TEST_F(TextView, LongMultibyteTextArrivesWhole)
{
    // One byte ahead, so that a three-byte character lies across the first piece's end.
    std::string text = "x";
    for (int repeat = 0; repeat < 20000; ++repeat)
        text += "\u20ac";
    const std::string path = file("euros", text);
    LogCapture log;
    EXPECT_EQ(show_file_in_textview(view, path.c_str(), FALSE, FALSE, TRUE), 1);
    EXPECT_EQ(shown(), text);
    // GTK refuses text that is not valid UTF-8 with a critical message, so an empty list means no
    // piece was cut inside a character.
    EXPECT_THAT(log.texts(G_LOG_LEVEL_CRITICAL), ElementsAre());
}

TEST_F(TextView, UnconvertibleOrMissingFilesLeaveTheViewEmpty)
{
    // The byte ff cannot occur in UTF-8. The valid first line is not shown either: a failed
    // conversion leaves nothing in the view.
    const std::string bad = file("bad-log", "fine line\n\xff\xfe broken\n");
    LogCapture log;
    EXPECT_EQ(show_locale_file_in_textview(view, bad.c_str(), FALSE, FALSE, TRUE), 0);
    EXPECT_EQ(show_locale_file_in_textview(view, "/nonexistent/install_log", FALSE, FALSE, TRUE),
              0);
    EXPECT_EQ(show_file_in_textview(view, nullptr, TRUE, FALSE, TRUE), 0);
    EXPECT_EQ(shown(), "");
    EXPECT_THAT(log.texts(G_LOG_LEVEL_WARNING),
                ElementsAre("Error : Failed to convert contents of file to UTF-8 : " + bad + "\n",
                            "Error : Failed to open file : /nonexistent/install_log\n",
                            "Error : Must provide file name to read\n"));
}

TEST_F(TextView, TheConvertedCopyIsRemoved)
{
    const auto copies = [] {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(g_get_tmp_dir()))
            count += entry.path().filename().string().starts_with("deskwizard_localefile_");
        return count;
    };
    // Counts are compared instead of expecting zero, because the shared temporary directory may
    // already hold such copies.
    const int before = copies();
    const std::string path = file("log", "a line\n");
    EXPECT_EQ(show_locale_file_in_textview(view, path.c_str(), FALSE, FALSE, TRUE), 1);
    EXPECT_EQ(copies(), before);
}

} // namespace
