// The discovery manager: one list of objects per kind, walked with a cursor; attribute lists
// fetched from the disk layer on first use and cached; the searches by disk and by attribute.
#include "td_api.h"
#include "td_lib.h"

#include "host/instzones.h"

#include "velmora/attrs.h"

#include "ls_api.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

using velmora::scout::assertion_failed;
using velmora::scout::tdmg;

// Keeps one process-wide manager with an object list per kind and serves the public discovery
// calls from it. A discovery fills a list with descriptors, the cursor walks it, and attribute
// lists are fetched on first need and cached until rediscovery or release. Callers receive copies,
// singly or in arrays closed by an end mark, and free them themselves. Searches by disk rest on a
// binary search of the disks, which must have their names fetched and be sorted first. Most
// outcomes are also stored in a shared error code read through td_get_errno.
constexpr std::size_t kinds = 4;
constexpr std::size_t rootdir_limit = 1023;
// Closes the arrays handed to callers. It is not null because an array may hold null entries, as
// filtered_search shows. It is only compared, never dereferenced or freed.
nvlist_t* const end_mark = reinterpret_cast<nvlist_t*>(~std::uintptr_t{0}); // NOLINT

// One discovered object. It owns its attribute list but has no destructor, since sorting and
// vector growth copy it freely; whoever drops objects must free the lists first.
struct TdObj {
    std::uint64_t descriptor = 0; // the disk layer's handle; for an instance, its list
    nvlist_t* attrs = nullptr;
    // Kept apart from attrs so that a fetch that gave nothing is remembered: true with a null list
    // means asked without result, and the disk layer is not asked again.
    bool fetched = false;
};

// The state of one kind. The descriptor list and the objects have different lives: rediscovery
// rebuilds the objects, while the descriptors stay until release.
struct ObjList {
    bool discovered = false;
    std::vector<TdObj> objects;
    // Empty means before the first object. Otherwise it is an index into objects, so whatever
    // reorders or clears them must adjust it.
    std::optional<std::size_t> cursor;
    ddm_handle_t* handles = nullptr; // kinds 0 to 2
    // Says that objects are in sort_key order; sort_objs returns at once while it is set, so
    // rebuilding the list must clear it.
    bool sorted = false;
    const char* sort_key = nullptr;
};

// Owns the cached lists, so it cannot be copied; a copy would free them twice.
struct Manager {
    std::array<ObjList, kinds> lists;
    int td_errno = TD_ERR_NONE;
    std::string rootdir;

    Manager()
    {
        lists[TD_OBJ_DISK].sort_key = TD_DISK_ATTR_NAME;
        lists[TD_OBJ_PARTITION].sort_key = TD_PART_ATTR_NAME;
        lists[TD_OBJ_SLICE].sort_key = TD_SLICE_ATTR_NAME;
        lists[TD_OBJ_OS_INSTANCE].sort_key = TD_OS_ATTR_SLICE_NAME;
    }
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;
    // The lists still cached when the process ends go with it.
    ~Manager()
    {
        for (auto& list : lists)
            for (auto& object : list.objects)
                nvlist_free(object.attrs);
    }
};
// Shared by all calls below, none of which takes a lock, so concurrent callers have to serialise
// themselves.
Manager state;

// Kinds arrive from C callers and index the lists array, so every public call taking one checks it
// before use.
bool valid_kind(int kind)
{
    return kind >= TD_OBJ_DISK && static_cast<std::size_t>(kind) < kinds;
}

// Returns the code it stores, so a caller can record and return it in one expression.
int set_errno(int code)
{
    state.td_errno = code;
    return code;
}

// The view points into the object's list and is good only while that list lives. Nothing is
// fetched here, so an object not yet fetched has no name.
std::optional<std::string_view> name_of(const TdObj& object, const char* key)
{
    return velmora::AttrView{object.attrs}.string(key);
}

// An object without a list or a name sorts before one that has them; two such are equal.
bool sorts_before(const TdObj& a, const TdObj& b, const char* key)
{
    const auto x = name_of(a, key);
    const auto y = name_of(b, key);
    if (!x || !y)
        return !x && y;
    return *x < *y;
}

// Sorts by names already cached. The lists must be fetched beforehand, because objects without
// names compare equal and the sorted flag would then block a later, proper sort.
void sort_objs(td_object_type_t kind)
{
    auto& list = state.lists[kind];
    if (list.sorted)
        return;
    // The cursor stays on its object, wherever the sort moves it.
    const auto current =
        list.cursor ? std::optional(list.objects[*list.cursor].descriptor) : std::nullopt;
    // The stable sort keeps objects that compare equal in the order they were found.
    std::stable_sort(list.objects.begin(), list.objects.end(), [&](const TdObj& a, const TdObj& b) {
        return sorts_before(a, b, list.sort_key);
    });
    // The sort moves objects but not the index, so the cursor's object is found again by its
    // descriptor.
    if (current) {
        for (std::size_t at = 0; at < list.objects.size(); ++at) {
            if (list.objects[at].descriptor == *current)
                list.cursor = at;
        }
    }
    list.sorted = true;
}

// Frees the lists but keeps the objects, whose next use fetches afresh.
void release_cached(ObjList& list)
{
    for (auto& object : list.objects) {
        nvlist_free(object.attrs);
        object.attrs = nullptr;
        object.fetched = false;
    }
}

// Returns a kind to its initial state, so that its next discovery asks the disk layer for
// descriptors again. The cached lists are freed before the objects are cleared, since clearing
// alone would leak them.
void free_td_obj_list(td_object_type_t kind)
{
    auto& list = state.lists[kind];
    release_cached(list);
    list.objects.clear();
    list.discovered = false;
    if (list.handles != nullptr)
        ddm_free_handle_list(list.handles);
    list.handles = nullptr;
    list.cursor.reset();
    list.sorted = false;
}

// The descriptor list ends with a zero; a null list counts as empty.
std::size_t handle_count(const ddm_handle_t* handles)
{
    std::size_t count = 0;
    while (handles != nullptr && handles[count] != 0)
        ++count;
    return count;
}

// Anything that is neither disk nor partition gets slices, so this must not be called for
// instances; its callers keep to that.
ddm_handle_t* obtain_handles(td_object_type_t kind)
{
    if (kind == TD_OBJ_DISK)
        return ddm_get_disks();
    return kind == TD_OBJ_PARTITION ? ddm_get_partitions(0) : ddm_get_slices(0);
}

// The kind's descriptor list, obtained once until release.
ddm_handle_t* layer_handles(td_object_type_t kind)
{
    auto& list = state.lists[kind];
    // Until td_discovery_release drops this list, repeated discoveries see the same descriptors,
    // even if devices have been added meanwhile.
    if (list.handles == nullptr)
        list.handles = obtain_handles(kind);
    return list.handles;
}

// Kinds 0 to 2: the objects anew from the descriptor list.
int discover_layer_objects(td_object_type_t kind, int* count)
{
    auto& list = state.lists[kind];
    const auto found = handle_count(layer_handles(kind));
    // A kind without objects keeps no object array, so whatever needs the kind later discovers
    // it again and meets the same code.
    if (found == 0)
        return kind == TD_OBJ_DISK ? TD_ERR_NO_DISK : TD_ERR_END;
    if (kind == TD_OBJ_PARTITION)
        tdmg.print(LS_DBGLVL_INFO, "got partitions\n");
    if (kind == TD_OBJ_SLICE)
        tdmg.print(LS_DBGLVL_INFO, "got slices\n");
    tdmg.print(LS_DBGLVL_INFO, "got disks nfound=%d\n", static_cast<int>(found));
    // Rediscovery throws away the cached attributes, so they are read anew from the disk layer.
    release_cached(list);
    list.objects.clear();
    list.sorted = false;
    list.discovered = true;
    for (std::size_t at = 0; at < found; ++at) {
        tdmg.print(LS_DBGLVL_INFO,
                   kind == TD_OBJ_DISK ? "disks %d nfound=%d\n" : "partitions %d nfound=%d\n",
                   static_cast<int>(at), static_cast<int>(found));
        // Only the descriptor is stored; the attributes wait until something asks for them.
        list.objects.push_back({list.handles[at], nullptr, false});
    }
    if (count != nullptr)
        *count = static_cast<int>(found);
    return TD_ERR_NONE;
}

// The instance search always starts afresh, with the list emptied; the list is sorted unless
// memory ran out.
int discover_instances(int* count)
{
    // Emptying comes first because os_discover appends to the list.
    free_td_obj_list(TD_OBJ_OS_INSTANCE);
    const int result = os_discover();
    auto& list = state.lists[TD_OBJ_OS_INSTANCE];
    // Set even when the search failed, and the count below then covers the instances found up to
    // that point.
    list.discovered = true;
    if (result == TD_ERR_NONE)
        sort_objs(TD_OBJ_OS_INSTANCE);
    if (count != nullptr)
        *count = static_cast<int>(list.objects.size());
    return result;
}

// Returns its code without storing it; the callers record it. The count is zeroed first, so it is
// defined on each failure path.
int discover(td_object_type_t kind, int* count)
{
    if (count != nullptr)
        *count = 0;
    if (!valid_kind(kind))
        return TD_ERR_BAD_OBJECT_TYPE;
    if (kind == TD_OBJ_OS_INSTANCE)
        return discover_instances(count);
    const int result = discover_layer_objects(kind, count);
    // Also reached when nothing was found, so a walk always starts at the first object after a
    // discovery.
    state.lists[kind].cursor.reset();
    return result;
}

// The caller owns the returned list. Instances have no source here, because their lists are
// attached when they are appended.
nvlist_t* fetch(td_object_type_t kind, std::uint64_t descriptor)
{
    switch (kind) {
    case TD_OBJ_DISK:
        return ddm_get_disk_attributes(descriptor);
    case TD_OBJ_PARTITION:
        return ddm_get_partition_attributes(descriptor);
    case TD_OBJ_SLICE:
        return ddm_get_slice_attributes(descriptor);
    default:
        return nullptr;
    }
}

// Runs the disk discovery if it never ran, and fetches every disk's list not yet fetched.
bool disks_discover_all_attrs()
{
    auto& disks = state.lists[TD_OBJ_DISK];
    if (!disks.discovered) {
        const int result = discover(TD_OBJ_DISK, nullptr);
        // Stored so that discover_object_by_disk can tell a failed discovery from a disk that is
        // merely not there.
        set_errno(result);
        if (result != TD_ERR_NONE)
            return false;
    }
    for (auto& disk : disks.objects) {
        // A disk that gave no list is not asked again; it stays among the disks without a name.
        if (!disk.fetched) {
            disk.attrs = fetch(TD_OBJ_DISK, disk.descriptor);
            disk.fetched = true;
        }
    }
    return true;
}

// Binary search of the sorted disks: `compare` answers < 0, 0 or > 0 for the key against a
// disk's name; a disk without a name is smaller than any key.
const TdObj* search_disks(const char* key,
                          const std::function<int(const char*, const char*)>& compare)
{
    if (!disks_discover_all_attrs())
        return nullptr;
    // Must follow the fetch above, as the sort key is a name from the fetched lists.
    sort_objs(TD_OBJ_DISK);
    const auto& disks = state.lists[TD_OBJ_DISK].objects;
    std::size_t low = 0;
    std::size_t high = disks.size();
    while (low < high) {
        const auto middle = low + (high - low) / 2;
        const auto name = name_of(disks[middle], TD_DISK_ATTR_NAME);
        // The order 1 sends the search to the right of a nameless disk, which agrees with
        // sorts_before placing such disks first.
        const int order = name ? compare(key, std::string(*name).c_str()) : 1;
        if (order == 0)
            return &disks[middle];
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return nullptr;
}

// Demands the exact disk name, unlike the slice comparison below.
int compare_disk_objs_search(const char* key, const char* disk)
{
    return std::strcmp(key, disk);
}

// A name that contains the disk's name counts as equal: c0t0d0s3 matches disk c0t0d0. Otherwise
// plain text order steers the search, so c1t0d0s2 against c2t0d0 goes to the lower half.
int compare_disk_slice_search(const char* key, const char* disk)
{
    return std::strstr(key, disk) != nullptr ? 0 : std::strcmp(key, disk);
}

const TdObj* search_disks_for_slices(const char* name)
{
    return search_disks(name, compare_disk_slice_search);
}

const TdObj* disk_random_slice(nvlist_t* slice)
{
    const auto name = velmora::AttrView{slice}.string(TD_SLICE_ATTR_NAME);
    if (!name)
        return nullptr;
    // A terminated copy, needed by the C string functions in the comparison.
    const std::string text(*name);
    if (!disks_discover_all_attrs())
        return nullptr;
    tdmg.print(LS_DBGLVL_INFO, ">>>   slice/part %s NDISKS=%d\n", text.c_str(),
               static_cast<int>(state.lists[TD_OBJ_DISK].objects.size()));
    return search_disks_for_slices(text.c_str());
}

// Gives the caller a copy of its own, so the cached list survives whatever the caller does with
// it. A null list is treated as EINVAL and reported as TD_ERR_BAD_ATTRIBUTES.
nvlist_t* dup_attr_set_errno(nvlist_t* attrs)
{
    nvlist_t* copy = nullptr;
    const int error = attrs == nullptr ? EINVAL : nvlist_dup(attrs, &copy, 0);
    if (error == 0)
        return copy;
    tdmg.print(LS_DBGLVL_ERR, "nvlist_dup failure: errno=%d\n", error);
    set_errno(error == EINVAL ? TD_ERR_BAD_ATTRIBUTES : TD_ERR_NO_MEMORY);
    return nullptr;
}

// The first fetch of the current object's list; false when it gives none.
bool first_fetch(td_object_type_t kind, TdObj& object)
{
    object.attrs = fetch(kind, object.descriptor);
    // Set before the result is examined, so an object without attributes is fetched only once.
    object.fetched = true;
    if (object.attrs == nullptr) {
        if (kind == TD_OBJ_PARTITION)
            tdmg.print(LS_DBGLVL_INFO, "Partition attribute not found\n");
        if (kind == TD_OBJ_SLICE)
            tdmg.print(LS_DBGLVL_INFO, "slice attribute not found\n");
        return false;
    }
    // Slices of drives that the disk layer leaves out (optical drives, the install medium)
    // have no attributes.
    if (kind == TD_OBJ_SLICE && disk_random_slice(object.attrs) == nullptr) {
        // A rejected slice keeps a null list, the same state as a slice for which the disk layer
        // gave none.
        nvlist_free(object.attrs);
        object.attrs = nullptr;
        tdmg.print(LS_DBGLVL_INFO, ">>>slice discovery>>>slice has no disk entry\n");
        return false;
    }
    return true;
}

// Adds one place for the end mark, so an empty vector still yields a valid array. The array takes
// over the lists on success; on null they remain with the caller, who must free them.
nvlist_t** packed_array(const std::vector<nvlist_t*>& lists)
{
    auto* array = new (std::nothrow) nvlist_t*[lists.size() + 1];
    if (array == nullptr)
        return nullptr;
    std::copy(lists.begin(), lists.end(), array);
    array[lists.size()] = end_mark;
    return array;
}

void free_lists(std::vector<nvlist_t*>& lists)
{
    for (auto* list : lists)
        nvlist_free(list);
    lists.clear();
}

nvlist_t** discover_object_by_disk(td_object_type_t kind, const char* disk, int* count)
{
    const auto* found = search_disks(disk, compare_disk_objs_search);
    if (found == nullptr) {
        // A code already stored means disk discovery itself failed and must not be overwritten.
        // Only a clean search without a match becomes TD_ERR_NO_DISK.
        if (state.td_errno == TD_ERR_NONE) {
            tdmg.print(LS_DBGLVL_INFO, "search_disks found no matching disk\n");
            set_errno(TD_ERR_NO_DISK);
        }
        return nullptr;
    }
    auto& list = state.lists[kind];
    // An earlier discovery is reused, which leaves the caller's cursor on that kind where it was.
    if (!list.discovered) {
        const int result = discover(kind, nullptr);
        if (result != TD_ERR_NONE) {
            set_errno(result);
            return nullptr;
        }
    }
    // The letter closes the disk name, so that a longer one does not match: for disk c0t0d1 the
    // pattern c0t0d1s is found in c0t0d1s0 but not in c0t0d10s0.
    const std::string pattern = std::string(disk) + (kind == TD_OBJ_PARTITION ? "p" : "s");
    const char* key = kind == TD_OBJ_PARTITION ? TD_PART_ATTR_NAME : TD_SLICE_ATTR_NAME;
    tdmg.print(LS_DBGLVL_INFO, ">>>  discover partition by diskname=%s\n", disk);
    tdmg.print(LS_DBGLVL_INFO, ">>>   object count=%d\n", static_cast<int>(list.objects.size()));
    std::vector<nvlist_t*> matches;
    for (std::size_t at = 0; at < list.objects.size(); ++at) {
        auto& object = list.objects[at];
        tdmg.print(LS_DBGLVL_INFO, ">>>   obj %d handle=0x%llx\n", static_cast<int>(at),
                   static_cast<unsigned long long>(object.descriptor));
        // The fetched list stays cached in the object, so later searches and td_attributes_get
        // reuse it.
        if (!object.fetched) {
            object.attrs = fetch(kind, object.descriptor);
            object.fetched = true;
        }
        const auto name = name_of(object, key);
        const std::string text = name ? std::string(*name) : std::string();
        tdmg.print(LS_DBGLVL_INFO, " obj=%s search disk=%s\n", text.c_str(), disk);
        tdmg.print(LS_DBGLVL_INFO, ">>>   partition/slice %d %s NDISKS=%d\n", static_cast<int>(at),
                   text.c_str(), static_cast<int>(state.lists[TD_OBJ_DISK].objects.size()));
        if (!name || text.find(pattern) == std::string::npos)
            continue;
        tdmg.print(LS_DBGLVL_INFO, ">>>   partition/slice match %d %s %s \n", static_cast<int>(at),
                   text.c_str(), disk);
        nvlist_t* copy = nullptr;
        // Copies are handed out because the caller frees the array's lists. If one copy fails,
        // those already made are freed and no partial result is returned.
        if (nvlist_dup(object.attrs, &copy, 0) != 0) {
            free_lists(matches);
            set_errno(TD_ERR_NO_MEMORY);
            return nullptr;
        }
        matches.push_back(copy);
    }
    // No match gives null with the count at 0 and the stored code at TD_ERR_NONE, which sets it
    // apart from a failure.
    if (matches.empty())
        return nullptr;
    auto** array = packed_array(matches);
    if (array == nullptr) {
        free_lists(matches);
        set_errno(TD_ERR_NO_MEMORY);
        return nullptr;
    }
    // The end mark is not counted.
    if (count != nullptr)
        *count = static_cast<int>(matches.size());
    return array;
}

using Keep = std::function<bool(nvlist_t*)>;

// Every object of the kind that `keep` takes (every one when it is empty), as copies.
nvlist_t** filtered_search(td_object_type_t kind, const Keep& keep, int* count, int* error)
{
    int found = 0;
    // Built on the public calls, so a search rediscovers the kind, drops its cached lists and
    // moves its cursor. A caller in the middle of a walk over the same kind loses its place.
    const int result = td_discover(kind, &found);
    if (result != TD_ERR_NONE || found == 0) {
        if (count != nullptr)
            *count = found;
        if (error != nullptr)
            *error = result;
        return nullptr;
    }
    tdmg.print(LS_DBGLVL_INFO, " %d found\n", found);
    std::vector<nvlist_t*> kept;
    int code = TD_ERR_NONE;
    for (int at = 0; at < found; ++at) {
        tdmg.print(LS_DBGLVL_INFO, "     %d)\n", at);
        const int next = td_get_next(kind);
        if (next != TD_ERR_NONE) {
            tdmg.print(LS_DBGLVL_ERR,
                       "td_discover_get_attribute_list receives an error while enumerating. "
                       "Object type=%d TD_ERRNO=%d",
                       kind, next);
            code = next;
            break;
        }
        nvlist_t* copy = td_attributes_get(kind);
        // Without a filter even a null copy is kept, so that the array has an entry for each
        // object visited. With a filter, null copies are dropped.
        if (!keep || (copy != nullptr && keep(copy)))
            kept.push_back(copy);
        else
            nvlist_free(copy);
        // An object for which the disk layer gives no list on the first fetch leaves the code at
        // TD_ERR_NONE, so the walk goes on; any other code ends it.
        code = td_get_errno();
        if (code != TD_ERR_NONE)
            break;
    }
    // Reached after an early stop too: the caller gets what was collected so far, and the reason
    // through error.
    auto** array = packed_array(kept);
    if (array == nullptr) {
        free_lists(kept);
        set_errno(TD_ERR_NO_MEMORY);
        return nullptr;
    }
    if (count != nullptr)
        *count = static_cast<int>(kept.size());
    if (error != nullptr)
        *error = code;
    return array;
}

// Keeps allocation failures from crossing into C callers: std::bad_alloc becomes TD_ERR_NO_MEMORY
// in the stored code plus the given fallback result. Other exceptions are not caught.
template <typename Call, typename Result>
Result guarded(Call call, Result on_memory_failure)
{
    try {
        return call();
    } catch (const std::bad_alloc&) {
        set_errno(TD_ERR_NO_MEMORY);
        return on_memory_failure;
    }
}

} // namespace

extern "C" void td_debug_print(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    tdmg.vprint(level, format, arguments);
    va_end(arguments);
}

extern "C" td_errno_t td_discover(td_object_type_t kind, int* count)
{
    set_errno(TD_ERR_NONE);
    // The outcome is stored last, so it replaces whatever codes were set during the discovery.
    return static_cast<td_errno_t>(
        set_errno(guarded([&] { return discover(kind, count); }, int{TD_ERR_NO_MEMORY})));
}

// Discovers nothing itself: a kind not yet discovered has no objects and gives TD_ERR_END.
extern "C" td_errno_t td_get_next(td_object_type_t kind)
{
    set_errno(TD_ERR_NONE);
    if (!valid_kind(kind))
        return static_cast<td_errno_t>(set_errno(TD_ERR_BAD_OBJECT_TYPE));
    auto& list = state.lists[kind];
    const std::size_t next = list.cursor ? *list.cursor + 1 : 0;
    if (next >= list.objects.size()) {
        // Reaching the end rewinds. With three objects, calls give the first, second and third,
        // then TD_ERR_END, and the fifth call gives the first again.
        list.cursor.reset();
        return static_cast<td_errno_t>(set_errno(TD_ERR_END));
    }
    list.cursor = next;
    return TD_ERR_NONE;
}

extern "C" td_errno_t td_reset(td_object_type_t kind)
{
    set_errno(TD_ERR_NONE);
    if (!valid_kind(kind))
        return static_cast<td_errno_t>(set_errno(TD_ERR_BAD_OBJECT_TYPE));
    // Only the cursor goes; objects and cached lists stay.
    state.lists[kind].cursor.reset();
    return TD_ERR_NONE;
}

extern "C" nvlist_t* td_attributes_get(td_object_type_t kind)
{
    set_errno(TD_ERR_NONE);
    if (!valid_kind(kind)) {
        set_errno(TD_ERR_BAD_OBJECT_TYPE);
        return nullptr;
    }
    auto& list = state.lists[kind];
    // The cursor is empty until td_get_next succeeds, and again after a discovery, a reset or the
    // end of the walk.
    if (!list.cursor) {
        set_errno(TD_ERR_END);
        return nullptr;
    }
    return guarded(
        [&]() -> nvlist_t* {
            // The reference stays valid during first_fetch: for a slice that may discover and sort
            // the disks, but this changes another kind's list.
            auto& object = list.objects[*list.cursor];
            if (!object.fetched && !first_fetch(kind, object))
                return nullptr;
            if (kind == TD_OBJ_OS_INSTANCE && object.attrs == nullptr)
                tdmg.print(LS_DBGLVL_INFO, "OS attribute not found\n");
            return dup_attr_set_errno(object.attrs);
        },
        static_cast<nvlist_t*>(nullptr));
}

// The code is shared by all kinds and overwritten by later calls, so it has to be read right after
// the call in question.
extern "C" int td_get_errno(void)
{
    return state.td_errno;
}

extern "C" void td_list_free(nvlist_t* list)
{
    nvlist_free(list);
}

extern "C" void td_attribute_list_free(nvlist_t** lists)
{
    if (lists == nullptr)
        return;
    // Walks to the end mark and not to a null, since entries may be null. Only arrays built by
    // packed_array carry the mark and suit the delete[] below.
    for (nvlist_t** list = lists; *list != end_mark; ++list)
        td_list_free(*list);
    delete[] lists;
}

// Drops the objects, cached lists and descriptors of every kind. Copies already handed out stay
// valid, and the root directory is kept.
extern "C" int td_discovery_release(void)
{
    set_errno(TD_ERR_NONE);
    tdmg.print(LS_DBGLVL_INFO, "td_discovery_release\n");
    for (std::size_t kind = 0; kind < kinds; ++kind)
        free_td_obj_list(static_cast<td_object_type_t>(kind));
    tdmg.print(LS_DBGLVL_INFO, "td_discovery_release ends \n");
    return 0;
}

extern "C" nvlist_t** td_discover_object_by_disk(td_object_type_t kind, const char* disk,
                                                 int* count)
{
    // Cleared first, because discover_object_by_disk judges a missing disk by whether a code has
    // been stored since.
    set_errno(TD_ERR_NONE);
    if (count != nullptr)
        *count = 0;
    if (kind != TD_OBJ_PARTITION && kind != TD_OBJ_SLICE) {
        set_errno(TD_ERR_BAD_OBJECT_TYPE);
        return nullptr;
    }
    if (disk == nullptr) {
        set_errno(TD_ERR_NO_DISK);
        return nullptr;
    }
    return guarded([&] { return discover_object_by_disk(kind, disk, count); },
                   static_cast<nvlist_t**>(nullptr));
}

extern "C" nvlist_t** td_discover_partition_by_disk(const char* disk, int* count)
{
    return td_discover_object_by_disk(TD_OBJ_PARTITION, disk, count);
}

extern "C" nvlist_t** td_discover_slice_by_disk(const char* disk, int* count)
{
    return td_discover_object_by_disk(TD_OBJ_SLICE, disk, count);
}

extern "C" nvlist_t** td_discover_get_attribute_list(const char* name, const char* value,
                                                     td_object_type_t kind, int* count, int* error)
{
    // A null name asks for every object of the kind and needs no value; a name without a value
    // stops the process.
    if (name != nullptr && value == nullptr)
        assertion_failed("attribute_value != NULL");
    set_errno(TD_ERR_NONE);
    Keep keep;
    if (name != nullptr) {
        const std::string key(name);
        const std::string wanted(value);
        keep = [key, wanted](nvlist_t* list) {
            // An object that lacks the attribute, or holds it as something other than a string,
            // compares unequal and is left out.
            return velmora::AttrView{list}.string(key.c_str()) == std::string_view(wanted);
        };
    }
    return guarded([&] { return filtered_search(kind, keep, count, error); },
                   static_cast<nvlist_t**>(nullptr));
}

extern "C" nvlist_t** td_discover_disk_by_vendor(const char* vendor, int* count)
{
    return td_discover_get_attribute_list(TD_DISK_ATTR_VENDOR_ID, vendor, TD_OBJ_DISK, count,
                                          nullptr);
}

extern "C" nvlist_t** td_discover_disk_by_ctype(const char* ctype, int* count)
{
    return td_discover_get_attribute_list(TD_DISK_ATTR_CTYPE, ctype, TD_OBJ_DISK, count, nullptr);
}

extern "C" nvlist_t** td_discover_disk_by_btype(const char* btype, int* count)
{
    return td_discover_get_attribute_list(TD_DISK_ATTR_BTYPE, btype, TD_OBJ_DISK, count, nullptr);
}

// The size is an integer attribute: the value, read as a decimal number of blocks, is compared
// with it as a number, since a text comparison could never match.
extern "C" nvlist_t** td_discover_disk_by_size(const char* size, int* count)
{
    if (size == nullptr)
        assertion_failed("attribute_value != NULL");
    std::uint64_t blocks = 0;
    const std::string_view text(size);
    const auto [stop, failure] = std::from_chars(text.data(), text.data() + text.size(), blocks);
    // The whole text has to be a number: 2048 qualifies, while 2048k stops at the k and does not.
    // The filter then rejects every disk, and the search ends with an empty array rather than an
    // error.
    const bool number = failure == std::errc{} && stop == text.data() + text.size();
    set_errno(TD_ERR_NONE);
    const Keep keep = [number, blocks](nvlist_t* list) {
        return number && velmora::AttrView{list}.uint64(TD_DISK_ATTR_SIZE) == blocks;
    };
    return guarded([&] { return filtered_search(TD_OBJ_DISK, keep, count, nullptr); },
                   static_cast<nvlist_t**>(nullptr));
}

// Answers 1 when the name contains the name of a known disk, so the slice itself need not exist.
// May trigger the disk discovery.
extern "C" int td_is_slice(const char* name)
{
    if (name == nullptr)
        return 0;
    return guarded([&] { return search_disks_for_slices(name) != nullptr ? 1 : 0; }, 0);
}

extern "C" void td_set_rootdir(const char* path)
{
    if (path == nullptr)
        return;
    // A path that is too long is only logged, and the previous root stays in force.
    if (std::strlen(path) > rootdir_limit) {
        tdmg.print(LS_DBGLVL_ERR, "td_set_rootdir: the path is longer than %d characters\n",
                   static_cast<int>(rootdir_limit));
        return;
    }
    std::string root(path);
    z_canoninplace(root.data());
    // The path is rewritten in place and may have become shorter, so the string is cut at its new
    // terminator.
    root.resize(std::strlen(root.c_str()));
    // A root of "/" is stored as empty, so td_get_rootdir returns empty text for it just as when
    // no root was set.
    state.rootdir = root == "/" ? std::string() : root;
}

// The pointer belongs to the manager and may become invalid with the next td_set_rootdir.
extern "C" const char* td_get_rootdir(void)
{
    return state.rootdir.c_str();
}

// Gives its result only as the return value; the code behind td_get_errno is not updated. Type 0
// is the iSCSI static target, and its device name is added to the caller's own list.
extern "C" td_errno_t td_target_search(nvlist_t* attrs)
{
    const auto type = velmora::AttrView{attrs}.uint32("ti_target_type");
    if (!type) {
        tdmg.print(LS_DBGLVL_ERR, "TD target search type missing from attribute list.\n");
        return TD_ERR_BAD_OBJECT_TYPE;
    }
    if (*type == 0)
        return static_cast<td_errno_t>(iscsi_static_config(attrs));
    tdmg.print(LS_DBGLVL_ERR, "Unknown TD target type\n");
    return TD_ERR_BAD_OBJECT_TYPE;
}

// The list remains the manager's: callers must not free it, and it is gone after
// td_discovery_release.
extern "C" ddm_handle_t* td_slice_handles(void)
{
    return layer_handles(TD_OBJ_SLICE);
}

extern "C" int td_slice_has_disk(nvlist_t* slice)
{
    return guarded([&] { return disk_random_slice(slice) != nullptr ? 1 : 0; }, 0);
}

extern "C" int add_td_discovered_obj(td_object_type_t kind, nvlist_t* attrs)
{
    if (!valid_kind(kind))
        return TD_ERR_BAD_OBJECT_TYPE;
    try {
        auto& list = state.lists[kind];
        // The list's address serves as the descriptor, which lets sort_objs recognise the cursor's
        // object. Being marked as fetched, the object never goes to the disk layer, and from here
        // on the manager frees the list.
        list.objects.push_back({reinterpret_cast<std::uintptr_t>(attrs), attrs, true});
        list.discovered = true;
    } catch (const std::bad_alloc&) {
        tdmg.print(LS_DBGLVL_ERR, "nvlist td_obj allocation failure\n");
        return TD_ERR_NO_MEMORY;
    }
    tdmg.print(LS_DBGLVL_INFO, "added to td_obj list!!!\n");
    return TD_ERR_NONE;
}
