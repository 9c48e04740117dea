// Text files in a text view: the help panels, the licence and the install log.

#include "help_dialog.h"
#include "text_flow.h"

#include <glib/gstdio.h>

#include <array>
#include <cstdio>
#include <memory>

namespace {

// The viewer reads in a fixed buffer, so that a file of any size costs no more than this.
constexpr size_t read_size = 12800;

// A unique_ptr calls its deleter only for a non-null pointer, so a failed open never reaches
// fclose, which must not be given null.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A tag table refuses a second tag of the same name, and tags outlive the text they marked. A
// buffer that is filled again therefore reuses the tag it already has.
void ensure_tag(GtkTextBuffer* buffer, const char* name, const char* property, gint value)
{
    GtkTextTagTable* tags = gtk_text_buffer_get_tag_table(buffer);
    if (!gtk_text_tag_table_lookup(tags, name))
        gtk_text_buffer_create_tag(buffer, name, property, value, nullptr);
}

void ensure_title_tags(GtkTextBuffer* buffer)
{
    ensure_tag(buffer, "Bold", "weight", PANGO_WEIGHT_BOLD);
    ensure_tag(buffer, "Underline", "underline", PANGO_UNDERLINE_SINGLE);
    ensure_tag(buffer, "Center", "justification", GTK_JUSTIFY_CENTER);
}

void tag_whole_text(GtkTextBuffer* buffer, const char* tag)
{
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gtk_text_buffer_apply_tag_by_name(buffer, tag, &start, &end);
}

File open_text(const gchar* path)
{
    if (!path) {
        g_warning("Error : Must provide file name to read\n");
        return nullptr;
    }
    File file(g_fopen(path, "re"));
    if (!file)
        g_warning("Error : Failed to open file : %s\n", path);
    return file;
}

} // namespace

// Returns 0 and leaves the view untouched when the file cannot be opened, otherwise 1. Text
// already in the buffer is kept, so clear it with delete_textview_contents before showing another
// file.
gint show_file_in_textview(GtkWidget* view, const gchar* path, gboolean bold_title,
                           gboolean centre_title, gboolean keep_lines)
{
    File file = open_text(path);
    if (!file)
        return 0;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    const bool title = bold_title || centre_title;
    if (title)
        ensure_title_tags(buffer);

    TextFlow::Sink sink;
    sink.append = [buffer](std::string_view piece) {
        gtk_text_buffer_insert_at_cursor(buffer, piece.data(), static_cast<gint>(piece.size()));
    };
    // This runs when the title and its empty line are in the buffer and the body is not, so
    // tagging the whole text marks the title alone.
    sink.title_ended = [buffer, bold_title, centre_title] {
        if (bold_title) {
            tag_whole_text(buffer, "Bold");
            tag_whole_text(buffer, "Underline");
        }
        if (centre_title)
            tag_whole_text(buffer, "Center");
    };
    TextFlow text({.title = title, .keep_lines = keep_lines != FALSE}, std::move(sink));
    std::array<char, read_size> chunk;
    size_t got;
    // A file of 30000 bytes arrives as 12800, 12800 and 4400. A chunk may end inside a UTF-8
    // character and has no terminating zero, so it goes through TextFlow with its length and not
    // straight to GTK.
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0)
        text.put(std::string_view(chunk.data(), got));
    // TextFlow may still hold collected text here; without this call the end of the file would not
    // be shown.
    text.finish();
    return 1;
}

void delete_textview_contents(GtkWidget* view)
{
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gtk_text_buffer_delete(buffer, &start, &end);
}
