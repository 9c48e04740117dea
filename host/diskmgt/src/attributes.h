// The attribute lists of each kind of object, and the name of each.
#pragma once

#include "objects.h"

#include "velmora/attrs.h"

namespace velmora::diskmgt {

// Nothing, with the error number, when the object has gone or memory ran out.
std::optional<AttrList> attributes_of(const Object& object, int& error);
std::optional<std::string> name_of(const Object& object, int& error);

// The drive's device id: the name of its descriptor.
std::string device_id(const Drive& drive);

} // namespace velmora::diskmgt
