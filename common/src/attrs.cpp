/*
 * Gives typed access to a libnvpair list: AttrView reads from a list it is handed, and AttrList
 * makes or copies one and adds to it. Lookups that yield a value go through the two templates,
 * which turn an nvlist error code into an absent optional; the adders turn theirs into false. The
 * string views, spans and nested views handed out point into the list's own memory, so they must
 * not outlive the list or the pair they came from.
 */
#include "velmora/attrs.h"

namespace velmora {
namespace {

// T must be exactly the type that the lookup function writes through its last argument. The lookup
// matches name and type together, so a uint32 holding 5 is absent when read as uint16, not
// converted. A null list is tested first and never reaches libnvpair.
template <typename T, typename Lookup>
std::optional<T> scalar(nvlist_t* list, const char* key, Lookup lookup)
{
    T value{};
    if (list == nullptr || lookup(list, key, &value) != 0)
        return std::nullopt;
    return value;
}

// The span borrows the list's own array: nothing is copied, and the caller has nothing to free. An
// empty array that the lookup accepts comes back as an empty span, which is not the same answer as
// nullopt.
template <typename T, typename Lookup>
std::optional<std::span<const T>> array(nvlist_t* list, const char* key, Lookup lookup)
{
    T* values = nullptr;
    uint_t count = 0;
    if (list == nullptr || lookup(list, key, &values, &count) != 0)
        return std::nullopt;
    return std::span<const T>{values, count};
}

// libnvpair's adders take mutable arrays although they only copy them.
template <typename T>
T* mutable_data(std::span<const T> values)
{
    return const_cast<T*>(values.data()); // NOLINT(cppcoreguidelines-pro-type-const-cast)
}

} // namespace

// Tests the name alone, whatever the type, so it can be true for a key whose typed lookup is
// absent.
bool AttrView::has(const char* key) const
{
    return list_ != nullptr && nvlist_exists(list_, key) != B_FALSE;
}

std::optional<std::string_view> AttrView::string(const char* key) const
{
    const auto value = scalar<char*>(list_, key, nvlist_lookup_string);
    // Null is turned away as well as a missing key, since building a string_view from a null
    // pointer is undefined.
    if (!value || *value == nullptr)
        return std::nullopt;
    return std::string_view{*value};
}

// Reads a pair that stores true or false. A stored false gives an optional that is present and
// holds false, so callers must test presence apart from the value.
std::optional<bool> AttrView::boolean(const char* key) const
{
    const auto value = scalar<boolean_t>(list_, key, nvlist_lookup_boolean_value);
    if (!value)
        return std::nullopt;
    return *value != B_FALSE;
}

// A flag is a pair without a value, whose presence alone means true. Its nvlist type differs from
// that of a boolean value, so a pair added by add_boolean is not found here, even when it holds
// true.
bool AttrView::flag(const char* key) const
{
    return list_ != nullptr && nvlist_lookup_boolean(list_, key) == 0;
}

std::optional<std::uint8_t> AttrView::uint8(const char* key) const
{
    return scalar<std::uint8_t>(list_, key, nvlist_lookup_uint8);
}

std::optional<std::uint16_t> AttrView::uint16(const char* key) const
{
    return scalar<std::uint16_t>(list_, key, nvlist_lookup_uint16);
}

std::optional<std::uint32_t> AttrView::uint32(const char* key) const
{
    return scalar<std::uint32_t>(list_, key, nvlist_lookup_uint32);
}

std::optional<std::uint64_t> AttrView::uint64(const char* key) const
{
    return scalar<std::uint64_t>(list_, key, nvlist_lookup_uint64);
}

std::optional<std::int16_t> AttrView::int16(const char* key) const
{
    return scalar<std::int16_t>(list_, key, nvlist_lookup_int16);
}

std::optional<std::int32_t> AttrView::int32(const char* key) const
{
    return scalar<std::int32_t>(list_, key, nvlist_lookup_int32);
}

std::optional<std::int64_t> AttrView::int64(const char* key) const
{
    return scalar<std::int64_t>(list_, key, nvlist_lookup_int64);
}

// The answer refers to the list embedded in this one and takes no ownership of it.
std::optional<AttrView> AttrView::list(const char* key) const
{
    const auto value = scalar<nvlist_t*>(list_, key, nvlist_lookup_nvlist);
    if (!value)
        return std::nullopt;
    return AttrView{*value};
}

std::optional<std::span<const std::uint8_t>> AttrView::uint8_array(const char* key) const
{
    return array<std::uint8_t>(list_, key, nvlist_lookup_uint8_array);
}

std::optional<std::span<const std::uint16_t>> AttrView::uint16_array(const char* key) const
{
    return array<std::uint16_t>(list_, key, nvlist_lookup_uint16_array);
}

std::optional<std::span<const std::uint32_t>> AttrView::uint32_array(const char* key) const
{
    return array<std::uint32_t>(list_, key, nvlist_lookup_uint32_array);
}

std::optional<std::span<const std::uint64_t>> AttrView::uint64_array(const char* key) const
{
    return array<std::uint64_t>(list_, key, nvlist_lookup_uint64_array);
}

std::optional<std::span<const boolean_t>> AttrView::boolean_array(const char* key) const
{
    return array<boolean_t>(list_, key, nvlist_lookup_boolean_array);
}

// Only the vector belongs to the caller; the characters stay in the list.
std::optional<std::vector<std::string_view>> AttrView::string_array(const char* key) const
{
    const auto values = array<char*>(list_, key, nvlist_lookup_string_array);
    if (!values)
        return std::nullopt;
    std::vector<std::string_view> texts;
    texts.reserve(values->size());
    // A null entry becomes an empty text, so that positions and count still match the stored
    // array.
    for (const char* value : *values)
        texts.emplace_back(value != nullptr ? value : "");
    return texts;
}

std::optional<AttrList> AttrList::make()
{
    nvlist_t* list = nullptr;
    // NV_UNIQUE_NAME makes a later add under the same name replace the earlier pair, whatever its
    // type, so a key has one value at a time.
    if (nvlist_alloc(&list, NV_UNIQUE_NAME, 0) != 0)
        return std::nullopt;
    return AttrList{list};
}

// Nested lists and arrays are duplicated too, so either list can then change or be freed without
// touching the other. A null list gives nullopt, as a failed copy does.
std::optional<AttrList> AttrList::copy_of(nvlist_t* list)
{
    nvlist_t* copy = nullptr;
    if (list == nullptr || nvlist_dup(list, &copy, 0) != 0)
        return std::nullopt;
    return AttrList{copy};
}

bool AttrList::add_string(const char* key, const char* value)
{
    return nvlist_add_string(get(), key, value) == 0;
}

bool AttrList::add_boolean(const char* key, bool value)
{
    return nvlist_add_boolean_value(get(), key, value ? B_TRUE : B_FALSE) == 0;
}

bool AttrList::add_flag(const char* key)
{
    return nvlist_add_boolean(get(), key) == 0;
}

bool AttrList::add_uint8(const char* key, std::uint8_t value)
{
    return nvlist_add_uint8(get(), key, value) == 0;
}

bool AttrList::add_uint16(const char* key, std::uint16_t value)
{
    return nvlist_add_uint16(get(), key, value) == 0;
}

bool AttrList::add_uint32(const char* key, std::uint32_t value)
{
    return nvlist_add_uint32(get(), key, value) == 0;
}

bool AttrList::add_uint64(const char* key, std::uint64_t value)
{
    return nvlist_add_uint64(get(), key, value) == 0;
}

bool AttrList::add_int16(const char* key, std::int16_t value)
{
    return nvlist_add_int16(get(), key, value) == 0;
}

bool AttrList::add_int32(const char* key, std::int32_t value)
{
    return nvlist_add_int32(get(), key, value) == 0;
}

bool AttrList::add_int64(const char* key, std::int64_t value)
{
    return nvlist_add_int64(get(), key, value) == 0;
}

// The list is copied in, so the caller still owns its own and may free it at once.
bool AttrList::add_list(const char* key, nvlist_t* value)
{
    return nvlist_add_nvlist(get(), key, value) == 0;
}

bool AttrList::add_uint8_array(const char* key, std::span<const std::uint8_t> values)
{
    return nvlist_add_uint8_array(get(), key, mutable_data(values), values.size()) == 0;
}

bool AttrList::add_uint16_array(const char* key, std::span<const std::uint16_t> values)
{
    return nvlist_add_uint16_array(get(), key, mutable_data(values), values.size()) == 0;
}

bool AttrList::add_uint32_array(const char* key, std::span<const std::uint32_t> values)
{
    return nvlist_add_uint32_array(get(), key, mutable_data(values), values.size()) == 0;
}

bool AttrList::add_uint64_array(const char* key, std::span<const std::uint64_t> values)
{
    return nvlist_add_uint64_array(get(), key, mutable_data(values), values.size()) == 0;
}

bool AttrList::add_boolean_array(const char* key, std::span<const boolean_t> values)
{
    return nvlist_add_boolean_array(get(), key, mutable_data(values), values.size()) == 0;
}

bool AttrList::add_string_array(const char* key, std::span<const char* const> values)
{
    // mutable_data does not fit here: it would give const char**, while the adder takes char*
    // const*, so the constness to cast away is that of the characters.
    return nvlist_add_string_array(get(), key, const_cast<char* const*>(values.data()), // NOLINT
                                   values.size()) == 0;
}

} // namespace velmora
