// The default writers: one line per message, to standard error, to the log file, or both.
#include "state.h"
#include "velmora/tmpfile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace velmora::chronicle {
namespace {

// The level that marks an install-log line.
constexpr int log_level = -1;

// A finished line: prefix and message, cut at the bound.
struct Line {
    std::array<char, line_bound + 1> text;
    std::size_t size = 0;
};

using TimeField = std::array<char, 32>;

// One tag per debug level; any other level reads as "?".
const char* tag(int level)
{
    static constexpr std::array<const char*, 5> tags{"?", "!", "E", "W", "I"};
    return level >= 0 && static_cast<std::size_t>(level) < tags.size() ? tags[level] : "?";
}

// asctime's fixed 24-character layout, "Sun Dec 21 04:55:28 2025", written out here so that it
// does not depend on the locale.
bool asctime_layout(const std::tm& time, std::array<char, 64>& layout)
{
    static constexpr std::array<const char*, 7> days{"Sun", "Mon", "Tue", "Wed",
                                                     "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    constexpr int layout_size = 24;
    if (time.tm_wday < 0 || time.tm_wday >= 7 || time.tm_mon < 0 || time.tm_mon >= 12)
        return false;
    const int size = std::snprintf(layout.data(), layout.size(), "%.3s %.3s%3d %.2d:%.2d:%.2d %d",
                                   days[time.tm_wday], months[time.tm_mon], time.tm_mday,
                                   time.tm_hour, time.tm_min, time.tm_sec, 1900 + time.tm_year);
    return size == layout_size;
}

// The text between the first and the last blank of that layout, in UTC: "Dec 21 04:55:28", and
// "Dec  1 04:55:28" with its blank kept for a day below 10.
void time_field(TimeField& field)
{
    constexpr std::string_view unknown = "--:--:--";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    std::array<char, 64> layout{};
    std::string_view text = unknown;
    if (now != static_cast<std::time_t>(-1) && gmtime_r(&now, &utc) != nullptr &&
        asctime_layout(utc, layout)) {
        const std::string_view whole{layout.data()};
        const std::size_t first = whole.find(' ');
        const std::size_t last = whole.rfind(' ');
        text = whole.substr(first + 1, last - first - 1);
    }
    std::copy(text.begin(), text.end(), field.begin());
    field[text.size()] = '\0';
}

Line compose(const char* id, int level, const char* text)
{
    Line line{};
    const char* who = id != nullptr ? id : "(null)";
    const bool stamped = state().timestamps;
    TimeField time{};
    if (stamped)
        time_field(time);

    char* out = line.text.data();
    const std::size_t room = line.text.size();
    int size = 0;
    if (level == log_level)
        size = stamped ? std::snprintf(out, room, "<%s %s> %s", who, time.data(), text)
                       : std::snprintf(out, room, "<%s> %s", who, text);
    else
        size = stamped
                   ? std::snprintf(out, room, "<%s_%s %s> %s", who, tag(level), time.data(), text)
                   : std::snprintf(out, room, "<%s_%s> %s", who, tag(level), text);
    line.size = size < 0 ? 0 : std::min(static_cast<std::size_t>(size), line_bound);
    return line;
}

// The first line to standard error makes it unbuffered, once; a line of another thread that
// comes meanwhile waits for that.
void prepare_console()
{
    auto& console = state().console;
    Console seen = Console::unprepared;
    if (console.compare_exchange_strong(seen, Console::preparing)) {
        std::setvbuf(stderr, nullptr, _IONBF, 0);
        console = Console::prepared;
        console.notify_all();
        return;
    }
    while (seen != Console::prepared) {
        console.wait(seen);
        seen = console.load();
    }
}

// Root opens the built-in name in /tmp, where any user may have planted a link or a file first;
// a name that the caller chose is opened as given.
std::FILE* open_log(const char* path)
{
    std::FILE* file =
        path == builtin_log_file ? open_tmp_stream(path, TmpMode::append) : std::fopen(path, "ae");
    if (file != nullptr)
        std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

// The log file, opened by the first line that needs it. Two threads may open it at once: the
// first to publish its stream wins and the other closes its own. When it cannot be opened, the
// line is lost and the next one tries again.
std::FILE* log_file()
{
    auto& shared = state().log_file;
    std::FILE* file = shared.load(std::memory_order_acquire);
    if (file != nullptr)
        return file;
    std::FILE* mine = open_log(state().log_path);
    if (mine == nullptr)
        return nullptr;
    if (shared.compare_exchange_strong(file, mine, std::memory_order_acq_rel))
        return mine;
    std::fclose(mine);
    return file;
}

// One call per stream and line, on unbuffered streams, so that lines of several threads never
// mix.
void write_line(std::FILE* stream, const Line& line)
{
    std::fwrite(line.text.data(), 1, line.size, stream);
}

} // namespace
} // namespace velmora::chronicle

void ls_dbg_method_default(const char* id, int level, const char* text)
{
    using namespace velmora::chronicle;
    if (text == nullptr)
        return;
    const Line line = compose(id, level, text);
    const ls_dest_t destinations = state().destinations;
    if ((destinations & LS_DEST_CONSOLE) != 0) {
        prepare_console();
        write_line(stderr, line);
    }
    if ((destinations & LS_DEST_FILE) != 0) {
        if (std::FILE* file = log_file())
            write_line(file, line);
    }
}

void ls_log_method_default(const char* id, const char* text)
{
    ls_dbg_method_default(id, velmora::chronicle::log_level, text);
}
