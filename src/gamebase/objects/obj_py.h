// The script side of free objects, shared by the object list glue and by
// later GameBase types that carry event slots (worlds, list rendering): the
// object record, the handler-call rules and the fast-call helpers.
#pragma once

#include <cstddef>

#include "gamebase/objects/obj_core.h"
#include "script/py.h"

namespace script {

// GameBase.ObjBaseType: the record sits right after the object header, so
// attributes read and write its fields directly.
struct ObjBaseObject {
    PyObject_HEAD
    gb::ObjCore core;
    PyObject* weakrefs;
};

inline PyObject* ObjSelf(gb::ObjCore& c) {
    return reinterpret_cast<PyObject*>(reinterpret_cast<char*>(&c) - offsetof(ObjBaseObject, core));
}
inline gb::ObjCore& ObjCoreOf(PyObject* o) { return reinterpret_cast<ObjBaseObject*>(o)->core; }

// The current interpreter's object type (null before the module exists).
PyTypeObject* ObjBaseTypeGet();
bool AddObjBaseType(PyObject* module);

// What a page reference names: the page, or null for anything else.
gfx::Page* PageView(PyObject* value);
// What an animation reference names: an animation's frames, an integer
// frame number (one too large for 64 bits counts as anything else), or
// anything else; kNone for null.
gb::AnimRef AnimView(PyObject* value);

// Empties the event slots and sets APage, AInds and DInds to None; the
// released references may run script code.
void ObjRefsClear(gb::ObjCore& o);

// Calls event handlers by the rules every framework object follows: a
// pending error is cleared first, an exception is printed and dropped, a
// handler returning True is removed from its slot, and a one-shot handler
// leaves its slot before the call. A handler that asks the interpreter to
// exit (SystemExit, KeyboardInterrupt) stops all further calls of this batch; Finish raises that request
// again for the caller to return. The argument array must have one writable
// slot before args[0] (args[-1]): the interpreter may borrow it to call
// bound methods without copying the arguments.
class HandlerCalls {
public:
    HandlerCalls() = default;
    HandlerCalls(const HandlerCalls&) = delete;
    HandlerCalls& operator=(const HandlerCalls&) = delete;
    ~HandlerCalls();

    void Call(gb::EvSlot* slots, uint16_t& mask, int slot, PyObject* const* args, size_t nargs);
    void CallOnce(gb::EvSlot* slots, uint16_t& mask, int slot, PyObject* const* args, size_t nargs);
    // A handler whose result is ignored: it stays in its slot whatever it
    // returns (arrival notices of world objects).
    void CallKeep(PyObject* handler, PyObject* const* args, size_t nargs);
    // False with the exit request set when a handler asked to exit.
    bool Finish();

private:
    bool Report();
    PyObject* exitType_ = nullptr;
    PyObject* exitValue_ = nullptr;
    PyObject* exitTrace_ = nullptr;
};

// The objects of a GameBase.ObjListType.
gb::NodeList& ObjListNodes(PyObject* list);

// ObjListType.ListRenderPlain (gamebase/objects/list_render_py.cpp).
PyObject* ObjListRenderPlainPy(PyObject* self, PyObject* const* args, Py_ssize_t nargs);
extern const char kObjListRenderPlainDoc[];

// Stores `handler` (null or None empties) into a slot and keeps the slot
// mask in step; returns the slot's previous reference (or null).
PyObject* EvSlotSwap(gb::EvSlot* slots, uint16_t& mask, int slot, PyObject* handler);

}  // namespace script
