# Languages, locales and the time zone of libmaestral: this folder's CMakeLists.txt includes this
# file once the library's targets exist.
target_sources(maestral_objects PRIVATE
    src/installer_languages.cpp
    src/locale.cpp
    src/locale_apply.cpp
    src/locale_dir.cpp
    src/locale_env.cpp
    src/locale_model.cpp
    src/locale_naming.cpp
    src/locale_records.cpp
    src/locale_tables.cpp
    src/system_languages.cpp
    src/timezone.cpp
)
target_link_libraries(maestral_objects PUBLIC tzatlas)

