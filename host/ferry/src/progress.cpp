#include "progress.h"

#include <algorithm>

namespace velmora::ferry {
namespace {

constexpr int all = 100;
constexpr int short_of_all = 99;

} // namespace

void Progress::report(const char* text)
{
    const std::uint64_t total = this->total();
    const std::uint64_t done = std::min(this->done(), total);
    // A transfer with no bytes to copy has its percent only at the end.
    const int percent = total == 0 ? 0 : static_cast<int>(done * all / total);
    const int shown = std::max(last_, std::min(percent, short_of_all));
    if (shown > last_)
        send(shown, text);
}

void Progress::finish(const char* text)
{
    send(all, text);
}

void Progress::fail(const std::string& text)
{
    send(std::max(last_, 0), text.c_str());
}

void Progress::send(int percent, const char* text)
{
    last_ = percent;
    if (callback_)
        callback_(static_cast<std::int16_t>(percent), text);
}

} // namespace velmora::ferry
