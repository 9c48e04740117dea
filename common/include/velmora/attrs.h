// Attribute lists: an owning name-value list and a typed view of one.
#pragma once

#include "velmora/nvpair.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace velmora {

struct AttrListDeleter {
    void operator()(nvlist_t* list) const { nvlist_free(list); }
};

// Reads a list that somebody else owns. Every lookup answers "absent" for a missing key and for
// a key of another type alike, which is how every caller of these lists treats both.
class AttrView {
public:
    explicit AttrView(nvlist_t* list) : list_{list} {}

    nvlist_t* get() const { return list_; }
    bool has(const char* key) const;

    std::optional<std::string_view> string(const char* key) const;
    // A boolean_value pair.
    std::optional<bool> boolean(const char* key) const;
    // A plain boolean pair, which carries no value: its presence is the flag.
    bool flag(const char* key) const;
    std::optional<std::uint8_t> uint8(const char* key) const;
    std::optional<std::uint16_t> uint16(const char* key) const;
    std::optional<std::uint32_t> uint32(const char* key) const;
    std::optional<std::uint64_t> uint64(const char* key) const;
    std::optional<std::int16_t> int16(const char* key) const;
    std::optional<std::int32_t> int32(const char* key) const;
    std::optional<std::int64_t> int64(const char* key) const;
    std::optional<AttrView> list(const char* key) const;

    std::optional<std::span<const std::uint8_t>> uint8_array(const char* key) const;
    std::optional<std::span<const std::uint16_t>> uint16_array(const char* key) const;
    std::optional<std::span<const std::uint32_t>> uint32_array(const char* key) const;
    std::optional<std::span<const std::uint64_t>> uint64_array(const char* key) const;
    std::optional<std::span<const boolean_t>> boolean_array(const char* key) const;
    std::optional<std::vector<std::string_view>> string_array(const char* key) const;

private:
    nvlist_t* list_;
};

// Owns a list with unique names. Every add reports whether it was made; a failed add leaves
// the list as it was.
class AttrList {
public:
    // An empty list, or nothing when memory runs out.
    static std::optional<AttrList> make();
    // A copy of somebody else's list, or nothing when memory runs out.
    static std::optional<AttrList> copy_of(nvlist_t* list);
    // Takes over a list that was handed to us.
    explicit AttrList(nvlist_t* list) : list_{list} {}

    nvlist_t* get() const { return list_.get(); }
    // Hands the list to a caller who frees it with nvlist_free.
    nvlist_t* release() { return list_.release(); }
    AttrView view() const { return AttrView{list_.get()}; }

    bool add_string(const char* key, const char* value);
    bool add_boolean(const char* key, bool value);
    bool add_flag(const char* key);
    bool add_uint8(const char* key, std::uint8_t value);
    bool add_uint16(const char* key, std::uint16_t value);
    bool add_uint32(const char* key, std::uint32_t value);
    bool add_uint64(const char* key, std::uint64_t value);
    bool add_int16(const char* key, std::int16_t value);
    bool add_int32(const char* key, std::int32_t value);
    bool add_int64(const char* key, std::int64_t value);
    bool add_list(const char* key, nvlist_t* value);
    bool add_uint8_array(const char* key, std::span<const std::uint8_t> values);
    bool add_uint16_array(const char* key, std::span<const std::uint16_t> values);
    bool add_uint32_array(const char* key, std::span<const std::uint32_t> values);
    bool add_uint64_array(const char* key, std::span<const std::uint64_t> values);
    bool add_boolean_array(const char* key, std::span<const boolean_t> values);
    bool add_string_array(const char* key, std::span<const char* const> values);

private:
    std::unique_ptr<nvlist_t, AttrListDeleter> list_;
};

} // namespace velmora
