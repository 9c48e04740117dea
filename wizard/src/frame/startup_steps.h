#pragma once

// The steps of the wizard's start-up, in the order main takes them.

// Keeps SIGUSR1 for the start-up wait alone; the first step, before any thread starts.
void hold_start_signal();
// Message domain and the locale of every category, from the environment.
void bind_message_domain();
// GTK's options first, then the wizard's own; remembers whether to wait for SIGUSR1.
void parse_options(int* argc, char*** argv);
// Ends the process with status 255 unless it runs as root and alone.
void refuse_unless_root();
void refuse_second_instance();
void start_target_discovery();
// Holds start-up until SIGUSR1 when the option asked for it.
void wait_for_start_signal();
// Ends the process with status 255 when the main window's tree cannot be loaded.
void load_interface_trees();
void fetch_main_window_widgets();
// The translated title, subtitle and stage texts of every screen, into MainWindow.
void build_screen_titles();
void set_up_main_window();
void init_screens();
void find_text_files();
