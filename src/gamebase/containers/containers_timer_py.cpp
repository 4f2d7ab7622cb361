// The timer service of the GameBase module: TSrvType calls script
// callables when its script-driven clock passes their due time; each
// pending call is a TSrvItemType held by the service's list.
#include <new>

#include "gamebase/containers/containers.h"
#include "gamebase/gamebase_parts.h"
#include "gamebase/geometry/geometry_args.h"
#include "script/module_builder.h"
#include "script/interpreter.h"

namespace script {

namespace {


struct TSrvObject {
    PyObject_HEAD
    gb::CTimerList list;
};

struct TSrvItemObject {
    PyObject_HEAD
    gb::TimerNode node;
    PyObject* callable;
    PyObject* args;    // tuple or null
    PyObject* kwargs;  // dict or null
};

// The item type of the running interpreter; the module holds it.
PyTypeObject* gItemType = nullptr;

gb::CTimerList& List(PyObject* self) { return reinterpret_cast<TSrvObject*>(self)->list; }
TSrvItemObject* Item(PyObject* self) { return reinterpret_cast<TSrvItemObject*>(self); }

PyObject* ItemOf(gb::TimerNode* node) {
    return reinterpret_cast<PyObject*>(reinterpret_cast<char*>(node) - offsetof(TSrvItemObject, node));
}

// ---- TSrvItemType

int ItemTraverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    Py_VISIT(Item(self)->callable);
    Py_VISIT(Item(self)->args);
    Py_VISIT(Item(self)->kwargs);
    return 0;
}

int ItemClear(PyObject* self) {
    Py_CLEAR(Item(self)->callable);
    Py_CLEAR(Item(self)->args);
    Py_CLEAR(Item(self)->kwargs);
    return 0;
}

void ItemDealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    PyObject_GC_UnTrack(self);
    ItemClear(self);
    type->tp_free(self);
    Py_DECREF(type);
}

PyType_Slot kItemSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(ItemDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(ItemTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(ItemClear)},
    {Py_tp_doc, const_cast<char*>("TSrvItemType\nA pending call of a TSrvType, returned by its Add; pass it to Del "
                                  "to cancel the call.")},
    {0, nullptr},
};

PyType_Spec kItemSpec = {"GameBase.TSrvItemType", sizeof(TSrvItemObject), 0,
                         Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_DISALLOW_INSTANTIATION, kItemSlots};

// ---- TSrvType

PyObject* TSrvNew(PyTypeObject* type, PyObject*, PyObject*) {
    PyObject* self = type->tp_alloc(type, 0);
    if (self) new (&List(self)) gb::CTimerList();
    return self;
}

// Releases the pending items one at a time; a release can run script code
// that adds or deletes items.
void TSrvFlush(gb::CTimerList& list) {
    while (gb::TimerNode* n = list.PopFirst()) Py_DECREF(ItemOf(n));
}

int TSrvTraverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    int r = 0;
    List(self).ForEach([&](gb::TimerNode& n) {
        if (r == 0) r = visit(ItemOf(&n), arg);
    });
    return r;
}

int TSrvClear(PyObject* self) {
    TSrvFlush(List(self));
    return 0;
}

void TSrvDealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    PyObject_GC_UnTrack(self);
    TSrvFlush(List(self));
    List(self).~CTimerList();
    type->tp_free(self);
    Py_DECREF(type);
}

PyObject* TSrvAdd(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    unsigned long delay = 0;
    PyObject *callable = nullptr, *callArgs = nullptr, *callKwargs = nullptr;
    if (!ParseArgs(args, n, "kO|O!O!:Add", &delay, &callable, &PyTuple_Type, &callArgs, &PyDict_Type,
                           &callKwargs)) {
        return nullptr;
    }
    PyObject* item = gItemType->tp_alloc(gItemType, 0);
    if (!item) return nullptr;
    TSrvItemObject* it = Item(item);
    new (&it->node) gb::TimerNode();
    it->callable = Py_NewRef(callable);
    it->args = Py_XNewRef(callArgs);
    it->kwargs = Py_XNewRef(callKwargs);
    List(self).Add(it->node, static_cast<uint32_t>(delay));
    return Py_NewRef(item);  // one reference for the list, one for the caller
}

// Calls one item that has fallen due; an exception is printed and cleared.
// False when the callable asked to exit (the request stays pending).
bool Fire(TSrvItemObject* it) {
    if (!it->callable) return true;  // emptied by the garbage collector
    PyRef callable(Py_NewRef(it->callable));
    PyRef args(Py_XNewRef(it->args));
    PyRef kwargs(Py_XNewRef(it->kwargs));
    PyObject* result = nullptr;
    if (kwargs) {
        // Keywords without an argument tuple call with the keywords alone.
        PyRef empty(args ? nullptr : PyTuple_New(0));
        PyObject* positional = args ? args.get() : empty.get();
        result = positional ? PyObject_Call(callable.get(), positional, kwargs.get()) : nullptr;
    } else if (args) {
        result = PyObject_Call(callable.get(), args.get(), nullptr);
    } else {
        result = PyObject_CallNoArgs(callable.get());
    }
    if (!result) {
        if (ExitRequestPending()) return false;
        ReportScriptError();
        return true;
    }
    PyErr_Clear();
    Py_DECREF(result);
    return true;
}

// Items added by a callback take part at once: one added with delay 0
// fires in the same Cycle.
PyObject* TSrvCycle(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    geo::ULongArg elapsed;
    if (!geo::Parse(args, n, "k:Cycle", elapsed)) return nullptr;
    PyRef keep(Py_NewRef(self));
    gb::CTimerList& list = List(self);
    list.Advance(elapsed.Get());
    while (gb::TimerNode* node = list.PopDue()) {
        PyObject* item = ItemOf(node);  // the list's reference passes here
        const bool fired = Fire(Item(item));
        Py_DECREF(item);
        // An exit request ends the call; items still due fire at the next Cycle.
        if (!fired) return nullptr;
    }
    Py_RETURN_NONE;
}

PyObject* TSrvDel(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    PyObject* item = nullptr;
    if (!ParseArgs(args, n, "O!:Del", gItemType, &item)) return nullptr;
    if (!List(self).Remove(Item(item)->node)) {
        PyErr_SetString(PyExc_ValueError, "item not pending in this service");
        return nullptr;
    }
    Py_DECREF(item);
    Py_RETURN_NONE;
}

PyObject* TSrvFlushAll(PyObject* self, PyObject*) {
    TSrvFlush(List(self));
    Py_RETURN_NONE;
}

PyMethodDef kTSrvMethods[] = {
    {"Add", FastFunc(TSrvAdd), METH_FASTCALL,
     "Add(delay, callable, args=(), kwargs={}) -> TSrvItemType\nCalls callable(*args, **kwargs) once the clock has "
     "advanced by delay ms; items due together fire in the order added.\n"
     "Arguments:\n"
     "  delay (int): how long until the call, milliseconds of this service's clock.\n"
     "  callable (Callable[..., Any]): the function called.\n"
     "  args (tuple[Any, ...]): its positional arguments.\n"
     "  kwargs (dict[str, Any]): its keyword arguments."},
    {"Cycle", FastFunc(TSrvCycle), METH_FASTCALL,
     "Cycle(elapsed)\nAdvances the clock by elapsed ms and fires every item that has fallen due; exceptions are "
     "printed and the rest still fire; SystemExit and KeyboardInterrupt end the call and are raised.\n"
     "Arguments:\n"
     "  elapsed (int): the time that passed, milliseconds."},
    {"Del", FastFunc(TSrvDel), METH_FASTCALL,
     "Del(item)\nCancels a pending item; ValueError when it is not pending in this service.\n"
     "Arguments:\n"
     "  item (TSrvItemType): an item Add returned."},
    {"FlushAll", TSrvFlushAll, METH_NOARGS, "FlushAll()\nCancels every pending item."},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kTSrvSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(TSrvNew)},
    {Py_tp_dealloc, reinterpret_cast<void*>(TSrvDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(TSrvTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(TSrvClear)},
    {Py_tp_methods, kTSrvMethods},
    {Py_tp_doc, const_cast<char*>("TSrvType()\nA timer service: calls script callables when its clock, advanced by "
                                  "Cycle, passes their due time.")},
    {0, nullptr},
};

PyType_Spec kTSrvSpec = {"GameBase.TSrvType", sizeof(TSrvObject), 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
                         kTSrvSlots};

}  // namespace

bool AddGameBaseTimerTypes(PyObject* module) {
    gItemType = reinterpret_cast<PyTypeObject*>(AddType(module, &kItemSpec));
    return gItemType && AddType(module, &kTSrvSpec);
}

}  // namespace script
