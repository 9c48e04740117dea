// The logging service for installer code written in Python: set the debug level, write install-log
// and debug lines.
#include <Python.h>

#include "ls_api.h"
#include "velmora/attrs.h"
#include "velmora/debug.h"

namespace {

constexpr int module_api_version = 1013;

PyObject* answer(bool ok)
{
    return PyLong_FromLong(ok ? 1 : 0);
}

// A call whose arguments do not parse answers its failure value, never an exception.
PyObject* refuse()
{
    PyErr_Clear();
    return answer(false);
}

PyObject* init_log(PyObject*, PyObject* args)
{
    short level = 0;
    if (!PyArg_ParseTuple(args, "h", &level))
        return refuse();
    // The service keeps its level when the list names one it does not know; the caller must
    // hear that its level was not taken.
    if (level < LS_DBGLVL_NONE || level > LS_DBGLVL_INFO)
        return answer(false);
    auto list = velmora::AttrList::make();
    if (!list || !list->add_int16(LS_ATTR_DBG_LVL, level))
        return answer(false);
    return answer(ls_init(list->get()) == 0);
}

PyObject* write_dbg(PyObject*, PyObject* args)
{
    const char* id = nullptr;
    int level = 0;
    const char* text = nullptr;
    if (!PyArg_ParseTuple(args, "sis", &id, &level, &text))
        return refuse();
    // As much of a line as the service writes; a negative level is never written.
    velmora::DebugWriter{id, velmora::DebugWriter::max_bound}.print(level, "%s", text);
    return answer(true);
}

PyObject* write_log(PyObject*, PyObject* args)
{
    const char* id = nullptr;
    const char* text = nullptr;
    if (!PyArg_ParseTuple(args, "ss", &id, &text))
        return refuse();
    velmora::DebugWriter{id, velmora::DebugWriter::max_bound}.log("%s", text);
    return answer(true);
}

PyMethodDef methods[] = {
    {"write_log", write_log, METH_VARARGS, "Write to logfile"},
    {"write_dbg", write_dbg, METH_VARARGS, "Write to debg logfile"},
    {"init_log", init_log, METH_VARARGS, "Initialize logging"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef module = {
    PyModuleDef_HEAD_INIT, "libchronicle", nullptr, -1, methods, nullptr, nullptr, nullptr, nullptr,
};

struct Constant {
    const char* name;
    long value;
};

constexpr Constant constants[] = {
    {"LS_DBGLVL_NONE", LS_DBGLVL_NONE},   {"LS_DBGLVL_EMERG", LS_DBGLVL_EMERG},
    {"LS_DBGLVL_ERR", LS_DBGLVL_ERR},     {"LS_DBGLVL_WARN", LS_DBGLVL_WARN},
    {"LS_DBGLVL_INFO", LS_DBGLVL_INFO},   {"LS_DEST_NONE", LS_DEST_NONE},
    {"LS_DEST_CONSOLE", LS_DEST_CONSOLE}, {"LS_DEST_FILE", LS_DEST_FILE},
};

} // namespace

PyMODINIT_FUNC PyInit_libchronicle()
{
    PyObject* made = PyModule_Create2(&module, module_api_version);
    if (!made)
        return nullptr;
    for (const auto& constant : constants) {
        if (PyModule_AddIntConstant(made, constant.name, constant.value) != 0) {
            Py_DECREF(made);
            return nullptr;
        }
    }
    return made;
}
