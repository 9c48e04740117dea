# The failed and finished screens. Their rule (which file holds the install log) is a library
# without GTK, tested without a display; the screens themselves are part of the program.

add_library(wizard_finish_rules STATIC finish/install_log.cpp)
target_include_directories(wizard_finish_rules PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(wizard_finish_rules PUBLIC common chronicle)

target_sources(deskwizard PRIVATE finish/finish_screens.cpp)
target_link_libraries(deskwizard PRIVATE wizard_finish_rules)

velmora_test(wizard_finish_rules_test
    SOURCES finish/tests/install_log_test.cpp
    LINK wizard_finish_rules)
