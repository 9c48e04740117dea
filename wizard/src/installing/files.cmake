# The installing screen. Its rules (what a progress report stores, the install attribute list and
# its dump, the slide order) are a library without GTK, tested without a display; the screen
# itself is part of the program.

include(${CMAKE_CURRENT_LIST_DIR}/../welcome/glib.cmake)

add_library(wizard_installing_rules STATIC
    installing/progress.cpp
    installing/progress_names.cpp
    installing/install_list.cpp
    installing/slides.cpp)
target_include_directories(wizard_installing_rules PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(wizard_installing_rules PUBLIC common maestral PkgConfig::PROGRESS_GLIB)

target_sources(deskwizard PRIVATE installing/installing_screen.cpp)
target_link_libraries(deskwizard PRIVATE wizard_installing_rules)

velmora_test(wizard_installing_rules_test
    SOURCES installing/tests/progress_test.cpp installing/tests/install_list_test.cpp
            installing/tests/slides_test.cpp
    LINK wizard_installing_rules crypt)

# The screens around the installation in the real program, inside the sandbox, under a private X
# server; the frame's driver in wizard/tests runs them.
velmora_pytest(wizard installing/tests/test_progress_screens.py WORKERS 5)
