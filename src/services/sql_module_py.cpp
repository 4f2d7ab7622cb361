// The SQLite script module: DBType, an SQL database in a file, and
// StmtType, a running query the script iterates over. Text crosses as UTF-8
// and every value comes back as a str or None.
#include "script/fast_args.h"
#include "script/py.h"

#include <structmember.h>

#include <string>

#include "script/engine_modules.h"
#include "services/sql_db.h"

namespace script {

namespace {

// The Python object behind DBType. DbNew puts a heap SqlDatabase in db once tp_alloc succeeds, and
// DbDealloc deletes it, which closes the file through SqlDatabase's destructor. weakrefs is the
// slot that __weaklistoffset__ names.
struct DbObject {
    PyObject_HEAD
    PyObject* weakrefs;
    svc::SqlDatabase* db;
};

// The Python iterator behind StmtType. owner takes a strong reference to the DBType only after
// DbStmt's Query succeeds, so the DbObject and its connection live at least as long as the
// statement that came from it. A StmtType made by calling the type directly keeps owner null and
// an empty statement.
struct StmtObject {
    PyObject_HEAD
    PyObject* weakrefs;
    PyObject* owner;  // the DBType that compiled the statement, or null
    svc::SqlStatement* stmt;
};

// The StmtType of the running interpreter; the module holds it.
PyTypeObject* gStmtType = nullptr;

// Bytes that are not valid UTF-8 in SQLite's message become replacement characters instead of
// failing the decode. The result is always null, so callers can return it at once. If the decode
// itself fails, its own error stays set in place of the RuntimeError.
PyObject* RaiseRuntime(const std::string& message) {
    PyObject* text = PyUnicode_DecodeUTF8(message.data(), static_cast<Py_ssize_t>(message.size()), "replace");
    if (text) {
        PyErr_SetObject(PyExc_RuntimeError, text);
        Py_DECREF(text);
    }
    return nullptr;
}

// There is no null check. db is set by DbNew and cleared only in DbDealloc, so it is valid for the
// whole life of a DBType.
svc::SqlDatabase& Db(PyObject* self) { return *reinterpret_cast<DbObject*>(self)->db; }

// The database of `self` when it is open; otherwise RuntimeError.
svc::SqlDatabase* OpenDb(PyObject* self) {
    // Stmt, StmtBatch and GetLastRowId go through this guard. Close and IsOpen use Db directly, so
    // both also work on a closed object.
    svc::SqlDatabase& db = Db(self);
    if (db.IsOpen()) return &db;
    PyErr_SetString(PyExc_RuntimeError, "database not open");
    return nullptr;
}

// SQL NULL gives a new reference to None. Text gives a str, with bad bytes replaced. The result is
// null only when the str cannot be made.
PyObject* ValueText(const svc::SqlValue& v) {
    if (!v) Py_RETURN_NONE;
    return PyUnicode_DecodeUTF8(v->data(), static_cast<Py_ssize_t>(v->size()), "replace");
}

// ---- StmtType

PyObject* StmtNew(PyTypeObject* type, PyObject*, PyObject*) {
    // tp_alloc zero-fills the object, so owner and weakrefs start null.
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) return nullptr;
    // A new SqlStatement has no compiled statement, so RowWaiting is false and a StmtType made
    // from script stops iterating at its first next().
    reinterpret_cast<StmtObject*>(self)->stmt = new svc::SqlStatement();
    return self;
}

// The statement is deleted, and so finalized, before owner is dropped. Dropping owner may
// deallocate the DBType and close the connection, so this order finalizes the statement before its
// connection goes. The type reference is dropped last, after tp_free no longer needs type.
void StmtDealloc(PyObject* self) {
    auto* o = reinterpret_cast<StmtObject*>(self);
    PyTypeObject* type = Py_TYPE(self);
    if (o->weakrefs) PyObject_ClearWeakRefs(self);
    delete o->stmt;  // finalizes before the database can go
    o->stmt = nullptr;
    Py_CLEAR(o->owner);
    type->tp_free(self);
    Py_DECREF(type);
}

// Query has already stepped to the first row, so each call hands out the waiting row and then
// steps on. For example, SELECT 1, NULL yields ('1', None), and SELECT 'a' yields 'a'.
PyObject* StmtNext(PyObject* self) {
    auto* o = reinterpret_cast<StmtObject*>(self);
    if (!o->stmt->RowWaiting()) {
        // The end, without an exception, unless reading on failed.
        const std::string err = o->stmt->ErrorTake();
        return err.empty() ? nullptr : RaiseRuntime(err);
    }
    const std::vector<svc::SqlValue> row = o->stmt->Row();
    PyObject* value = nullptr;
    if (row.empty()) {
        value = Py_NewRef(Py_None);
    } else if (row.size() == 1) {
        value = ValueText(row[0]);
    } else {
        value = PyTuple_New(static_cast<Py_ssize_t>(row.size()));
        // The loop stops once Py_CLEAR has set value to null, and the items stored so far are
        // freed with the tuple. PyTuple_SET_ITEM takes over the item's reference.
        for (size_t i = 0; value && i < row.size(); ++i) {
            PyObject* item = ValueText(row[i]);
            if (!item) Py_CLEAR(value);
            else PyTuple_SET_ITEM(value, static_cast<Py_ssize_t>(i), item);
        }
    }
    // When a conversion fails the statement is not advanced, so the same row is still waiting on
    // the next call.
    if (!value) return nullptr;
    // An error while fetching the next row is raised by the next call.
    o->stmt->Next(o->owner ? Db(o->owner).Handle() : nullptr);
    return value;
}

// Weak references are enabled through this member table, because the type is built from a spec.
PyMemberDef kStmtMembers[] = {
    {"__weaklistoffset__", T_PYSSIZET, offsetof(StmtObject, weakrefs), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

// PyObject_SelfIter makes the statement its own iterator, so its rows can be walked only once.
PyType_Slot kStmtSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(StmtNew)},
    {Py_tp_dealloc, reinterpret_cast<void*>(StmtDealloc)},
    {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(StmtNext)},
    {Py_tp_members, kStmtMembers},
    {Py_tp_doc, const_cast<char*>(
        "StmtType()\n"
        "A running query made by DBType.Stmt; iterating yields each row: None for no columns, the value "
        "itself for one column, else a tuple of str and None (SQL NULL) in column order.")},
    {0, nullptr},
};

// The spec does not set Py_TPFLAGS_DISALLOW_INSTANTIATION, so scripts can call StmtType() and get
// an iterator that is already empty.
PyType_Spec kStmtSpec = {"SQLite.StmtType", sizeof(StmtObject), 0, Py_TPFLAGS_DEFAULT, kStmtSlots};

// ---- DBType

PyObject* DbNew(PyTypeObject* type, PyObject*, PyObject*) {
    // This follows the same pattern as StmtNew: the zero-filled object gets its own closed
    // SqlDatabase.
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) return nullptr;
    reinterpret_cast<DbObject*>(self)->db = new svc::SqlDatabase();
    return self;
}

// Without a path the object starts closed. The "b" format accepts a mode from 0 to 255 and raises
// an error outside that range. __init__ may run again on a live object, and Open closes the
// current database first.
int DbInit(PyObject* self, PyObject* args, PyObject* kwargs) {
    const char* path = nullptr;
    unsigned char mode = 0;  // SQLite 3 has no open mode; accepted and unused
    static const char* kwlist[] = {"path", "mode", nullptr};
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|sb:__init__", const_cast<char**>(kwlist), &path, &mode)) {
        return -1;
    }
    if (!path) return 0;
    // Open has already closed any earlier database, so a failed path here leaves the object closed
    // as well as raising ValueError.
    if (!Db(self).Open(path)) {
        PyErr_Format(PyExc_ValueError, "Can't open database : \"%s\"", path);
        return -1;
    }
    return 0;
}

// Each StmtType with an owner holds a reference to this object, so this runs only after those
// statements have been released.
void DbDealloc(PyObject* self) {
    auto* o = reinterpret_cast<DbObject*>(self);
    PyTypeObject* type = Py_TYPE(self);
    if (o->weakrefs) PyObject_ClearWeakRefs(self);
    delete o->db;
    o->db = nullptr;
    type->tp_free(self);
    Py_DECREF(type);
}

// Unlike __init__, a failed open is reported as False rather than an exception.
PyObject* DbOpen(PyObject* self, PyObject* args) {
    const char* path = nullptr;
    unsigned char mode = 0;
    if (!ParseArgs(args, "s|b:Open", &path, &mode)) return nullptr;
    return PyBool_FromLong(Db(self).Open(path));
}

// Statements still being iterated are not touched here. Their next step sees a null handle and
// they stop.
PyObject* DbClose(PyObject* self, PyObject*) {
    Db(self).Close();
    Py_RETURN_NONE;
}

PyObject* DbIsOpen(PyObject* self, PyObject*) { return PyBool_FromLong(Db(self).IsOpen()); }

// "s#" gives the UTF-8 pointer and its length, and the length is passed on in the string_view. The
// StmtType is made before Query so that Query can fill its SqlStatement in place.
PyObject* DbStmt(PyObject* self, PyObject* args) {
    const char* sql = nullptr;
    Py_ssize_t size = 0;
    if (!ParseArgs(args, "s#:Stmt", &sql, &size)) return nullptr;
    svc::SqlDatabase* db = OpenDb(self);
    if (!db) return nullptr;
    PyObject* result = StmtNew(gStmtType, nullptr, nullptr);
    if (!result) return nullptr;
    auto* o = reinterpret_cast<StmtObject*>(result);
    std::string err;
    if (!db->Query(std::string_view(sql, static_cast<size_t>(size)), o->stmt, &err)) {
        // owner is still null here, so releasing the failed StmtType drops no reference to the
        // DBType.
        Py_DECREF(result);
        return RaiseRuntime(err);
    }
    o->owner = Py_NewRef(self);
    return result;
}

// ignore defaults to 1, so by default a failing statement does not stop the batch. "b" limits
// ignore to 0 to 255, and any nonzero value counts as true.
PyObject* DbStmtBatch(PyObject* self, PyObject* args) {
    const char* sql = nullptr;
    Py_ssize_t size = 0;
    unsigned char ignore = 1;
    if (!ParseArgs(args, "s#|b:StmtBatch", &sql, &size, &ignore)) return nullptr;
    svc::SqlDatabase* db = OpenDb(self);
    if (!db) return nullptr;
    std::string err;
    if (!db->Batch(std::string_view(sql, static_cast<size_t>(size)), ignore != 0, &err)) return RaiseRuntime(err);
    Py_RETURN_NONE;
}

// SQLite's 64-bit row id is returned as a Python int.
PyObject* DbGetLastRowId(PyObject* self, PyObject*) {
    svc::SqlDatabase* db = OpenDb(self);
    if (!db) return nullptr;
    return PyLong_FromLongLong(db->LastRowId());
}

// These names and signatures are what scripts call. Open returns a bool, while Stmt, StmtBatch and
// GetLastRowId raise when the database is closed.
PyMethodDef kDbMethods[] = {
    {"Open", DbOpen, METH_VARARGS,
     "Open(path, mode=0) -> bool\nCloses an open database, then opens (creating when missing) the database file "
     "at path; False leaves the object closed.\n"
     "Arguments:\n"
     "  path (str): the database file, a file system path (relative to the working folder), made when "
     "missing.\n"
     "  mode (int): accepted for old scripts and unused (SQLite 3 has no open mode)."},
    {"Close", DbClose, METH_NOARGS, "Close()\nCloses the database if it is open."},
    {"IsOpen", DbIsOpen, METH_NOARGS, "IsOpen() -> bool\nTrue while a database is open."},
    {"Stmt", DbStmt, METH_VARARGS,
     "Stmt(sql) -> StmtType\nCompiles the first statement of sql and runs it up to its first row; "
     "RuntimeError with SQLite's message on failure.\n"
     "Arguments:\n"
     "  sql (str): the SQL text; only its first statement is compiled. Put values the player typed in the "
     "text as SQL literals with quotes doubled, never as raw text."},
    {"StmtBatch", DbStmtBatch, METH_VARARGS,
     "StmtBatch(sql, ignore=True)\nRuns every statement of sql once, in order; unless ignore, the first "
     "failing statement stops the batch with RuntimeError.\n"
     "Arguments:\n"
     "  sql (str): SQL text of one or more statements separated by semicolons.\n"
     "  ignore (int): True (or 1) goes on after a failing statement; False stops there with RuntimeError."},
    {"GetLastRowId", DbGetLastRowId, METH_NOARGS,
     "GetLastRowId() -> int\nThe row id of the last row inserted through this database."},
    {nullptr, nullptr, 0, nullptr},
};

PyMemberDef kDbMembers[] = {
    {"__weaklistoffset__", T_PYSSIZET, offsetof(DbObject, weakrefs), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

// tp_init lets DBType(path) open its file at construction. DBType() with no path only gets the
// closed SqlDatabase that DbNew made.
PyType_Slot kDbSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(DbNew)},
    {Py_tp_init, reinterpret_cast<void*>(DbInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(DbDealloc)},
    {Py_tp_methods, kDbMethods},
    {Py_tp_members, kDbMembers},
    {Py_tp_doc, const_cast<char*>(
        "DBType(path=None, mode=0)\n"
        "An SQL database in a file (SQLite 3); with a path the file is opened, created when missing, "
        "else the object starts closed. Releasing it closes the database.\n"
     "Arguments:\n"
     "  path (str | None): the database file opened at once, as for Open; None starts closed.\n"
     "  mode (int): accepted for old scripts and unused.")},
    {0, nullptr},
};

PyType_Spec kDbSpec = {"SQLite.DBType", sizeof(DbObject), 0, Py_TPFLAGS_DEFAULT, kDbSlots};

// DBType is added before StmtType. gStmtType is recorded only after both are added, so if either
// fails it keeps its previous value.
bool AddSQLiteTypes(PyObject* module) {
    if (!AddType(module, &kDbSpec)) return false;
    PyObject* stmt = AddType(module, &kStmtSpec);
    if (!stmt) return false;
    gStmtType = reinterpret_cast<PyTypeObject*>(stmt);
    return true;
}

}  // namespace

// The module is built once, on the first call. It has no function table; everything it exposes
// comes from the types that AddSQLiteTypes adds.
EngineModule& SQLiteModule() {
    static EngineModule m("SQLite", {{nullptr, AddSQLiteTypes}});
    return m;
}

}  // namespace script
