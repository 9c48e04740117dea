/*
 * While a LogCapture lives, it is GLib's default log handler and keeps the messages that reach it,
 * in order, for a test to compare.
 */
#pragma once

// Collects the GLib log messages of a test in place of the default handler.

#include <glib.h>

#include <string>
#include <vector>

struct LoggedMessage {
    std::string domain;
    GLogLevelFlags level;
    std::string text;
};

// GLib holds the object's address, hence no copying. The destructor installs GLib's standard
// handler, not the previous one, so an inner capture would also end an outer one.
class LogCapture {
public:
    LogCapture() { g_log_set_default_handler(collect, this); }
    ~LogCapture() { g_log_set_default_handler(g_log_default_handler, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LoggedMessage> messages;

    std::vector<std::string> texts(GLogLevelFlags level) const
    {
        std::vector<std::string> found;
        // The mask drops the fatal and recursion flags, so a fatal warning still counts as a
        // warning.
        for (const LoggedMessage& message : messages)
            if ((message.level & G_LOG_LEVEL_MASK) == level)
                found.push_back(message.text);
        return found;
    }

private:
    static void collect(const gchar* domain, GLogLevelFlags level, const gchar* text, gpointer self)
    {
        // Domain and text may be null, from which a std::string must not be built.
        static_cast<LogCapture*>(self)->messages.push_back(
            {domain ? domain : "", level, text ? text : ""});
    }
};
