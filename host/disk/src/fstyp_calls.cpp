// Which file system a device holds, by the signatures each type leaves at a fixed place:
//   ufs   the superblock at 8 KiB, its magic number 0x011954 at byte 1372
//   zfs   a vdev label at the device's start, whose uberblocks from 128 KiB on begin with
//         0x00bab10c, in either byte order
//   hsfs  "CD001" in the primary volume descriptor at 32 KiB + 1
#include "host/fstyp.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

// The descriptor is borrowed: fstyp_fini does not close it, and it must stay open while the handle
// is in use. ident is the storage behind the name that fstyp_ident returns.
struct fstyp_handle {
    int fd = -1;
    std::int64_t offset = 0;
    std::string ident;
};

namespace {

constexpr std::int64_t sector = 512;
constexpr std::uint32_t ufs_magic = 0x011954;
constexpr std::int64_t ufs_superblock_at = 8192;
constexpr std::size_t ufs_magic_at = 1372;
constexpr std::uint64_t uberblock_magic = 0x00bab10cULL;
constexpr std::int64_t uberblocks_at = 128 * 1024;
constexpr std::int64_t uberblock_size = 1024;
constexpr int uberblock_slots = 128;
constexpr std::int64_t volume_descriptor_at = 32768 + 1;

// A failed read is kept apart from a signature that is absent, since fstyp_ident may report the
// two differently.
enum class Seen { yes, no, unreadable };

// Positions are relative to the handle's offset. pread leaves the caller's file position alone,
// and a short read, as at the end of a small image, counts as a failure.
bool read_at(const fstyp_handle& handle, std::int64_t at, void* out, std::size_t size)
{
    const auto got = pread(handle.fd, out, size, static_cast<off_t>(handle.offset + at));
    return got == static_cast<ssize_t>(size);
}

Seen ufs(const fstyp_handle& handle)
{
    std::array<std::uint8_t, 4> magic{};
    // With offset 0 the four bytes are read at 8192 + 1372 = 9564.
    if (!read_at(handle, ufs_superblock_at + ufs_magic_at, magic.data(), magic.size()))
        return Seen::unreadable;
    const std::uint32_t value =
        magic[0] | (magic[1] << 8) | (magic[2] << 16) | (std::uint32_t{magic[3]} << 24);
    return value == ufs_magic ? Seen::yes : Seen::no;
}

// Looks at 128 slots of 1 KiB, from byte 131072 up to 262144, and stops at the first magic number.
// A slot that cannot be read ends the search as unreadable, as the later ones lie further on.
Seen zfs(const fstyp_handle& handle)
{
    for (int slot = 0; slot < uberblock_slots; ++slot) {
        std::uint64_t magic = 0;
        if (!read_at(handle, uberblocks_at + slot * uberblock_size, &magic, sizeof magic))
            return Seen::unreadable;
        if (magic == uberblock_magic || __builtin_bswap64(magic) == uberblock_magic)
            return Seen::yes;
    }
    return Seen::no;
}

Seen hsfs(const fstyp_handle& handle)
{
    std::array<char, 5> id{};
    if (!read_at(handle, volume_descriptor_at, id.data(), id.size()))
        return Seen::unreadable;
    return std::memcmp(id.data(), "CD001", id.size()) == 0 ? Seen::yes : Seen::no;
}

struct Type {
    const char* name;
    Seen (*seen)(const fstyp_handle&);
};

// A new type needs a detector and a row here. The name serves both as the fstype that callers ask
// for and as the answer.
constexpr Type types[] = {{"ufs", ufs}, {"zfs", zfs}, {"hsfs", hsfs}};

} // namespace

extern "C" int fstyp_init(int fd, std::int64_t offset, void* params, fstyp_handle_t* handle)
{
    if (handle == nullptr)
        return FSTYP_ERR_HANDLE;
    *handle = nullptr;
    // The handle is already null at this point, so each later refusal leaves the caller with
    // nothing to free.
    if (params != nullptr)
        return FSTYP_ERR_PARAM;
    // The offset must fall on a sector: 1024 is taken, 1000 is not.
    if (offset < 0 || offset % sector != 0)
        return FSTYP_ERR_OFFSET;
    if (fd < 0)
        return FSTYP_ERR_IO;
    *handle = new fstyp_handle{fd, offset, {}};
    return FSTYP_ERR_OK;
}

extern "C" int fstyp_ident(fstyp_handle_t handle, const char* fstype, const char** ident)
{
    if (handle == nullptr || ident == nullptr)
        return FSTYP_ERR_HANDLE;
    int matches = 0;
    bool known = fstype == nullptr;
    bool unreadable = false;
    // The loop does not stop at a match, because a device can carry the signatures of two types,
    // and that has to be reported as ambiguous.
    for (const auto& type : types) {
        if (fstype != nullptr && std::strcmp(fstype, type.name) != 0)
            continue;
        known = true;
        const auto seen = type.seen(*handle);
        unreadable = unreadable || seen == Seen::unreadable;
        if (seen == Seen::yes) {
            // The returned pointer refers to this string, so it holds until a later match on the
            // same handle or fstyp_fini.
            handle->ident = type.name;
            ++matches;
        }
    }
    if (!known)
        return FSTYP_ERR_NAME;
    if (matches > 1)
        return FSTYP_ERR_MULT_MATCH;
    // Being unreadable matters only when one type was asked for. On a 20000-byte image the hsfs
    // read at 32769 fails: asked for "hsfs" the result is FSTYP_ERR_IO, but when trying all types
    // without a match it is FSTYP_ERR_NO_MATCH.
    if (matches == 0)
        return unreadable && fstype != nullptr ? FSTYP_ERR_IO : FSTYP_ERR_NO_MATCH;
    *ident = handle->ident.c_str();
    return FSTYP_ERR_OK;
}

// The texts are literals and the handle is not used, so this also works after fstyp_init has
// failed, and the result is not freed.
extern "C" const char* fstyp_strerror(fstyp_handle_t /*handle*/, int error)
{
    switch (error) {
    case FSTYP_ERR_OK:
        return "no error";
    case FSTYP_ERR_NO_MATCH:
        return "no matching file system type";
    case FSTYP_ERR_MULT_MATCH:
        return "more than one file system type matched";
    case FSTYP_ERR_HANDLE:
        return "invalid handle";
    case FSTYP_ERR_OFFSET:
        return "invalid offset";
    case FSTYP_ERR_NOMEM:
        return "out of memory";
    case FSTYP_ERR_IO:
        return "the device could not be read";
    case FSTYP_ERR_NAME:
        return "unknown file system type";
    case FSTYP_ERR_PARAM:
        return "parameters are not taken";
    default:
        return "unknown error";
    }
}

extern "C" void fstyp_fini(fstyp_handle_t handle)
{
    delete handle;
}
