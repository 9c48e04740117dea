// The host's time-zone catalogue for installer code written in Python: continents, the countries
// of one continent, the zones of one country, and whether a zone name is valid.
#include <Python.h>

#include "host/tzatlas.h"

#include <clocale>
#include <cstring>
#include <memory>

namespace {

constexpr int module_api_version = 1013;
constexpr int not_a_string = 2;

struct ContinentsDeleter {
    void operator()(tz_continent* list) const { free_tz_continents(list); }
};
struct CountriesDeleter {
    void operator()(tz_country* list) const { free_tz_countries(list); }
};
struct ZonesDeleter {
    void operator()(tz_timezone* list) const { free_timezones(list); }
};
using Continents = std::unique_ptr<tz_continent, ContinentsDeleter>;
using Countries = std::unique_ptr<tz_country, CountriesDeleter>;
using Zones = std::unique_ptr<tz_timezone, ZonesDeleter>;

struct PyDeleter {
    void operator()(PyObject* object) const { Py_XDECREF(object); }
};
using PyRef = std::unique_ptr<PyObject, PyDeleter>;

const char* or_empty(const char* text)
{
    return text ? text : "";
}

bool starts_with(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// One (name, id description, display description) row; false when it could not be added.
bool append(PyObject* rows, const char* name, const char* id_desc, const char* display_desc)
{
    const PyRef row{Py_BuildValue("(sss)", name, or_empty(id_desc), or_empty(display_desc))};
    return row && PyList_Append(rows, row.get()) == 0;
}

// What a row starts with, and what a caller's prefix is matched against.
const char* key_of(const tz_continent& record)
{
    return record.name;
}
const char* key_of(const tz_country& record)
{
    return record.code;
}
const char* key_of(const tz_timezone& record)
{
    return record.name;
}

template <typename Record>
bool append_all(PyObject* rows, const Record* record)
{
    for (; record; record = record->next) {
        if (!append(rows, key_of(*record), record->id_desc, record->display_desc))
            return false;
    }
    return true;
}

template <typename Record>
const Record* first_matching(const Record* record, const char* prefix)
{
    for (; record; record = record->next) {
        if (starts_with(key_of(*record), prefix))
            return record;
    }
    return nullptr;
}

// The rows of one continent: its countries, or one country's zones. False when a row could not
// be added; a catalogue that cannot be read leaves the rows empty.
bool continent_rows(PyObject* rows, const tz_continent& continent, const char* country)
{
    tz_country* listed = nullptr;
    if (get_tz_countries(&listed, &continent) < 0)
        return true;
    const Countries countries{listed};
    if (!country)
        return append_all(rows, countries.get());
    const tz_country* chosen = first_matching(countries.get(), country);
    tz_timezone* zones_listed = nullptr;
    if (!chosen || get_timezones_by_country(&zones_listed, chosen) < 0)
        return true;
    const Zones zones{zones_listed};
    return append_all(rows, zones.get());
}

PyObject* get_tz_info(PyObject*, PyObject* args)
{
    PyRef result{PyList_New(0)};
    PyRef spare{PyList_New(0)};
    if (!result || !spare)
        return PyErr_NoMemory();
    const char* continent = nullptr;
    const char* country = nullptr;
    if (!PyArg_ParseTuple(args, "|zz", &continent, &country)) {
        PyErr_Clear();
        return spare.release();
    }
    // Display descriptions come in the user's language.
    std::setlocale(LC_MESSAGES, "");
    tz_continent* listed = nullptr;
    if (get_tz_continents(&listed) < 0)
        return spare.release();
    const Continents continents{listed};
    bool made = true;
    if (!continent) {
        made = append_all(result.get(), continents.get());
    } else if (const auto* chosen = first_matching(continents.get(), continent)) {
        made = continent_rows(result.get(), *chosen, country);
    }
    if (!made) {
        PyErr_Clear();
        return spare.release();
    }
    return result.release();
}

PyObject* tz_isvalid(PyObject*, PyObject* args)
{
    const char* name = nullptr;
    if (!PyArg_ParseTuple(args, "s", &name)) {
        PyErr_Clear();
        return PyLong_FromLong(not_a_string);
    }
    return PyLong_FromLong(isvalid_tz(name, "/", TZ_CHECK_NAME | TZ_CHECK_FILE));
}

PyMethodDef methods[] = {
    {"get_tz_info", get_tz_info, METH_VARARGS, "Get timezone information from libtzatlas"},
    {"tz_isvalid", tz_isvalid, METH_VARARGS, "Check if timezone is valid per libtzatlas"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef module = {
    PyModuleDef_HEAD_INIT, "libtzatlas", nullptr, -1, methods, nullptr, nullptr, nullptr, nullptr,
};

} // namespace

PyMODINIT_FUNC PyInit_libtzatlas()
{
    return PyModule_Create2(&module, module_api_version);
}
