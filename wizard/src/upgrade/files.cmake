# The upgrade screen and its disk buttons, built in every run but never shown. Its rules (the
# reasons an environment cannot be upgraded, the disk texts, where Up and Down and the scrolling
# go, which record names which environment) are a library without GTK, tested without a display.

set(upgrade_dir "${CMAKE_CURRENT_LIST_DIR}")

add_library(wizard_upgrade_rules STATIC ${upgrade_dir}/upgrade_rules.cpp)
target_include_directories(wizard_upgrade_rules PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(wizard_upgrade_rules PUBLIC common maestral chronicle PkgConfig::FRAME_GLIB)

# Objects, so that the preview below builds the same screen as the program.
add_library(wizard_upgrade_gtk OBJECT
    ${upgrade_dir}/disk_button.cpp
    ${upgrade_dir}/disk_button_radios.cpp
    ${upgrade_dir}/disk_images.cpp
    ${upgrade_dir}/upgrade_check.cpp
    ${upgrade_dir}/upgrade_keys.cpp
    ${upgrade_dir}/upgrade_screen.cpp
    ${upgrade_dir}/upgrade_state.cpp
)
target_link_libraries(wizard_upgrade_gtk PUBLIC wizard_upgrade_rules wizard_frame_records)
target_link_libraries(deskwizard PRIVATE wizard_upgrade_gtk)

velmora_test(wizard_upgrade_rules_test
    SOURCES ${upgrade_dir}/tests/upgrade_rules_test.cpp
    LINK wizard_upgrade_rules)
add_dependencies(wizard_upgrade_rules_test live_locales)
target_compile_definitions(wizard_upgrade_rules_test PRIVATE
    UPGRADE_TEST_LOCALES="${CMAKE_BINARY_DIR}/host/locales/locale")

# The screen shown with environments on its disks, which discovery does not find yet: a program
# that answers the orchestrator's record calls itself, run in the sandbox by the test below.
add_executable(upgrade_screen_preview ${upgrade_dir}/tests/upgrade_preview.cpp)
target_link_libraries(upgrade_screen_preview PRIVATE wizard_upgrade_gtk GTest::gtest)
target_link_options(upgrade_screen_preview PRIVATE -rdynamic)

# The screen in the real wizard and in the preview, in the sandbox.
velmora_pytest(wizard upgrade/tests/test_upgrade_screen.py
    ENVIRONMENT "UPGRADE_PREVIEW=$<TARGET_FILE:upgrade_screen_preview>")
