# The locale screen. The labels of its locale list and the lines of chosen languages and locales
# include no GTK header and are tested without a display; the screen itself is the program's.

pkg_check_modules(LANGUAGE_GLIB REQUIRED IMPORTED_TARGET glib-2.0)

add_library(wizard_language_rules STATIC
    ${CMAKE_CURRENT_LIST_DIR}/language_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/locale_label.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_format.cpp)
target_include_directories(wizard_language_rules PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(wizard_language_rules PUBLIC PkgConfig::LANGUAGE_GLIB)

target_sources(deskwizard PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/language_choice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/language_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/language_strings.cpp)
target_link_libraries(deskwizard PRIVATE wizard_language_rules)

velmora_test(wizard_language_rules_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/language_rules_test.cpp
    LINK wizard_language_rules)
# The collation case sorts in a locale of the live system's.
target_compile_definitions(wizard_language_rules_test PRIVATE
    LIVE_LOCALES="${CMAKE_BINARY_DIR}/host/locales/locale")
add_dependencies(wizard_language_rules_test live_locales)

# The screen in the real wizard, in the sandbox, under a private X server.
velmora_pytest(wizard language/tests/test_language_screen.py
    ENVIRONMENT "LIVE_LOCALES=${CMAKE_BINARY_DIR}/host/locales/locale")
