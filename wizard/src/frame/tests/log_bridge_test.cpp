/*
 * Tests the path of a GLib message into the debug log: first the translation of level flags to
 * debug levels, then the whole route from g_log to a registered output method. That method is a
 * plain function without user data, so its lines are gathered in a global vector.
 */
#include "frame/log_bridge.h"

#include "ls_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DebugLine {
    std::string id;
    int level;
    std::string text;
};

std::vector<DebugLine> written;

void collect(const char* id, int level, const char* text)
{
    written.push_back({id, level, text});
}

TEST(LogBridge, GlibLevelsBecomeDebugLevels)
{
    struct Case {
        guint flags;
        unsigned int level;
    };
    // Message, info and debug all map to 4. The fatal and recursion flags do not change the
    // result, so a fatal critical is still 2, and a bit outside GLib's own levels gives 0.
    for (const Case& c :
         {Case{G_LOG_LEVEL_ERROR, 1}, Case{G_LOG_LEVEL_CRITICAL, 2}, Case{G_LOG_LEVEL_WARNING, 3},
          Case{G_LOG_LEVEL_MESSAGE, 4}, Case{G_LOG_LEVEL_INFO, 4}, Case{G_LOG_LEVEL_DEBUG, 4},
          Case{G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION, 2},
          Case{1U << 12, 0}})
        EXPECT_EQ(gui_debug_level(c.flags), c.level) << c.flags;
}

TEST(LogBridge, MessagesReachTheDebugLogUnderTheirDomain)
{
    gui_error_logging_init("deskwizard");
    ls_register_dbg_method(collect);
    // Warnings are level 3 and pass; the g_message below is level 4 and must be dropped, which
    // leaves two lines.
    ls_set_dbg_level(LS_DBGLVL_WARN);
    g_log("Gtk", G_LOG_LEVEL_WARNING, "a %s warning", "toolkit");
    g_warning("our own warning");
    g_message("too detailed for level 3");
    // Puts GLib's own handler back, as the bridge would otherwise keep receiving the messages of
    // later tests.
    g_log_set_default_handler(g_log_default_handler, nullptr);

    ASSERT_EQ(written.size(), 2u);
    // A foreign domain is appended to the id, while the wizard's own messages go under plain
    // "GUI".
    EXPECT_EQ(written[0].id, "GUI:Gtk");
    EXPECT_EQ(written[0].level, 3);
    EXPECT_NE(written[0].text.find("a toolkit warning\n"), std::string::npos) << written[0].text;
    EXPECT_EQ(written[1].id, "GUI");
    EXPECT_NE(written[1].text.find("our own warning\n"), std::string::npos) << written[1].text;
}

} // namespace
