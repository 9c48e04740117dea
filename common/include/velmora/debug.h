// The debug writer that each module keeps: it composes its text once, within the module's bound,
// and hands it to the logging service only as the argument of "%s".
#pragma once

#include <cstdarg>
#include <cstddef>

namespace velmora {

class DebugWriter {
public:
    // The largest bound any module has: the logging service's own.
    static constexpr std::size_t max_bound = 1050;

    // A module with this component id, whose texts hold at most `bound` characters.
    constexpr DebugWriter(const char* id, std::size_t bound)
        : id_{id}, bound_{bound < max_bound ? bound : max_bound}
    {
    }

    const char* id() const { return id_; }

    // Whether a message of this level would be written; text is composed only then.
    static bool admits(int level);

    // A debug message at a level (LS_DBGLVL_*).
    void print(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    void vprint(int level, const char* format, va_list arguments) const;

    // An install-log line.
    void log(const char* format, ...) const __attribute__((format(printf, 2, 3)));

private:
    const char* id_;
    std::size_t bound_;
};

} // namespace velmora
