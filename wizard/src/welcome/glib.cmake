# GLib without GTK, for the rules of the welcome, review, installing and finish screens.
if(NOT TARGET PkgConfig::PROGRESS_GLIB)
    pkg_check_modules(PROGRESS_GLIB REQUIRED IMPORTED_TARGET glib-2.0)
endif()
