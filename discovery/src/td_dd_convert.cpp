// The three tables that carry the host's attributes of a disk, a partition and a slice over
// into this library's keys, and the conversion through one of them.
#include "td_dd.h"

#include "td_api.h"

#include "ls_api.h"

#include <cstdint>
#include <cstring>

namespace velmora::scout {

// Host names on the left are matched exactly, and the null pair at the end is what stops the
// lookup, so it has to stay last. A host attribute that is not listed is left out of the result.
const Conversion ddm_disk_attr_conv_tbl[] = {
    {"blocksize", TD_DISK_ATTR_BLOCK_SIZE},
    {"size", TD_DISK_ATTR_SIZE},
    {"mtype", TD_DISK_ATTR_MTYPE},
    {"status", TD_DISK_ATTR_STATUS},
    {"removable", TD_DISK_ATTR_REMOVABLE},
    {"loaded", TD_DISK_ATTR_LOADED},
    {"vendor_id", TD_DISK_ATTR_VENDOR_ID},
    {"product_id", TD_DISK_ATTR_PRODUCT_ID},
    {"opath", TD_DISK_ATTR_OPATH},
    {"nheads", TD_DISK_ATTR_NHEADS},
    {"nsectors", TD_DISK_ATTR_NSECTORS},
    {"label", TD_DISK_ATTR_VOLNAME},
    {nullptr, nullptr},
};

// The host's "nsectors" is the partition's size here but TD_DISK_ATTR_NSECTORS in the disk table,
// so the caller must pass the table that fits the list.
const Conversion ddm_part_attr_conv_tbl[] = {
    {"bootid", TD_PART_ATTR_BOOTID},       {"ptype", TD_PART_ATTR_TYPE},
    {"part_type", TD_PART_ATTR_PART_TYPE}, {"relsect", TD_PART_ATTR_START},
    {"nsectors", TD_PART_ATTR_SIZE},       {nullptr, nullptr},
};

const Conversion ddm_slice_attr_conv_tbl[] = {
    {"index", TD_SLICE_ATTR_INDEX},    {"devt", TD_SLICE_ATTR_DEVT}, {"start", TD_SLICE_ATTR_START},
    {"size", TD_SLICE_ATTR_SIZE},      {"tag", TD_SLICE_ATTR_TAG},   {"flag", TD_SLICE_ATTR_FLAG},
    {"deviceid", TD_SLICE_ATTR_DEVID}, {nullptr, nullptr},
};

namespace {

// Null means the name is not in the table, which the conversion treats as a pair to skip and not
// as an error.
const char* key_of(const Conversion* table, const char* name)
{
    for (; table->host != nullptr; ++table) {
        if (std::strcmp(table->host, name) == 0)
            return table->ours;
    }
    return nullptr;
}

// Carries one typed value over; `type` names it in the messages.
template <typename T, typename Get, typename Add>
bool carry_value(AttrList& out, nvpair_t* pair, const char* key, const char* type, Get get, Add add)
{
    const char* name = nvpair_name(pair);
    // T has to be the type that the getter writes and the adder takes. For a string it is a
    // pointer to text that still belongs to the host's pair.
    T value{};
    if (get(pair, &value) != 0) {
        tddm.print(LS_DBGLVL_ERR, "ddm_conv_attr_list(): Can't get %s value from %s\n", type, name);
        return false;
    }
    if ((out.*add)(key, value))
        return true;
    tddm.print(LS_DBGLVL_ERR, "ddm_conv_attr_list(): Can't add %s %s to new nvlist\n", type, name);
    return false;
}

// Only four types are carried over. The caller has already found a key, so an unknown type fails
// the conversion only for an attribute that the table lists.
bool convert_pair(AttrList& out, nvpair_t* pair, const char* key)
{
    const char* name = nvpair_name(pair);
    switch (nvpair_type(pair)) {
    // This type has no value to fetch; the presence of the pair is the whole information.
    case DATA_TYPE_BOOLEAN:
        if (out.add_flag(key))
            return true;
        tddm.print(LS_DBGLVL_ERR, "ddm_conv_attr_list(): Can't add boolean %s to new nvlist\n",
                   name);
        return false;
    case DATA_TYPE_UINT32:
        return carry_value<std::uint32_t>(out, pair, key, "uint32", nvpair_value_uint32,
                                          &AttrList::add_uint32);
    case DATA_TYPE_UINT64:
        return carry_value<std::uint64_t>(out, pair, key, "uint64", nvpair_value_uint64,
                                          &AttrList::add_uint64);
    case DATA_TYPE_STRING:
        return carry_value<char*>(out, pair, key, "string", nvpair_value_string,
                                  &AttrList::add_string);
    default:
        tddm.print(LS_DBGLVL_ERR, "ddm_conv_attr_list(): Unknown attr type for %s\n", name);
        return false;
    }
}

} // namespace

// The host's pairs under this library's keys, in the host's order; any pair that cannot be
// carried over fails the whole conversion once the walk is done.
std::optional<AttrList> ddm_conv_attr_list(nvlist_t* host, const Conversion* table)
{
    auto out = AttrList::make();
    if (!out) {
        tddm.print(LS_DBGLVL_ERR, "ddm_conv_attr_list(): Can't alloc new nvlist\n");
        return std::nullopt;
    }
    bool failed = false;
    // Passing null asks for the first pair. An empty host list gives an empty result, not a
    // failure.
    for (nvpair_t* pair = nvlist_next_nvpair(host, nullptr); pair != nullptr;
         pair = nvlist_next_nvpair(host, pair)) {
        const char* key = key_of(table, nvpair_name(pair));
        if (key == nullptr) {
            tddm.print(LS_DBGLVL_INFO, "ddm_conv_attr_list(): %s not in table\n",
                       nvpair_name(pair));
            continue;
        }
        // The conversion stands before the "or", so later pairs are still tried after a failure
        // and each bad one gets its message.
        failed = !convert_pair(*out, pair, key) || failed;
    }
    // One bad pair discards the pairs that did convert, so a caller never gets a partial list.
    if (failed)
        return std::nullopt;
    return out;
}

} // namespace velmora::scout
