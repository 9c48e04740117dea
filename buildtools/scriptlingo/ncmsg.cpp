/*
 * Tells whether a message came up before, using one cache for the whole process. cmsg creates that
 * cache on its first call and looks the message up; on a miss it stores an item whose key is a
 * copy of the message and whose data stays empty. Nothing here frees the items, so they last until
 * the process ends.
 */
#include "ncmsg.h"

#include "nhash.h"

#include <libintl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int buckets = 151;
constexpr int growth_step = 4;

Cache* msgs_cache = nullptr;

[[noreturn]] void out_of_memory(const char* format, int size)
{
    std::fprintf(stderr, gettext(format), size);
    std::exit(1);
}

} // namespace

int cmsg(const char* message)
{
    if (!msgs_cache && init_cache(&msgs_cache, buckets, growth_step, nullptr, nullptr) != 0) {
        std::fputs(gettext("cmsg(): init_cache() failed.\n"), stderr);
        std::exit(1);
    }
    // The key keeps its end mark, so that a message never matches a longer one's start.
    const int length = static_cast<int>(std::strlen(message)) + 1;
    if (lookup_cache(msgs_cache, message, length))
        return 1;
    auto* item = static_cast<Item*>(std::malloc(sizeof(Item)));
    if (!item)
        out_of_memory("cmsg(): itemp=malloc(%d)\n", static_cast<int>(sizeof(Item)));
    item->key = static_cast<char*>(std::malloc(static_cast<std::size_t>(length)));
    if (!item->key)
        out_of_memory("cmsg(): itemp->key=malloc(%d)\n", length);
    // The cache keeps only pointers, so the key needs bytes of its own that outlast the caller's
    // text; "ab" copies 3 bytes.
    std::memcpy(item->key, message, static_cast<std::size_t>(length));
    item->keyl = length;
    item->data = nullptr;
    item->datal = 0;
    if (add_cache(msgs_cache, item) != 0)
        std::fputs(gettext("cmsg(): add_cache() failed.\n"), stderr);
    return 0;
}
