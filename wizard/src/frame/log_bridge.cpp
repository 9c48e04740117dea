// GLib's messages, the wizard's own and those of GTK, go into the installer's debug log.

#include "log_bridge.h"

#include "ls_api.h"

#include <array>
#include <bit>
#include <utility>

namespace {

constexpr std::array<std::pair<GLogLevelFlags, unsigned int>, 6> debug_levels = {{
    {G_LOG_LEVEL_ERROR, LS_DBGLVL_EMERG},
    {G_LOG_LEVEL_CRITICAL, LS_DBGLVL_ERR},
    {G_LOG_LEVEL_WARNING, LS_DBGLVL_WARN},
    {G_LOG_LEVEL_MESSAGE, LS_DBGLVL_INFO},
    {G_LOG_LEVEL_INFO, LS_DBGLVL_INFO},
    {G_LOG_LEVEL_DEBUG, LS_DBGLVL_INFO},
}};

} // namespace

unsigned int gui_debug_level(guint level)
{
    const guint bare = level & ~guint{G_LOG_FLAG_RECURSION | G_LOG_FLAG_FATAL};
    for (const auto& [flag, debug_level] : debug_levels)
        if (bare == static_cast<guint>(flag))
            return debug_level;
    return LS_DBGLVL_NONE;
}

std::string gui_component_id(const gchar* domain)
{
    return domain ? std::string("GUI:") + domain : std::string("GUI");
}

void gui_error_logging_handler(const gchar* domain, GLogLevelFlags level, const gchar* message,
                               gpointer /*data*/)
{
    // Read as bits: a value outside the named flags is not one of the enumeration's.
    ls_write_dbg_message(gui_component_id(domain).c_str(),
                         gui_debug_level(std::bit_cast<guint>(level)), "%s\n",
                         message ? message : "");
}

void gui_error_logging_init(const gchar* /*domain*/)
{
    // Without the service's own settings the wizard runs with its defaults.
    (void)ls_init(nullptr);
    g_log_set_default_handler(gui_error_logging_handler, nullptr);
}
