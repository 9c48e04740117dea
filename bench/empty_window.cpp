// bench-empty-window TITLE: an empty GTK+ 2 top-level window of the wizard's size, shown as
// soon as GTK is up, and kept until the process is ended. The wizard's start is measured
// against this one's.
#include <gtk/gtk.h>

namespace {

constexpr int window_width = 890;
constexpr int window_height = 690;

} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    if (argc != 2) {
        g_printerr("usage: bench-empty-window TITLE\n");
        return 2;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), argv[1]);
    gtk_window_set_default_size(GTK_WINDOW(window), window_width, window_height);
    gtk_widget_show(window);
    gtk_main();
    return 0;
}
