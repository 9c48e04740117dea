# The partition editor. Its rules (block-order lists, placeholders, rows, size changes, the
# checks and the collapsed table for the orchestrator, the debug dumps) are a library without
# GTK, tested without a display; the widgets and their handlers are part of the program.

set(partitions_dir "${CMAKE_CURRENT_LIST_DIR}")

add_library(wizard_partitions_rules STATIC
    ${partitions_dir}/rules/avail_space.cpp
    ${partitions_dir}/rules/blkorder.cpp
    ${partitions_dir}/rules/debug_dumps.cpp
    ${partitions_dir}/rules/default_layout.cpp
    ${partitions_dir}/rules/disk_tables.cpp
    ${partitions_dir}/rules/editor_combos.cpp
    ${partitions_dir}/rules/editor_log.cpp
    ${partitions_dir}/rules/editor_rows.cpp
    ${partitions_dir}/rules/editor_sizes.cpp
    ${partitions_dir}/rules/leave_screen.cpp
    ${partitions_dir}/rules/logical_entries.cpp
    ${partitions_dir}/rules/part_types.cpp
    ${partitions_dir}/rules/size_text.cpp
    ${partitions_dir}/rules/sizes.cpp
    ${partitions_dir}/rules/table.cpp
    ${partitions_dir}/rules/validation.cpp
)
target_include_directories(wizard_partitions_rules PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# The orchestrator's records and calls; the program links the library, the tests its objects.
target_include_directories(wizard_partitions_rules PUBLIC
    ${PROJECT_SOURCE_DIR}/orchestrator/include ${PROJECT_SOURCE_DIR}/logging/include)
target_link_libraries(wizard_partitions_rules PUBLIC common)

target_link_libraries(deskwizard PRIVATE wizard_partitions_rules)

velmora_test(wizard_partitions_rules_test
    SOURCES ${partitions_dir}/tests/wizard_driver.cpp
            ${partitions_dir}/tests/editor_cases_test.cpp
            ${partitions_dir}/tests/random_edits_test.cpp
            ${partitions_dir}/tests/rules_test.cpp
            ${PROJECT_SOURCE_DIR}/tests/orchestrator/support.cpp
    LINK wizard_partitions_rules maestral_objects chronicle hostsysinfo)
target_include_directories(wizard_partitions_rules_test PRIVATE
    ${PROJECT_SOURCE_DIR}/instantiation/include)

target_sources(deskwizard PRIVATE
    ${partitions_dir}/disk_commit.cpp
    ${partitions_dir}/rows_handlers.cpp
    ${partitions_dir}/rows_widgets.cpp
    ${partitions_dir}/size_filters.cpp
)

# The rows in the real wizard, inside the sandbox, under a private X server.
velmora_pytest(wizard partitions/tests/test_partition_editor.py)
# The editor's rows taken through an installation and the disk read back outside.
velmora_pytest(wizard partitions/tests/test_editor_install.py)
