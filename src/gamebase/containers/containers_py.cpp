// The queue types of the GameBase module: QueueType and its cursor
// iterator QueueTypeIterType. The structures live in containers.h; this glue holds the object
// references in them. Every removal unlinks first and releases the object
// afterwards, because releasing can run script code that uses the same
// container again.
#include <new>

#include "gamebase/containers/containers.h"
#include "gamebase/gamebase_parts.h"
#include "gamebase/geometry/geometry_args.h"
#include "script/module_builder.h"

namespace script {

namespace {

using Queue = gb::CQueue<PyObject*>;

struct QueueObject {
    PyObject_HEAD
    Queue queue;
};

// owner is a strong reference, so the queue outlives every iterator attached to it. cursor is
// attached to that queue, and removals step it on.
struct QueueIterObject {
    PyObject_HEAD
    PyObject* owner;  // the queue, or null once cleared
    Queue::Cursor cursor;
};

// The types of the running interpreter; the module holds them.
PyTypeObject* gQueueType = nullptr;
// Both types are set by AddGameBaseContainerTypes. Copy and the Iter* methods parse their
// arguments against them with "O!", so they must be set before any call.
PyTypeObject* gQueueIterType = nullptr;

PyObject* Raise(PyObject* kind, const char* message) {
    PyErr_SetString(kind, message);
    return nullptr;
}

PyObject* ListEmpty() { return Raise(PyExc_IndexError, "list are empty"); }

// ---- QueueType

Queue& Q(PyObject* self) { return reinterpret_cast<QueueObject*>(self)->queue; }

// The queue is constructed in place in tp_alloc's zeroed memory, because QueueDealloc destroys it
// explicitly.
PyObject* QueueNew(PyTypeObject* type, PyObject*, PyObject*) {
    PyObject* self = type->tp_alloc(type, 0);
    if (self) new (&Q(self)) Queue();
    return self;
}

// Takes the objects out one at a time, so script code run by a release
// finds the queue consistent.
void QueueFlush(Queue& q) {
    while (!q.IsEmpty()) Py_DECREF(q.Unlink(q.First()));
}

int QueueTraverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    for (Queue::Node* n = Q(self).First(); n; n = n->next) Py_VISIT(n->item);
    return 0;
}

int QueueClear(PyObject* self) {
    QueueFlush(Q(self));
    return 0;
}

// The queue is untracked, flushed and then destroyed. The type reference is saved first and
// dropped last, after tp_free.
void QueueDealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    PyObject_GC_UnTrack(self);
    QueueFlush(Q(self));
    Q(self).~Queue();
    type->tp_free(self);
    Py_DECREF(type);
}

// The caller has already taken a new reference for the queue. On success the queue keeps that
// reference. On failure it is dropped here and MemoryError is returned.
PyObject* QueuePushed(bool ok, PyObject* item) {
    if (ok) Py_RETURN_NONE;
    Py_DECREF(item);
    return PyErr_NoMemory();
}

PyObject* QueueFrontPush(PyObject* self, PyObject* item) {
    return QueuePushed(Q(self).PushFront(Py_NewRef(item)), item);
}

PyObject* QueueBackPush(PyObject* self, PyObject* item) {
    return QueuePushed(Q(self).PushBack(Py_NewRef(item)), item);
}

// A new reference is returned; the queue keeps its own.
PyObject* QueueFrontGet(PyObject* self, PyObject*) {
    return Q(self).IsEmpty() ? ListEmpty() : Py_NewRef(Q(self).First()->item);
}

PyObject* QueueBackGet(PyObject* self, PyObject*) {
    return Q(self).IsEmpty() ? ListEmpty() : Py_NewRef(Q(self).Last()->item);
}

// Unlink hands back the queue's reference to the item, and it passes to the caller unchanged, so
// no extra incref is needed.
PyObject* QueueFrontPop(PyObject* self, PyObject*) {
    return Q(self).IsEmpty() ? ListEmpty() : Q(self).Unlink(Q(self).First());
}

PyObject* QueueBackPop(PyObject* self, PyObject*) {
    return Q(self).IsEmpty() ? ListEmpty() : Q(self).Unlink(Q(self).Last());
}

PyObject* QueueFlushAll(PyObject* self, PyObject*) {
    QueueFlush(Q(self));
    Py_RETURN_NONE;
}

PyObject* QueueIsEmpty(PyObject* self, PyObject*) { return PyBool_FromLong(Q(self).IsEmpty()); }
// IsContain is exactly the negation of IsEmpty.
PyObject* QueueIsContain(PyObject* self, PyObject*) { return PyBool_FromLong(!Q(self).IsEmpty()); }
PyObject* QueueCountCalc(PyObject* self, PyObject*) { return PyLong_FromSize_t(Q(self).CountCalc()); }

// Copying a queue into itself appends its objects once: the walk stops at
// the node that was last when it began.
PyObject* QueueCopy(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    PyObject* other = nullptr;
    // "O!" accepts only QueueType instances, or instances of a subclass.
    if (!ParseArgs(args, n, "O!:Copy", gQueueType, &other)) return nullptr;
    Queue& src = Q(other);
    // end is fixed before anything is pushed, so items appended by this same call are never
    // revisited.
    Queue::Node* end = src.Last();
    for (Queue::Node* p = src.First(); p; p = p->next) {
        // On failure the reference just taken is dropped. Items appended earlier in the call stay
        // in the queue.
        if (!Q(self).PushBack(Py_NewRef(p->item))) {
            Py_DECREF(p->item);
            return PyErr_NoMemory();
        }
        if (p == end) break;
    }
    Py_RETURN_NONE;
}

// Only the first node holding this exact object is removed. The loop returns right after Unlink,
// so the node is not touched again after its removal.
PyObject* QueueFindAndDel(PyObject* self, PyObject* item) {
    for (Queue::Node* p = Q(self).First(); p; p = p->next) {
        if (p->item == item) {
            Py_DECREF(Q(self).Unlink(p));
            Py_RETURN_TRUE;
        }
    }
    Py_RETURN_FALSE;
}

PyObject* QueueFindCheck(PyObject* self, PyObject* item) {
    for (Queue::Node* p = Q(self).First(); p; p = p->next) {
        if (p->item == item) Py_RETURN_TRUE;
    }
    Py_RETURN_FALSE;
}

// The cursor of an iterator argument that belongs to this queue; null with
// ValueError otherwise.
Queue::Cursor* OwnCursor(PyObject* self, PyObject* iter) {
    // An iterator of another queue fails the check, as does one whose owner was cleared to null by
    // the collector.
    auto* it = reinterpret_cast<QueueIterObject*>(iter);
    if (it->owner != self) {
        Raise(PyExc_ValueError, "iter not from this collection");
        return nullptr;
    }
    return &it->cursor;
}

// Two ParseArgs forms are needed because the format takes either the iterator alone or the
// iterator plus an object. Null is returned with an exception set when parsing fails or the
// iterator is foreign.
Queue::Cursor* IterArg(PyObject* self, PyObject* const* args, Py_ssize_t n, ArgFormat format,
                       PyObject** item = nullptr) {
    PyObject* iter = nullptr;
    const int ok = item ? ParseArgs(args, n, format, gQueueIterType, &iter, item)
                        : ParseArgs(args, n, format, gQueueIterType, &iter);
    return ok ? OwnCursor(self, iter) : nullptr;
}

PyObject* IterExhausted() { return Raise(PyExc_ValueError, "iter are exhausted"); }

// An exhausted cursor (cur null) removes nothing and returns None, whereas IterDelAllBefore raises
// for the same case.
PyObject* QueueIterDelAllAfter(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    Queue::Cursor* c = IterArg(self, args, n, "O!:IterDelAllAfter");
    if (!c) return nullptr;
    while (c->cur) Py_DECREF(Q(self).Unlink(c->cur));  // each removal steps the cursor on
    Py_RETURN_NONE;
}

PyObject* QueueIterDelAllBefore(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    Queue::Cursor* c = IterArg(self, args, n, "O!:IterDelAllBefore");
    if (!c) return nullptr;
    if (!c->cur) return IterExhausted();
    // The cursor moves to the previous node before that node is unlinked, so the stepping done by
    // Unlink cannot send it forward. For example, with a b c d and the cursor on c, c and b go,
    // leaving a d with the cursor on a.
    while (c->cur && c->cur->prev) {
        Queue::Node* node = c->cur;
        c->cur = node->prev;
        Py_DECREF(Q(self).Unlink(node));
    }
    Py_RETURN_NONE;
}

PyObject* QueueIterIns(PyObject* self, PyObject* const* args, Py_ssize_t n, bool after) {
    PyObject* item = nullptr;
    // Separate formats make parse errors name the method that was actually called.
    const ArgFormat format = after ? ArgFormat("O!O:IterInsAfter") : ArgFormat("O!O:IterInsBefore");
    Queue::Cursor* c = IterArg(self, args, n, format, &item);
    if (!c) return nullptr;
    Queue& q = Q(self);
    // When LastReturned gives no node, the object goes to the back of the queue.
    Queue::Node* last = q.LastReturned(*c);
    // This is the queue's reference. QueuePushed drops it if the insertion fails.
    Py_INCREF(item);
    const bool ok = !last ? q.PushBack(item) : after ? q.InsertAfter(last, item) : q.InsertBefore(last, item);
    return QueuePushed(ok, item);
}

PyObject* QueueIterInsAfter(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    return QueueIterIns(self, args, n, true);
}

PyObject* QueueIterInsBefore(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    return QueueIterIns(self, args, n, false);
}

// The queue's reference to the removed item passes to the caller, as in FrontPop.
PyObject* QueueIterDelAndNext(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    Queue::Cursor* c = IterArg(self, args, n, "O!:IterDelAndNext");
    if (!c) return nullptr;
    if (!c->cur) return IterExhausted();
    return Q(self).Unlink(c->cur);  // the cursor steps to the following node
}

// The cursor is built and attached, and owner set, before PyObject_GC_Track. The collector must
// never traverse an iterator with an unset owner.
PyObject* QueueIter(PyObject* self) {
    auto* it = PyObject_GC_New(QueueIterObject, gQueueIterType);
    if (!it) return nullptr;
    it->owner = Py_NewRef(self);
    new (&it->cursor) Queue::Cursor();
    Q(self).CursorAttach(it->cursor);
    PyObject_GC_Track(it);
    return reinterpret_cast<PyObject*>(it);
}

// Expands to the function and METH_FASTCALL, two initializers of a PyMethodDef entry.
#define FAST(f) FastFunc(f), METH_FASTCALL
PyMethodDef kQueueMethods[] = {
    {"FrontPush", QueueFrontPush, METH_O, "FrontPush(obj)\nPuts obj before the first item.\n"
     "Arguments:\n"
     "  obj (object): the item added."},
    {"BackPush", QueueBackPush, METH_O, "BackPush(obj)\nPuts obj after the last item.\n"
     "Arguments:\n"
     "  obj (object): the item added."},
    {"FrontGet", QueueFrontGet, METH_NOARGS, "FrontGet() -> obj\nThe first item; IndexError when empty."},
    {"BackGet", QueueBackGet, METH_NOARGS, "BackGet() -> obj\nThe last item; IndexError when empty."},
    {"FrontPop", QueueFrontPop, METH_NOARGS, "FrontPop() -> obj\nRemoves and returns the first item; IndexError when empty."},
    {"BackPop", QueueBackPop, METH_NOARGS, "BackPop() -> obj\nRemoves and returns the last item; IndexError when empty."},
    {"FlushAll", QueueFlushAll, METH_NOARGS, "FlushAll()\nRemoves every item."},
    {"IsEmptyCheck", QueueIsEmpty, METH_NOARGS, "IsEmptyCheck() -> bool\nTrue when the queue holds no item."},
    {"IsEmpty", QueueIsEmpty, METH_NOARGS, "IsEmpty() -> bool\nTrue when the queue holds no item."},
    {"IsContain", QueueIsContain, METH_NOARGS, "IsContain() -> bool\nTrue when the queue holds at least one item."},
    {"CountCalc", QueueCountCalc, METH_NOARGS, "CountCalc() -> int\nNumber of items, counted by walking the queue."},
    {"Copy", FAST(QueueCopy), "Copy(queue)\nAppends every item of queue, in its order (a queue copied into itself doubles).\n"
     "Arguments:\n"
     "  queue (QueueType): the queue whose items are appended."},
    {"FindAndDel", QueueFindAndDel, METH_O,
     "FindAndDel(obj) -> bool\nRemoves the first item that is obj itself (not merely equal); True if one was removed.\n"
     "Arguments:\n"
     "  obj (object): the item removed, compared by identity."},
    {"FindCheck", QueueFindCheck, METH_O, "FindCheck(obj) -> bool\nTrue when obj itself is in the queue.\n"
     "Arguments:\n"
     "  obj (object): the item looked for, compared by identity."},
    {"IterDelAllAfter", FAST(QueueIterDelAllAfter),
     "IterDelAllAfter(iter)\nRemoves the iterator's current item and every item after it; the iterator ends exhausted.\n"
     "Arguments:\n"
     "  iter (QueueTypeIterType): an iterator of this queue."},
    {"IterDelAllBefore", FAST(QueueIterDelAllBefore),
     "IterDelAllBefore(iter)\nRemoves the current item and those before it except the first; the iterator ends on the "
     "first. ValueError for an exhausted iterator.\n"
     "Arguments:\n"
     "  iter (QueueTypeIterType): an iterator of this queue."},
    {"IterInsAfter", FAST(QueueIterInsAfter),
     "IterInsAfter(iter, obj)\nInserts obj after the item the iterator returned last (at the back when none).\n"
     "Arguments:\n"
     "  iter (QueueTypeIterType): an iterator of this queue.\n"
     "  obj (object): the item inserted."},
    {"IterInsBefore", FAST(QueueIterInsBefore),
     "IterInsBefore(iter, obj)\nInserts obj before the item the iterator returned last (at the back when none).\n"
     "Arguments:\n"
     "  iter (QueueTypeIterType): an iterator of this queue.\n"
     "  obj (object): the item inserted."},
    {"IterDelAndNext", FAST(QueueIterDelAndNext),
     "IterDelAndNext(iter) -> obj\nRemoves and returns the iterator's current item; the iterator moves to the next. "
     "ValueError for an exhausted iterator.\n"
     "Arguments:\n"
     "  iter (QueueTypeIterType): an iterator of this queue."},
    {nullptr, nullptr, 0, nullptr},
};

// Every iter(queue) call builds a new, independent cursor through QueueIter.
PyType_Slot kQueueSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(QueueNew)},
    {Py_tp_dealloc, reinterpret_cast<void*>(QueueDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(QueueTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(QueueClear)},
    {Py_tp_iter, reinterpret_cast<void*>(QueueIter)},
    {Py_tp_methods, kQueueMethods},
    {Py_tp_doc, const_cast<char*>("QueueType()\nA double-ended queue of objects; iter() gives a cursor for inserting "
                                  "and deleting in the middle.")},
    {0, nullptr},
};
#undef FAST

PyType_Spec kQueueSpec = {"GameBase.QueueType", sizeof(QueueObject), 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
                          kQueueSlots};

// ---- QueueTypeIterType

QueueIterObject* It(PyObject* self) { return reinterpret_cast<QueueIterObject*>(self); }

// The cursor is detached before owner is dropped, because that drop can free the queue. Py_CLEAR
// nulls owner, so a second call, clear and then dealloc, does nothing.
void IterRelease(QueueIterObject* it) {
    if (!it->owner) return;
    Q(it->owner).CursorDetach(it->cursor);
    Py_CLEAR(it->owner);
}

// Only owner is visited. The items belong to the queue, which visits them itself.
int IterTraverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    Py_VISIT(It(self)->owner);
    return 0;
}

int IterClear(PyObject* self) {
    IterRelease(It(self));
    return 0;
}

void IterDealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    PyObject_GC_UnTrack(self);
    IterRelease(It(self));
    type->tp_free(self);
    Py_DECREF(type);
}

// Returning null with no exception set ends iteration. The cursor always stands on the next item
// to return, so after b is returned from a b c, cur is on c.
PyObject* IterNext(PyObject* self) {
    Queue::Cursor& c = It(self)->cursor;
    if (!It(self)->owner || !c.cur) return nullptr;
    PyObject* item = c.cur->item;
    c.cur = c.cur->next;
    return Py_NewRef(item);
}

PyType_Slot kQueueIterSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(IterDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(IterTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(IterClear)},
    {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(IterNext)},
    {Py_tp_doc, const_cast<char*>("QueueTypeIterType\nA cursor over a QueueType, made by iter(queue); it stays on the "
                                  "next item when the one it stood on is removed.")},
    {0, nullptr},
};

// Py_TPFLAGS_DISALLOW_INSTANTIATION leaves QueueIter as the only way to make one.
PyType_Spec kQueueIterSpec = {"GameBase.QueueTypeIterType", sizeof(QueueIterObject), 0,
                              Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_DISALLOW_INSTANTIATION,
                              kQueueIterSlots};

}  // namespace

// Array2DType and FlagArray (containers_grid_py.cpp), the timer service
// (containers_timer_py.cpp).
bool AddGameBaseGridTypes(PyObject* module);
bool AddGameBaseTimerTypes(PyObject* module);

// The table holds only the terminating sentinel.
const PyMethodDef kGameBaseContainerMethods[] = {{nullptr, nullptr, 0, nullptr}};

// Both queue types are added even if the first fails, and their globals are stored at once. The
// grid types and the timer service are added only when both succeeded, and the timer service only
// after the grid types.
bool AddGameBaseContainerTypes(PyObject* module) {
    gQueueType = reinterpret_cast<PyTypeObject*>(AddType(module, &kQueueSpec));
    gQueueIterType = reinterpret_cast<PyTypeObject*>(AddType(module, &kQueueIterSpec));
    return gQueueType && gQueueIterType && AddGameBaseGridTypes(module) && AddGameBaseTimerTypes(module);
}

}  // namespace script
