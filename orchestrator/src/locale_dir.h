// Reading a locale directory's entry names, once per process.
#pragma once

#include "locale_model.h"

namespace velmora::maestral::lang {

// Reads the table's directory unless it has been read: true when its names are there. On
// failure the table stays empty and unread, and the code says why: OM_LOCALE_DIR_NO_PERMISSION,
// OM_LOCALE_DIR_TOO_MANY_FILES (no file descriptor free) or OM_LOCALE_DIR_UNREADABLE.
bool read_names(NameTable& table);

} // namespace velmora::maestral::lang
