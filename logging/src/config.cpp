// Set-up: the optional list of ls_init, the environment, the debug level and the writers.
#include "state.h"
#include "velmora/attrs.h"

// The writers' null checks below stay in every build, so the declaration of the C library's
// assertion report must not vanish with NDEBUG.
#undef NDEBUG
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace velmora::chronicle {
namespace {

constexpr ls_dest_t all_destinations = LS_DEST_CONSOLE | LS_DEST_FILE;
constexpr ls_dbglvl_t highest_level = LS_DBGLVL_INFO;
constexpr int not_a_number = -1;
constexpr int invalid_level = -1;
constexpr int no_memory = 1;

// An environment variable read as a base-10 integer: leading blanks and a sign are fine, nothing
// may follow the digits. Anything else is -1, so -1 itself can never be given.
int getenv_num(const char* name)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return not_a_number;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return not_a_number;
    return static_cast<int>(value);
}

// A 16-bit number of the list: int16, as the Python module passes it, or uint16.
std::optional<unsigned> list_number(const AttrView list, const char* key)
{
    if (const auto value = list.int16(key))
        return *value < 0 ? std::nullopt : std::optional<unsigned>{static_cast<unsigned>(*value)};
    if (const auto value = list.uint16(key))
        return *value;
    return std::nullopt;
}

// False when the log file path could not be copied; then nothing after it is applied.
bool apply_list(const AttrView list)
{
    if (const auto path = list.string(LS_ATTR_LOG_FILE)) {
        char* copy = strndup(path->data(), path->size());
        if (copy == nullptr)
            return false;
        state().log_path = copy;
    }
    if (const auto destinations = list_number(list, LS_ATTR_DEST);
        destinations && *destinations <= all_destinations)
        state().destinations = *destinations;
    if (const auto timestamps = list.boolean(LS_ATTR_TIMESTAMP))
        state().timestamps = *timestamps;
    if (const auto level = list_number(list, LS_ATTR_DBG_LVL); level && *level <= highest_level)
        state().level = *level;
    return true;
}

// Each variable counts only when it holds a valid value; otherwise what was there stays.
void apply_environment()
{
    if (const char* path = std::getenv("LS_FILE"); path != nullptr && *path != '\0')
        state().log_path = path;
    if (const int destinations = getenv_num("LS_DEST");
        destinations >= 0 && static_cast<ls_dest_t>(destinations) <= all_destinations)
        state().destinations = static_cast<ls_dest_t>(destinations);
    if (const int timestamps = getenv_num("LS_TIMESTAMP"); timestamps != not_a_number)
        state().timestamps = timestamps != 0;
}

int apply_environment_level()
{
    const char* text = std::getenv("LS_DBG_LVL");
    if (text == nullptr)
        return 0;
    const int level = getenv_num("LS_DBG_LVL");
    if (level < 0 || static_cast<ls_dbglvl_t>(level) > highest_level) {
        debug.print(LS_DBGLVL_ERR,
                    "Invalid debugging level specified in environment (LS_DBG_LVL=%s)\n", text);
        return invalid_level;
    }
    state().level = static_cast<ls_dbglvl_t>(level);
    return 0;
}

} // namespace
} // namespace velmora::chronicle

using velmora::chronicle::state;

int ls_init(nvlist_t* list)
{
    if (list != nullptr && !velmora::chronicle::apply_list(velmora::AttrView{list}))
        return velmora::chronicle::no_memory;
    velmora::chronicle::apply_environment();
    return velmora::chronicle::apply_environment_level();
}

int ls_set_dbg_level(ls_dbglvl_t level)
{
    if (level > velmora::chronicle::highest_level)
        return velmora::chronicle::invalid_level;
    state().level = level;
    return 0;
}

ls_dbglvl_t ls_get_dbg_level(void)
{
    return state().level;
}

// A null writer is a programming error. The check stays in every build, since the next line
// would otherwise call through the null pointer.
void ls_register_log_method(ls_log_method_t func)
{
    if (func == nullptr)
        __assert_fail("func != NULL", __FILE__, __LINE__, __PRETTY_FUNCTION__);
    state().log_method = func;
}

void ls_register_dbg_method(ls_dbg_method_t func)
{
    if (func == nullptr)
        __assert_fail("func != NULL", __FILE__, __LINE__, __PRETTY_FUNCTION__);
    state().dbg_method = func;
}
