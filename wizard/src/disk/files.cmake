# The disk screen. Its rules (statuses, size texts, which disk is chosen, where the buttons
# scroll) are a library without GTK, tested without a display; the screen itself is part of the
# program.

set(disk_dir "${CMAKE_CURRENT_LIST_DIR}")

add_library(wizard_disk_rules STATIC
    ${disk_dir}/disk_status.cpp
    ${disk_dir}/disk_texts.cpp
    ${disk_dir}/disk_scroll.cpp
)
target_include_directories(wizard_disk_rules PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(wizard_disk_rules PUBLIC common maestral chronicle)

target_sources(deskwizard PRIVATE
    ${disk_dir}/disk_screen_state.cpp
    ${disk_dir}/disk_screen.cpp
    ${disk_dir}/discovery_monitor.cpp
    ${disk_dir}/disk_buttons.cpp
    ${disk_dir}/disk_button_handlers.cpp
    ${disk_dir}/disk_selection.cpp
)
target_link_libraries(deskwizard PRIVATE wizard_disk_rules)

velmora_test(wizard_disk_rules_test
    SOURCES ${disk_dir}/tests/disk_status_test.cpp
            ${disk_dir}/tests/disk_texts_test.cpp
            ${disk_dir}/tests/disk_scroll_test.cpp
    LINK wizard_disk_rules)
# The texts are checked in a locale with a decimal comma, from the live system's locales.
add_dependencies(wizard_disk_rules_test live_locales)
target_compile_definitions(wizard_disk_rules_test PRIVATE
    DISK_TEST_LOCALES="${CMAKE_BINARY_DIR}/host/locales/locale")

# The screen in the real wizard, in the sandbox, driven as a user would.
velmora_pytest(wizard disk/tests/test_disk_screen.py
    ENVIRONMENT "MAKE_INSTALLED_ROOT=$<TARGET_FILE:make_installed_root>")
