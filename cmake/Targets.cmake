# The kinds of thing that the project builds, and its two kinds of test.

include(GoogleTest)

# velmora_library(<name> SOURCES ... [LINK ...])
#
# Builds and installs lib<name>.so.1 from the current folder: include/ is its public interface and
# exports.map lists the names it shows. Linking <name>_objects instead gives the same code with
# its inside visible, for unit tests and self-contained programs.
function(velmora_library name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LINK")
    set(exports "${CMAKE_CURRENT_SOURCE_DIR}/exports.map")

    add_library(${name}_objects OBJECT ${ARG_SOURCES})
    target_include_directories(${name}_objects PUBLIC include src)
    target_link_libraries(${name}_objects PUBLIC common ${ARG_LINK})

    add_library(${name} SHARED)
    target_include_directories(${name} INTERFACE include)
    target_link_libraries(${name} PRIVATE ${name}_objects)
    target_link_options(${name} PRIVATE "LINKER:--version-script=${exports}" LINKER:--no-undefined)
    set_target_properties(${name} PROPERTIES SOVERSION 1 LINK_DEPENDS "${exports}")

    install(TARGETS ${name} LIBRARY DESTINATION lib)
    install(DIRECTORY include/ DESTINATION include)
endfunction()

# velmora_program(<name> DESTINATION <folder> SOURCES ... [LINK ...])
#
# Builds a program and installs it in a folder below /usr.
function(velmora_program name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "DESTINATION" "SOURCES;LINK")
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE common ${ARG_LINK})
    install(TARGETS ${name} RUNTIME DESTINATION ${ARG_DESTINATION})
endfunction()

# velmora_test(<name> SOURCES ... [LINK ...])
#
# Builds a GoogleTest program. CTest runs each of its cases in a process of its own.
function(velmora_test name)
    # The fuzz build runs its fuzz targets alone.
    if(VELMORA_FUZZ)
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LINK")
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE common ${ARG_LINK} GTest::gmock_main)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         TEST_PREFIX "${name}." PROPERTIES TIMEOUT 300)
endfunction()

# velmora_pytest(<prefix> <file>... [WORKERS <n>] [TIMEOUT <seconds>]
#                [ENVIRONMENT <name=value>...])
#
# One CTest test per pytest file, run by Debian's python3, which is the one that the stage
# installs modules for; files name paths below the current source folder. pytest answers 5 when
# it ran no test; CTest counts that, as any status but 0, as a failure, so a suite that lost its
# tests cannot pass. A suite of long cases, each in a sandbox of its own, spreads them over
# WORKERS processes. A suite of quick cases sets a TIMEOUT below the default 900 s.
function(velmora_pytest prefix)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "WORKERS;TIMEOUT" "ENVIRONMENT")
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 900)
    endif()
    set(spread "")
    if(ARG_WORKERS)
        set(spread -n ${ARG_WORKERS})
    endif()
    set(support "${PROJECT_SOURCE_DIR}/tests/support:${PROJECT_SOURCE_DIR}/wizard/tests")
    foreach(file IN LISTS ARG_UNPARSED_ARGUMENTS)
        get_filename_component(stem "${file}" NAME_WE)
        add_test(NAME "${prefix}.${stem}"
                 COMMAND /usr/bin/python3 -m pytest -p no:cacheprovider -q -rfE ${spread}
                         "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
        set_tests_properties("${prefix}.${stem}" PROPERTIES
            TIMEOUT ${ARG_TIMEOUT}
            ENVIRONMENT "VELMORA_SANDBOX=$<TARGET_FILE:velmora-sandbox>;PYTHONDONTWRITEBYTECODE=1;PYTHONPATH=${support};${ARG_ENVIRONMENT}")
    endforeach()
endfunction()
