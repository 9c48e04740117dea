// GLib's messages, the wizard's own and those of GTK, go into the installer's debug log.

#include "log_bridge.h"

#include "ls_api.h"

#include <array>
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

unsigned int gui_debug_level(GLogLevelFlags level)
{
    const auto bare =
        static_cast<GLogLevelFlags>(level & ~(G_LOG_FLAG_RECURSION | G_LOG_FLAG_FATAL));
    for (const auto& [flag, debug_level] : debug_levels)
        if (bare == flag)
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
    ls_write_dbg_message(gui_component_id(domain).c_str(), gui_debug_level(level), "%s\n",
                         message ? message : "");
}

void gui_error_logging_init(const gchar* /*domain*/)
{
    // Without the service's own settings the wizard runs with its defaults.
    (void)ls_init(nullptr);
    g_log_set_default_handler(gui_error_logging_handler, nullptr);
}
