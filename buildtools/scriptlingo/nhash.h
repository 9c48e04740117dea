// A small hash cache of byte keys: a fixed table of buckets, each an array of items that grows
// by a fixed step.
#pragma once

struct Item {
    char* key;
    int keyl;
    char* data;
    int datal;
};

struct Bucket {
    int nitems;
    int nalloc;
    Item** itempp;
};

using HashFunction = int (*)(const char* key, int length, int buckets);
using CompareFunction = int (*)(const char* stored, const char* key, int length);

struct Cache {
    int hsz; // buckets
    int bsz; // the step by which a bucket's slots grow
    Bucket* bp;
    HashFunction hfun;
    CompareFunction cfun;
};

// The sum of the key's bytes, each from 0 to 255, modulo the number of buckets.
int HASH(const char* key, int length, int buckets);
// 0 when the first length bytes are equal.
int BCMP(const char* stored, const char* key, int length);

// 0, or -1 when memory runs out. Null functions choose HASH and BCMP.
int init_cache(Cache** cp, int hsz, int bsz, HashFunction hfun, CompareFunction cfun);
// Appends the item to its bucket: 0, or -1.
int add_cache(Cache* cp, Item* itemp);
// The first item of the key's bucket with the same length and bytes, or null.
Item* lookup_cache(Cache* cp, const char* key, int length);
