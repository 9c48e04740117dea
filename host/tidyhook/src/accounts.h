// The accounts that an installation leaves: root's password, and the first user with a home
// under /export/home and its group.
#pragma once

#include "account_file.h"
#include "values.h"

#include <ctime>

namespace velmora::tidyhook {

struct AccountFiles {
    AccountFile passwd;
    AccountFile shadow;
    AccountFile group;
};

// Makes the changes in the files' entries; nothing is written. Throws std::runtime_error when
// the files do not allow them, without quoting a hash.
void apply(const Values& values, AccountFiles& files, std::time_t now);

} // namespace velmora::tidyhook
