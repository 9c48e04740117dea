# The welcome and review screens. Their rules (the release notes' address and the account the
# browser runs as, the review's lines) are a library without GTK, tested without a display; the
# screens themselves are part of the program.

include(${CMAKE_CURRENT_LIST_DIR}/glib.cmake)

add_library(wizard_welcome_rules STATIC
    welcome/release_notes.cpp
    welcome/review_lines.cpp)
target_include_directories(wizard_welcome_rules PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(wizard_welcome_rules PUBLIC common PkgConfig::PROGRESS_GLIB)

target_sources(deskwizard PRIVATE
    welcome/welcome_screen.cpp
    welcome/review_screen.cpp
    welcome/license_consent.cpp)
target_link_libraries(deskwizard PRIVATE wizard_welcome_rules)

velmora_test(wizard_welcome_rules_test
    SOURCES welcome/tests/release_notes_test.cpp welcome/tests/review_lines_test.cpp
    LINK wizard_welcome_rules sandboxed_test)
# The sizes are checked in a locale with a decimal comma, from the live system's locales.
add_dependencies(wizard_welcome_rules_test live_locales)
target_compile_definitions(wizard_welcome_rules_test PRIVATE
    REVIEW_TEST_LOCALES="${CMAKE_BINARY_DIR}/host/locales/locale")
