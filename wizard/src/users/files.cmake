# The users screen. Its checks of names and the paste rule include no GTK header and are tested
# without a display; the screen itself is the program's.

pkg_check_modules(USERS_GLIB REQUIRED IMPORTED_TARGET glib-2.0)

add_library(wizard_users_rules STATIC
    ${CMAKE_CURRENT_LIST_DIR}/error_markup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_name.cpp
    ${CMAKE_CURRENT_LIST_DIR}/login_name.cpp
    ${CMAKE_CURRENT_LIST_DIR}/paste_gesture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_length.cpp)
target_include_directories(wizard_users_rules PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(wizard_users_rules PUBLIC PkgConfig::USERS_GLIB)

target_sources(deskwizard PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/users_checks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/users_handlers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/users_next.cpp
    ${CMAKE_CURRENT_LIST_DIR}/users_window.cpp)
target_link_libraries(deskwizard PRIVATE wizard_users_rules)

velmora_test(wizard_users_rules_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/users_rules_test.cpp
    LINK wizard_users_rules)

# The screen in the real wizard, in the sandbox, under a private X server.
velmora_pytest(wizard users/tests/test_users_screen.py)
