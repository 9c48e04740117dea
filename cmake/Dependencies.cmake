# Other people's libraries that more than one folder uses. packages.txt names their packages.

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)

# libspl shadows headers of the C library, so it has to come last on the search path.
add_library(nvpair INTERFACE)
target_include_directories(nvpair SYSTEM INTERFACE /usr/include/libzfs)
target_compile_options(nvpair INTERFACE "SHELL:-idirafter /usr/include/libspl")
find_library(NVPAIR_LIBRARY NAMES libnvpair.so REQUIRED)
target_link_libraries(nvpair INTERFACE "${NVPAIR_LIBRARY}")
