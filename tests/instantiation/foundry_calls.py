"""The instantiation and completion libraries as a Python caller inside a sandbox sees them:
attribute lists built from dictionaries, and the libraries' calls through ctypes.

A dictionary's values become typed pairs by their Python type, or by an explicit (kind, value)
pair where the type alone cannot tell: ("u8", [...]), ("u16", 4), ("u32", ...), ("u64", [...]),
("bool", True), ("bools", [...]), ("lists", [dict, ...]). A str is a string, a list of str a
string array.
"""

import ctypes
import ctypes.util

NV_UNIQUE_NAME = 1

nvpair = ctypes.CDLL("libnvpair.so.3")
chronicle = ctypes.CDLL("libchronicle.so.1")
foundry = ctypes.CDLL("libfoundry.so.1")
coda = ctypes.CDLL("libcoda.so.1")
bootenv = ctypes.CDLL("libbootenv.so.1")

# The logging service takes its level, file and destinations from the environment.
chronicle.ls_init(None)

nvpair.nvlist_alloc.argtypes = [ctypes.POINTER(ctypes.c_void_p), ctypes.c_uint, ctypes.c_int]
nvpair.nvlist_free.argtypes = [ctypes.c_void_p]
nvpair.nvlist_lookup_uint16.argtypes = [ctypes.c_void_p, ctypes.c_char_p,
                                        ctypes.POINTER(ctypes.c_uint16)]

SCALARS = {
    "u8": ("nvlist_add_uint8", ctypes.c_uint8),
    "u16": ("nvlist_add_uint16", ctypes.c_uint16),
    "u32": ("nvlist_add_uint32", ctypes.c_uint32),
    "u64": ("nvlist_add_uint64", ctypes.c_uint64),
    "bool": ("nvlist_add_boolean_value", ctypes.c_int),
}
ARRAYS = {
    "u8": ("nvlist_add_uint8_array", ctypes.c_uint8),
    "u16": ("nvlist_add_uint16_array", ctypes.c_uint16),
    "u32": ("nvlist_add_uint32_array", ctypes.c_uint32),
    "u64": ("nvlist_add_uint64_array", ctypes.c_uint64),
    "bools": ("nvlist_add_boolean_array", ctypes.c_int),
}


def _check(result, key):
    if result != 0:
        raise RuntimeError(f"cannot add {key}: {result}")


def _add(address, key, value):
    handle = ctypes.c_void_p(address)
    name = key.encode()
    if isinstance(value, str):
        _check(nvpair.nvlist_add_string(handle, name, value.encode()), key)
    elif isinstance(value, list) and all(isinstance(v, str) for v in value):
        words = (ctypes.c_char_p * len(value))(*[v.encode() for v in value])
        _check(nvpair.nvlist_add_string_array(handle, name, words, len(value)), key)
    elif isinstance(value, tuple) and value[0] == "lists":
        made = [attributes(entry) for entry in value[1]]
        lists = (ctypes.c_void_p * len(made))(*[m.handle for m in made])
        _check(nvpair.nvlist_add_nvlist_array(handle, name, lists, len(made)), key)
    elif isinstance(value, tuple) and isinstance(value[1], list):
        function, kind = ARRAYS[value[0]]
        values = (kind * len(value[1]))(*value[1])
        _check(getattr(nvpair, function)(handle, name, values, len(value[1])), key)
    elif isinstance(value, tuple):
        function, kind = SCALARS[value[0]]
        _check(getattr(nvpair, function)(handle, name, kind(value[1])), key)
    else:
        raise TypeError(f"{key}: say the kind of {value!r}")


class Attributes:
    def __init__(self, values):
        self.handle = ctypes.c_void_p()
        _check(nvpair.nvlist_alloc(ctypes.byref(self.handle), NV_UNIQUE_NAME, 0), "list")
        for key, value in values.items():
            _add(self.handle.value, key, value)

    def __del__(self):
        nvpair.nvlist_free(self.handle)


def attributes(values):
    return Attributes(values)


PROGRESS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)
KEYS = ("ti_progress_ms_num", "ti_progress_ms_curr", "ti_progress_ms_perc",
        "ti_progress_ms_perc_done")


def create(values, progress=None):
    """ti_create_target; with a list for `progress`, each report is appended to it as a tuple."""
    reports = progress

    def report(handle):
        got = []
        for key in KEYS:
            value = ctypes.c_uint16()
            nvpair.nvlist_lookup_uint16(handle, key.encode(), ctypes.byref(value))
            got.append(value.value)
        reports.append(tuple(got))
        return 0

    callback = PROGRESS(report) if reports is not None else PROGRESS()
    made = attributes(values)
    return foundry.ti_create_target(made.handle, callback)


def release(values):
    made = attributes(values)
    return foundry.ti_release_target(made.handle)


def exists(values):
    foundry.ti_target_exists.restype = ctypes.c_bool
    made = attributes(values)
    return foundry.ti_target_exists(made.handle)


def dry_run():
    foundry.ti_dryrun_mode()


def task(name, *args):
    """A completion task by name, with str and int arguments; answers (result, ict_errno)."""
    function = getattr(coda, name)
    converted = [a.encode() if isinstance(a, str) else a for a in args]
    result = function(*converted)
    return result, ctypes.c_int.in_dll(coda, "ict_errno").value


def be_unmount(name):
    """The host library's be_unmount, as the orchestrator calls it after a copy."""
    made = attributes({"orig_be_name": name})
    return bootenv.be_unmount(made.handle)
