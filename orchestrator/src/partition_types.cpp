/*
 * Decides which partition types may be created by looking an id up in a fixed list; an id without
 * a row gives an empty optional.
 */
#include "partition_types.h"

#include "orchestrator_api.h"

namespace velmora::maestral {
namespace {

// A type becomes creatable by gaining a row here. Only the two Brenvik rows set a known content,
// the others start as unknown.
constexpr PartitionType types[] = {
    {0x01, "", OM_CONTENT_UNKNOWN},
    {0x04, "", OM_CONTENT_UNKNOWN},
    {0x05, "", OM_CONTENT_UNKNOWN},
    {0x06, "", OM_CONTENT_UNKNOWN},
    {0x07, "", OM_CONTENT_UNKNOWN},
    {0x08, "", OM_CONTENT_UNKNOWN},
    {0x09, "", OM_CONTENT_UNKNOWN},
    {0x0A, "", OM_CONTENT_UNKNOWN},
    {0x0B, "", OM_CONTENT_UNKNOWN},
    {0x0C, "", OM_CONTENT_UNKNOWN},
    {0x0E, "", OM_CONTENT_UNKNOWN},
    {0x0F, "", OM_CONTENT_UNKNOWN},
    {0x12, "", OM_CONTENT_UNKNOWN},
    {0x41, "Linux ", OM_CONTENT_UNKNOWN},
    {0x43, "Linux ", OM_CONTENT_UNKNOWN},
    {0x83, "Linux ", OM_CONTENT_UNKNOWN},
    {0x42, "Linux swap ", OM_CONTENT_UNKNOWN},
    {0x52, "", OM_CONTENT_UNKNOWN},
    {0x56, "", OM_CONTENT_UNKNOWN},
    {0x62, "", OM_CONTENT_UNKNOWN},
    {0x63, "", OM_CONTENT_UNKNOWN},
    {0x65, "", OM_CONTENT_UNKNOWN},
    {0x77, "", OM_CONTENT_UNKNOWN},
    {0x78, "", OM_CONTENT_UNKNOWN},
    {0x79, "", OM_CONTENT_UNKNOWN},
    {0x86, "", OM_CONTENT_UNKNOWN},
    {0x87, "", OM_CONTENT_UNKNOWN},
    {0xA5, "", OM_CONTENT_UNKNOWN},
    {0xA7, "", OM_CONTENT_UNKNOWN},
    {0xB7, "", OM_CONTENT_UNKNOWN},
    {0xB8, "", OM_CONTENT_UNKNOWN},
    {OM_PTYPE_BRENVIK, "Brenvik ", OM_CONTENT_BRENVIK},
    {OM_PTYPE_BRENVIK2, "Brenvik2 ", OM_CONTENT_BRENVIK},
};

} // namespace

// The scan stops at the first match, so a second row with the same id would never be reached. The
// caller gets a copy of the row, whose word still points at a literal that lives as long as the
// program.
std::optional<PartitionType> creatable_type(std::uint8_t id)
{
    for (const auto& type : types)
        if (type.id == id)
            return type;
    return std::nullopt;
}

} // namespace velmora::maestral
