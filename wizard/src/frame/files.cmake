# The frame: start-up, the main window, the message dialog, the help and text viewers, the moves
# between screens and the wizard's side of the orchestrator. Its rules that need no widget (the
# orchestrator wrappers, help file paths, the text flow of the viewers, the title tables and the
# log bridge) form wizard_frame_rules and are tested without a display.

set(frame_dir "${CMAKE_CURRENT_LIST_DIR}")
pkg_check_modules(FRAME_GLIB REQUIRED IMPORTED_TARGET glib-2.0)

add_library(wizard_frame_rules STATIC
    ${frame_dir}/help_path.cpp
    ${frame_dir}/log_bridge.cpp
    ${frame_dir}/text_flow.cpp
    ${frame_dir}/titles.cpp
    ${frame_dir}/wrappers_languages.cpp
    ${frame_dir}/wrappers_records.cpp
    ${frame_dir}/wrappers_sizes.cpp
    ${frame_dir}/wrappers_tables.cpp
)
target_include_directories(wizard_frame_rules PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(wizard_frame_rules PUBLIC common maestral chronicle PkgConfig::FRAME_GLIB)

# The program-wide records, which the discovery callback fills from discovery's thread.
add_library(wizard_frame_records STATIC
    ${frame_dir}/discovery_progress.cpp
    ${frame_dir}/main_window.cpp
)
target_include_directories(wizard_frame_records PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(wizard_frame_records PUBLIC wizard_frame_rules tzatlas PkgConfig::WIZARD_UI)

# The frame's widgets, apart from main, so that its moves can be tested against screens of the
# test's own. Objects, not an archive: libglade finds the handlers by name, and nothing else would
# pull their files into the program.
add_library(wizard_frame_gtk OBJECT
    ${frame_dir}/help_dialog.cpp
    ${frame_dir}/interface_trees.cpp
    ${frame_dir}/locale_text_view.cpp
    ${frame_dir}/main_window_setup.cpp
    ${frame_dir}/navigation_back.cpp
    ${frame_dir}/navigation_end.cpp
    ${frame_dir}/navigation_next.cpp
    ${frame_dir}/prompt_dialog.cpp
    ${frame_dir}/screen_change.cpp
    ${frame_dir}/startup_checks.cpp
    ${frame_dir}/text_view.cpp
    ${frame_dir}/window_graphics.cpp
)
target_link_libraries(wizard_frame_gtk PUBLIC wizard_frame_records PkgConfig::GCONF)

target_link_libraries(deskwizard PRIVATE wizard_frame_gtk)

velmora_test(wizard_frame_rules_test
    SOURCES
        ${frame_dir}/tests/discovery_progress_test.cpp
        ${frame_dir}/tests/help_path_test.cpp
        ${frame_dir}/tests/log_bridge_test.cpp
        ${frame_dir}/tests/text_flow_test.cpp
        ${frame_dir}/tests/titles_test.cpp
        ${frame_dir}/tests/wrappers_languages_test.cpp
        ${frame_dir}/tests/wrappers_sizes_test.cpp
        ${frame_dir}/tests/wrappers_tables_test.cpp
    LINK wizard_frame_records wizard_frame_rules)
target_compile_definitions(wizard_frame_rules_test PRIVATE
    FRAME_TEST_LOCALES="${CMAKE_BINARY_DIR}/host/locales/locale")
add_dependencies(wizard_frame_rules_test live_locales)

# How the live system starts the wizard.
install(PROGRAMS ${frame_dir}/deskwizard-session DESTINATION bin)

# The moves between screens and the text viewers, on a private X server.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/python3 "${PROJECT_SOURCE_DIR}/wizard/tests/run_on_display.py")
velmora_test(wizard_frame_gtk_test
    SOURCES
        ${frame_dir}/tests/fake_screens.cpp
        ${frame_dir}/tests/navigation_test.cpp
        ${frame_dir}/tests/startup_test.cpp
        ${frame_dir}/tests/text_view_test.cpp
    LINK wizard_frame_gtk)
target_compile_definitions(wizard_frame_gtk_test PRIVATE DESKWIZARD_SHARE="${DESKWIZARD_SHARE}")
unset(CMAKE_CROSSCOMPILING_EMULATOR)
add_dependencies(wizard_frame_gtk_test deskwizard_interface_files)
