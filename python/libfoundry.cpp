// Targets for installer code written in Python: a dictionary becomes the attribute list that the
// instantiation library creates or releases.
#include <Python.h>

#include "ti_api.h"
#include "velmora/attrs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using velmora::AttrList;

constexpr int module_api_version = 1013;

enum class Kind {
    boolean,
    kept, // a boolean that says what survives: only True or False will do
    uint16,
    uint32,
    string,
    uint8_array,
    uint16_array,
    uint64_array,
    kept_array, // booleans that say what survives
    string_array,
    list_array, // a tuple of dictionaries
};

struct AttrRow {
    std::string_view key;
    Kind kind;
};

// In byte order of the keys, for the binary search.
constexpr std::array attr_table{
    AttrRow{"ti_be_fs_names", Kind::string_array},
    AttrRow{"ti_be_fs_num", Kind::uint16},
    AttrRow{"ti_be_mountpoint", Kind::string},
    AttrRow{"ti_be_name", Kind::string},
    AttrRow{"ti_be_rpool_name", Kind::string},
    AttrRow{"ti_be_shared_fs_names", Kind::string_array},
    AttrRow{"ti_be_shared_fs_num", Kind::uint16},
    AttrRow{"ti_fdisk_disk_name", Kind::string},
    AttrRow{"ti_fdisk_part_active", Kind::uint8_array},
    AttrRow{"ti_fdisk_part_bcyls", Kind::uint64_array},
    AttrRow{"ti_fdisk_part_bheads", Kind::uint64_array},
    AttrRow{"ti_fdisk_part_bsects", Kind::uint64_array},
    AttrRow{"ti_fdisk_part_ecyls", Kind::uint64_array},
    AttrRow{"ti_fdisk_part_eheads", Kind::uint64_array},
    AttrRow{"ti_fdisk_part_esects", Kind::uint64_array},
    AttrRow{"ti_fdisk_part_ids", Kind::uint8_array},
    AttrRow{"ti_fdisk_part_num", Kind::uint16},
    AttrRow{"ti_fdisk_part_numsects", Kind::uint64_array},
    AttrRow{"ti_fdisk_part_preserve", Kind::kept_array},
    AttrRow{"ti_fdisk_part_rsects", Kind::uint64_array},
    AttrRow{"ti_fdisk_wdisk_fl", Kind::boolean},
    AttrRow{"ti_kx_ramdisk_bootarch_name", Kind::string},
    AttrRow{"ti_kx_ramdisk_bytes_per_inode", Kind::uint32},
    AttrRow{"ti_kx_ramdisk_dest", Kind::string},
    AttrRow{"ti_kx_ramdisk_fs_type", Kind::uint16},
    AttrRow{"ti_kx_ramdisk_size", Kind::uint32},
    AttrRow{"ti_kx_ufs_dest", Kind::string},
    AttrRow{"ti_slice_1stsecs", Kind::uint64_array},
    AttrRow{"ti_slice_default_layout", Kind::boolean},
    AttrRow{"ti_slice_disk_name", Kind::string},
    AttrRow{"ti_slice_flags", Kind::uint16_array},
    AttrRow{"ti_slice_num", Kind::uint16},
    AttrRow{"ti_slice_parts", Kind::uint16_array},
    AttrRow{"ti_slice_sizes", Kind::uint64_array},
    AttrRow{"ti_slice_tags", Kind::uint16_array},
    AttrRow{"ti_target_type", Kind::uint32},
    AttrRow{"ti_zfs_fs_names", Kind::string_array},
    AttrRow{"ti_zfs_fs_num", Kind::uint16},
    AttrRow{"ti_zfs_fs_pool_name", Kind::string},
    AttrRow{"ti_zfs_prop_names", Kind::string_array},
    AttrRow{"ti_zfs_prop_values", Kind::string_array},
    AttrRow{"ti_zfs_properties", Kind::list_array},
    AttrRow{"ti_zfs_rpool_device", Kind::string},
    AttrRow{"ti_zfs_rpool_name", Kind::string},
    AttrRow{"ti_zfs_rpool_preserve", Kind::kept},
    AttrRow{"ti_zfs_vol_num", Kind::uint16},
};
static_assert(attr_table.size() == 46);
static_assert(std::ranges::is_sorted(attr_table, {}, &AttrRow::key));

const AttrRow* find_row(std::string_view key)
{
    const auto* row = std::ranges::lower_bound(attr_table, key, {}, &AttrRow::key);
    return row != attr_table.end() && row->key == key ? row : nullptr;
}

// The strict UTF-8 of a string, without a zero byte inside, which would cut the value short.
std::optional<std::string> utf8(PyObject* value)
{
    if (!PyUnicode_Check(value))
        return std::nullopt;
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(value, &size);
    if (!text)
        return std::nullopt;
    std::string encoded{text, static_cast<std::size_t>(size)};
    if (encoded.find('\0') != std::string::npos)
        return std::nullopt;
    return encoded;
}

// The low bits of an integer: the interpreter's conversion, which fails for anything else.
std::optional<unsigned long> masked(PyObject* value)
{
    const unsigned long bits = PyLong_AsUnsignedLongMask(value);
    if (bits == static_cast<unsigned long>(-1) && PyErr_Occurred())
        return std::nullopt;
    return bits;
}

std::optional<std::uint64_t> unsigned64(PyObject* value)
{
    const unsigned long long number = PyLong_AsUnsignedLongLong(value);
    if (number == static_cast<unsigned long long>(-1) && PyErr_Occurred())
        return std::nullopt;
    return number;
}

std::optional<bool> kept(PyObject* value)
{
    if (value != Py_True && value != Py_False)
        return std::nullopt;
    return value == Py_True;
}

// The elements of a non-empty list, each converted; nothing when any one fails.
template <typename Element, typename Convert>
std::optional<std::vector<Element>> elements(PyObject* value, Convert convert)
{
    if (!PyList_Check(value) || PyList_GET_SIZE(value) < 1)
        return std::nullopt;
    std::vector<Element> out;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(value); ++i) {
        const auto converted = convert(PyList_GET_ITEM(value, i));
        if (!converted)
            return std::nullopt;
        out.push_back(static_cast<Element>(*converted));
    }
    return out;
}

bool add_dictionary(AttrList& list, PyObject* dictionary);

std::optional<AttrList> list_of(PyObject* dictionary)
{
    auto list = AttrList::make();
    if (!list || !add_dictionary(*list, dictionary))
        return std::nullopt;
    return list;
}

bool add_lists(AttrList& list, const char* key, PyObject* value)
{
    if (!PyTuple_Check(value) || PyTuple_GET_SIZE(value) < 1)
        return false;
    std::vector<AttrList> made;
    made.reserve(static_cast<std::size_t>(PyTuple_GET_SIZE(value)));
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(value); ++i) {
        auto nested = list_of(PyTuple_GET_ITEM(value, i));
        if (!nested)
            return false;
        made.push_back(std::move(*nested));
    }
    std::vector<nvlist_t*> lists;
    lists.reserve(made.size());
    for (const auto& nested : made)
        lists.push_back(nested.get());
    // The array holds copies, so the lists made here go when `made` does.
    return nvlist_add_nvlist_array(list.get(), key, lists.data(),
                                   static_cast<uint_t>(lists.size())) == 0;
}

bool add_strings(AttrList& list, const char* key, PyObject* value)
{
    const auto strings = elements<std::string>(value, utf8);
    if (!strings)
        return false;
    std::vector<const char*> pointers;
    for (const auto& text : *strings)
        pointers.push_back(text.c_str());
    return list.add_string_array(key, pointers);
}

template <typename Element, typename Convert>
bool add_numbers(AttrList& list, const char* key, PyObject* value, Convert convert,
                 bool (AttrList::*add)(const char*, std::span<const Element>))
{
    const auto numbers = elements<Element>(value, convert);
    return numbers && (list.*add)(key, *numbers);
}

bool add_kept(AttrList& list, const char* key, PyObject* value)
{
    const auto booleans = elements<boolean_t>(value, kept);
    return booleans && list.add_boolean_array(key, *booleans);
}

bool add_value(AttrList& list, const AttrRow& row, PyObject* value)
{
    const std::string key{row.key};
    const char* name = key.c_str();
    switch (row.kind) {
    case Kind::boolean:
        return list.add_boolean(name, value == Py_True);
    case Kind::kept: {
        const auto flag = kept(value);
        return flag && list.add_boolean(name, *flag);
    }
    case Kind::uint16: {
        const auto bits = masked(value);
        return bits && list.add_uint16(name, static_cast<std::uint16_t>(*bits));
    }
    case Kind::uint32: {
        const auto bits = masked(value);
        return bits && list.add_uint32(name, static_cast<std::uint32_t>(*bits));
    }
    case Kind::string: {
        const auto text = utf8(value);
        return text && list.add_string(name, text->c_str());
    }
    case Kind::uint8_array:
        return add_numbers<std::uint8_t>(list, name, value, masked, &AttrList::add_uint8_array);
    case Kind::uint16_array:
        return add_numbers<std::uint16_t>(list, name, value, masked, &AttrList::add_uint16_array);
    case Kind::uint64_array:
        return add_numbers<std::uint64_t>(list, name, value, unsigned64,
                                          &AttrList::add_uint64_array);
    case Kind::kept_array:
        return add_kept(list, name, value);
    case Kind::string_array:
        return add_strings(list, name, value);
    case Kind::list_array:
        return add_lists(list, name, value);
    }
    return false;
}

// Every item of the dictionary, in its order; an unknown key or a value of the wrong kind fails
// the whole list. Only a dictionary will do: anything else would run the implicit target.
bool add_dictionary(AttrList& list, PyObject* dictionary)
{
    if (!PyDict_Check(dictionary))
        return false;
    Py_ssize_t position = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(dictionary, &position, &key, &value)) {
        const auto name = utf8(key);
        const AttrRow* row = name ? find_row(*name) : nullptr;
        if (!row || !add_value(list, *row, value))
            return false;
    }
    return true;
}

// A program that embeds these calls may not have started the interpreter yet.
void ensure_interpreter()
{
    if (Py_IsInitialized())
        return;
    static wchar_t empty[] = L"";
    static wchar_t* empty_argv[] = {empty};
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    PyConfig_SetArgv(&config, 1, empty_argv);
    Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
}

template <typename Call>
PyObject* with_target(PyObject* args, Call call)
{
    ensure_interpreter();
    PyObject* dictionary = nullptr;
    if (!PyArg_ParseTuple(args, "O", &dictionary)) {
        PyErr_Clear();
        return PyLong_FromLong(TI_ERR_BAD_SCRIPT_ARGS);
    }
    auto list = list_of(dictionary);
    if (!list) {
        PyErr_Clear();
        return PyLong_FromLong(TI_ERR_BAD_SCRIPT_ARGS);
    }
    return PyLong_FromLong(call(list->get()));
}

PyObject* create_target(PyObject*, PyObject* args)
{
    return with_target(args, [](nvlist_t* list) { return ti_create_target(list, nullptr); });
}

PyObject* release_target(PyObject*, PyObject* args)
{
    return with_target(args, [](nvlist_t* list) { return ti_release_target(list); });
}

PyMethodDef methods[] = {
    {"ti_create_target", create_target, METH_VARARGS, "Create a target"},
    {"ti_release_target", release_target, METH_VARARGS, "Release a target"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef module = {
    PyModuleDef_HEAD_INIT,
    "libfoundry",
    "Python wrapper for libfoundry",
    -1,
    methods,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

} // namespace

PyMODINIT_FUNC PyInit_libfoundry()
{
    return PyModule_Create2(&module, module_api_version);
}
