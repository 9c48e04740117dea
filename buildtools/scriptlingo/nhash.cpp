/*
 * Stores items in a fixed table of buckets and finds them again by key. add_cache and lookup_cache
 * both choose the bucket through hfun, so a key must be given with the same bytes and length each
 * time. The cache holds the Item pointers it is handed, so items and their keys must stay alive
 * and unchanged. Adding does not look for duplicates; a caller who wants none looks up first.
 */
#include "nhash.h"

#include <libintl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int HASH(const char* key, int length, int buckets)
{
    // Unsigned bytes and sum keep the index from going negative. With 151 buckets, "ab" and its
    // end mark sum to 97 + 98 + 0 = 195, which gives bucket 44.
    unsigned int sum = 0;
    for (int i = 0; i < length; ++i)
        sum += static_cast<unsigned char>(key[i]);
    return static_cast<int>(sum % static_cast<unsigned int>(buckets));
}

int BCMP(const char* stored, const char* key, int length)
{
    return std::memcmp(stored, key, static_cast<std::size_t>(length));
}

int init_cache(Cache** cp, int hsz, int bsz, HashFunction hfun, CompareFunction cfun)
{
    auto* cache = static_cast<Cache*>(std::malloc(sizeof(Cache)));
    if (!cache) {
        std::fputs(gettext("malloc(Cache **cp)"), stderr);
        return -1;
    }
    // The zeros matter: make_room reads the counts, and realloc treats the null itempp as a first
    // allocation.
    cache->bp = static_cast<Bucket*>(std::calloc(static_cast<std::size_t>(hsz), sizeof(Bucket)));
    if (!cache->bp) {
        std::fputs(gettext("malloc(Bucket cp->bp)"), stderr);
        std::free(cache);
        return -1;
    }
    cache->hsz = hsz;
    cache->bsz = bsz;
    cache->hfun = hfun ? hfun : HASH;
    cache->cfun = cfun ? cfun : BCMP;
    *cp = cache;
    return 0;
}

namespace {

// Room for one more item; a bucket that cannot grow stays as it was.
bool make_room(Bucket& bucket, int step, int index)
{
    if (bucket.nitems < bucket.nalloc)
        return true;
    const int slots = bucket.nalloc + step;
    auto* grown = static_cast<Item**>(
        std::realloc(bucket.itempp, static_cast<std::size_t>(slots) * sizeof(Item*)));
    // A failed realloc leaves the old array valid, so the bucket is changed only after this test.
    if (!grown)
        return false;
    // With a step of 4, the fifth item is the first to be reported, as realloc(8).
    if (bucket.nalloc > 0)
        std::fprintf(stderr, gettext("realloc(%d) bucket=%d\n"), slots, index);
    bucket.itempp = grown;
    bucket.nalloc = slots;
    return true;
}

} // namespace

int add_cache(Cache* cp, Item* itemp)
{
    if (!cp) {
        std::fputs(gettext("add_cache(): init_cache() not called.\n"), stderr);
        return -1;
    }
    const int index = cp->hfun(itemp->key, itemp->keyl, cp->hsz);
    Bucket& bucket = cp->bp[index];
    if (!make_room(bucket, cp->bsz, index)) {
        std::fputs(gettext("add_cache(): out of memory\n"), stderr);
        return -1;
    }
    bucket.itempp[bucket.nitems++] = itemp;
    return 0;
}

Item* lookup_cache(Cache* cp, const char* key, int length)
{
    if (!cp) {
        std::fputs(gettext("lookup_cache(): init_cache() not called.\n"), stderr);
        return nullptr;
    }
    const Bucket& bucket = cp->bp[cp->hfun(key, length, cp->hsz)];
    for (int i = 0; i < bucket.nitems; ++i) {
        Item* item = bucket.itempp[i];
        // Comparing lengths first keeps cfun within both keys.
        if (item->keyl == length && cp->cfun(item->key, key, length) == 0)
            return item;
    }
    return nullptr;
}
