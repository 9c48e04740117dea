// deskwizard, the graphical installer: one GTK main loop in one thread, left only through exit.

#include "main_window.h"
#include "startup.h"
#include "startup_steps.h"

#include <gtk/gtk.h>

int main(int argc, char** argv)
{
    hold_start_signal();
    bind_message_domain();
    gui_error_logging_init("deskwizard");
    gtk_init(&argc, &argv);
    parse_options(&argc, &argv);
    refuse_unless_root();
    refuse_second_instance();
    start_target_discovery();
    wait_for_start_signal();

    load_interface_trees();
    fetch_main_window_widgets();
    build_screen_titles();
    set_up_main_window();
    init_screens();
    find_text_files();

    gtk_widget_show(MainWindow.mainwindow);
    gtk_main();
    return 0;
}
