// The catalogue's C entry points: each reads what it needs afresh, so that a caller always sees
// the tables and the setting as they are now.
#include "catalogue.h"
#include "records.h"
#include "system_zone.h"
#include "zone_name.h"

#include "host/tzatlas.h"

#include <cstring>

using namespace velmora::tzatlas;

namespace {

// This answer comes before anything is written; the next one means that one of the two writing
// steps failed.
constexpr int zone_refused = 1;
constexpr int not_written = 2;

// Resets the caller's list before anything else can fail, so that an error leaves null there and
// not an old pointer.
template <typename Record>
bool start(Record** list)
{
    if (list == nullptr)
        return false;
    *list = nullptr;
    return true;
}

} // namespace

extern "C" {

int get_tz_continents(tz_continent** list)
{
    if (!start(list))
        return -1;
    const auto tables = read_system_tables();
    return tables ? continent_list(continents_of(*tables), list) : -1;
}

int get_tz_countries(tz_country** list, const tz_continent* continent)
{
    // start comes first so that the list is reset even when the continent is null.
    if (!start(list) || continent == nullptr)
        return -1;
    const auto tables = read_system_tables();
    return tables ? country_list(countries_on(*tables, continent->name), list) : -1;
}

int get_timezones_by_country(tz_timezone** list, const tz_country* country)
{
    if (!start(list) || country == nullptr)
        return -1;
    // Held until the return is done: zones_of yields pointers into these tables, and zone_list
    // reads through them.
    const auto tables = read_system_tables();
    return tables ? zone_list(zones_of(*tables, country->code), list) : -1;
}

char* get_system_tz(const char* root)
{
    const auto zone = recorded_zone(root_of(root));
    // The copy comes from malloc and belongs to the caller. Null stands for no recorded zone as
    // well as for a failed copy.
    return zone ? strdup(zone->c_str()) : nullptr;
}

int set_system_tz(const char* name, const char* root)
{
    // Also refuses a null name, which the string conversions below could not take.
    if (isvalid_tz(name, root, TZ_CHECK_NAME | TZ_CHECK_FILE) != TZ_VALID)
        return zone_refused;
    const auto where = root_of(root);
    // The link is left alone when the init file can't be written.
    if (!record_zone(where, name) || !link_localtime(where, name))
        return not_written;
    return 0;
}

int isvalid_tz(const char* name, const char* root, int flags)
{
    // Flags that ask for neither check are invalid, not a pass. The form is tested even for a file
    // check alone, because the name is about to become part of a path.
    if (name == nullptr || (flags & (TZ_CHECK_NAME | TZ_CHECK_FILE)) == 0 || !well_formed(name))
        return TZ_INVALID;
    if ((flags & TZ_CHECK_FILE) != 0 && !zone_file_exists(root_of(root), name))
        return TZ_INVALID;
    return TZ_VALID;
}
}
