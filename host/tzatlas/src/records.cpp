#include "records.h"

#include <cstdlib>
#include <cstring>
#include <utility>

// Records come from the C allocator: a caller that chains a record of its own to one of ours,
// as the wizard does, releases the whole chain one way.
// NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)

namespace velmora::tzatlas {
namespace {

template <typename Record>
void free_chain(Record* record)
{
    while (record != nullptr) {
        Record* next = record->next;
        std::free(record->id_desc);
        std::free(record->display_desc);
        std::free(record);
        record = next;
    }
}

// A list under construction, released whole unless it is handed out.
template <typename Record>
class Chain {
public:
    Chain() = default;
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    ~Chain() { free_chain(head_); }

    Record* append()
    {
        auto* record = static_cast<Record*>(std::calloc(1, sizeof(Record)));
        if (record == nullptr)
            return nullptr;
        *tail_ = record;
        tail_ = &record->next;
        ++count_;
        return record;
    }

    int hand_out(Record** list)
    {
        *list = std::exchange(head_, nullptr);
        return count_;
    }

private:
    Record* head_ = nullptr;
    Record** tail_ = &head_;
    int count_ = 0;
};

template <std::size_t Size>
void fill(char (&field)[Size], const std::string& text) // NOLINT(modernize-avoid-c-arrays)
{
    const std::size_t length = text.size() < Size ? text.size() : Size - 1;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// Both descriptions of a record; false when memory runs out.
template <typename Record>
bool describe(Record& record, const std::string& text)
{
    record.id_desc = strdup(text.c_str());
    record.display_desc = strdup(text.c_str());
    return record.id_desc != nullptr && record.display_desc != nullptr;
}

tz_coord coord(const Coordinate& c)
{
    return {c.sign, c.degrees, c.minutes, c.seconds};
}

// Builds one record per row; -1 and a null list when memory runs out.
template <typename Record, typename Row, typename Fill>
int build(const std::vector<Row>& rows, Record** list, Fill fill_record)
{
    *list = nullptr;
    Chain<Record> chain;
    for (const auto& row : rows) {
        Record* record = chain.append();
        if (record == nullptr || !fill_record(*record, row))
            return -1;
    }
    return chain.hand_out(list);
}

} // namespace

int continent_list(const std::vector<Continent>& continents, tz_continent** list)
{
    return build(continents, list, [](tz_continent& record, const Continent& continent) {
        fill(record.name, continent.name);
        return describe(record, continent.description);
    });
}

int country_list(const std::vector<Country>& countries, tz_country** list)
{
    return build(countries, list, [](tz_country& record, const Country& country) {
        fill(record.code, country.code);
        return describe(record, country.name);
    });
}

int zone_list(const std::vector<const ZoneRow*>& zones, tz_timezone** list)
{
    return build(zones, list, [](tz_timezone& record, const ZoneRow* zone) {
        fill(record.name, zone->name);
        fill(record.second_name, zone->name);
        record.latitude = coord(zone->latitude);
        record.longitude = coord(zone->longitude);
        return describe(record, zone_description(*zone));
    });
}

} // namespace velmora::tzatlas

extern "C" {

void free_tz_continents(tz_continent* list)
{
    velmora::tzatlas::free_chain(list);
}

void free_tz_countries(tz_country* list)
{
    velmora::tzatlas::free_chain(list);
}

void free_timezones(tz_timezone* list)
{
    velmora::tzatlas::free_chain(list);
}
}

// NOLINTEND(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
