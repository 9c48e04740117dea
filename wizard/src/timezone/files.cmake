# The time zone, date and time screen: the world map, the zone chooser below it and the date and
# time fields. The map's geometry, the calendar, the fields' input and the zone matching are a
# library without GTK, tested without a display; the widgets are part of the program.

pkg_check_modules(TIMEZONE_GLIB REQUIRED IMPORTED_TARGET glib-2.0)

add_library(wizard_timezone_rules STATIC
    timezone/rules/calendar.cpp
    timezone/rules/field_input.cpp
    timezone/rules/map_geometry.cpp
    timezone/rules/zone_match.cpp)
target_include_directories(wizard_timezone_rules PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(wizard_timezone_rules PUBLIC common PkgConfig::TIMEZONE_GLIB)

target_link_libraries(deskwizard PRIVATE wizard_timezone_rules)

velmora_test(wizard_timezone_rules_test
    SOURCES timezone/tests/calendar_test.cpp timezone/tests/field_input_test.cpp
            timezone/tests/map_geometry_test.cpp timezone/tests/zone_match_test.cpp
    LINK wizard_timezone_rules)

set(timezone_screen_sources
    timezone/datetime_fields.cpp
    timezone/datetime_screen.cpp
    timezone/map_paint.cpp
    timezone/map_tables.cpp
    timezone/map_view.cpp
    timezone/map_widget.cpp
    timezone/timezone_combos.cpp
    timezone/timezone_map_events.cpp
    timezone/timezone_widget.cpp)
target_sources(deskwizard PRIVATE ${timezone_screen_sources})
target_link_libraries(deskwizard PRIVATE hostclock)

# The installed map picture against the host's catalogue.
pkg_check_modules(TIMEZONE_PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
velmora_test(wizard_timezone_map_picture_test
    SOURCES timezone/tests/map_picture_test.cpp
    LINK wizard_timezone_rules tzatlas PkgConfig::TIMEZONE_PIXBUF)
add_dependencies(wizard_timezone_map_picture_test deskwizard_data)
target_compile_definitions(wizard_timezone_map_picture_test PRIVATE
    WORLDMAP_PICTURE="${DESKWIZARD_SHARE}/worldmap.png")

# The screen by itself in a window, for the tests that drive it under X in the sandbox; the
# last of them drives the whole installed wizard to the screen and past it.
add_executable(datetime-screen-driver
    timezone/tests/datetime_screen_driver.cpp ${timezone_screen_sources}
    frame/main_window.cpp frame/prompt_dialog.cpp)
target_include_directories(datetime-screen-driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(datetime-screen-driver PRIVATE wizard_timezone_rules hostclock tzatlas maestral
                      chronicle PkgConfig::WIZARD_UI)
target_link_options(datetime-screen-driver PRIVATE -rdynamic)
velmora_pytest(wizard timezone/tests/test_datetime_screen.py WORKERS 3
    ENVIRONMENT "DATETIME_SCREEN_DRIVER=$<TARGET_FILE:datetime-screen-driver>")
