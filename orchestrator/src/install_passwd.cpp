// Password hashes for the new system, made with the method that the host's policy chooses.
#include "om_misc.h"

#include <cerrno>
#include <crypt.h>

using namespace velmora::maestral;

extern "C" char* om_encrypt_passwd(const char* password, const char* user_name)
{
    if (!password || !user_name) {
        om_set_error(OM_NULL_ARGUMENT);
        return nullptr;
    }
    // The salt comes without an old one, so that the host's default method applies; an account
    // the password database does not know is hashed the same way.
    errno = 0;
    const char* salt = crypt_gensalt(nullptr, 0, nullptr, 0);
    if (!salt) {
        om_set_error(static_cast<std::int16_t>(errno != 0 ? errno : EINVAL));
        return nullptr;
    }
    char* hash = crypt(password, salt);
    if (!hash || hash[0] == '*') {
        om_set_error(static_cast<std::int16_t>(errno != 0 ? errno : EINVAL));
        return nullptr;
    }
    return hash;
}
