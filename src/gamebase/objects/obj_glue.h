// The script glue that free objects and world objects share, written once
// for both: the life cycle of the type (creation, traversal, clear,
// dealloc), the event slots, the state flags and the spring.
//
// Each type describes itself with a kind:
//
//   struct Kind {
//       using Record = ...;              // PyObject_HEAD, `core`, `weakrefs`
//       using Core = ...;                // the record's `core`
//       static constexpr int kEvCount;   // its event slots
//       static constexpr uint32_t kSpring;  // the flag that starts the spring
//       static constexpr const char* kNoArgs;  // "XType() takes no arguments"
//       static constexpr gb::ScriptRef Core::* kRefs[];  // the references it owns
//       static PyTypeObject* TypeGet();  // the base type (null before the module)
//       static void Created(Core&);      // after the core is made
//       static void RefsClear(Core&);    // empties the slots and references
//   };
#pragma once

#include <new>

#include "gamebase/objects/obj_py.h"
#include "script/fast_args.h"

namespace script {

template <class Kind>
struct ObjGlue {
    using Record = typename Kind::Record;
    using Core = typename Kind::Core;

    static Core& O(PyObject* self) { return reinterpret_cast<Record*>(self)->core; }

    // ---- life cycle

    static PyObject* New(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
        if (type == Kind::TypeGet() && (PyTuple_GET_SIZE(args) != 0 || (kwargs && PyDict_GET_SIZE(kwargs) != 0))) {
            PyErr_SetString(PyExc_TypeError, Kind::kNoArgs);
            return nullptr;
        }
        PyObject* self = type->tp_alloc(type, 0);
        if (!self) return nullptr;
        Kind::Created(*new (&O(self)) Core());
        return self;
    }

    static int Traverse(PyObject* self, visitproc visit, void* arg) {
        Core& o = O(self);
        Py_VISIT(Py_TYPE(self));
        for (gb::EvSlot& e : o.ev) Py_VISIT(e.handler);
        for (gb::ScriptRef Core::*f : Kind::kRefs) Py_VISIT(o.*f);
        return 0;
    }

    static int Clear(PyObject* self) {
        Kind::RefsClear(O(self));
        return 0;
    }

    static void Dealloc(PyObject* self) {
        PyTypeObject* type = Py_TYPE(self);
        PyObject_GC_UnTrack(self);
        auto* o = reinterpret_cast<Record*>(self);
        if (o->weakrefs) PyObject_ClearWeakRefs(self);
        Kind::RefsClear(o->core);
        type->tp_free(self);
        Py_DECREF(type);
    }

    // ---- events

    static bool SlotArg(long slot, const char* message) {
        if (slot >= 0 && slot < Kind::kEvCount) return true;
        PyErr_SetString(PyExc_ValueError, message);
        return false;
    }

    static PyObject* EvSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
        long slot = 0;
        PyObject* handler = nullptr;
        float data = 0;
        if (!ParseArgs(args, nargs, "lO|f:EvSet", &slot, &handler, &data)) return nullptr;
        if (!SlotArg(slot, "not valid event id")) return nullptr;
        Core& o = O(self);
        PyObject* old = EvSlotSwap(o.ev, o.evMask, int(slot), handler);
        o.ev[slot].data = data;
        return old ? old : Py_NewRef(Py_None);
    }

    static PyObject* EvGet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
        long slot = 0;
        if (!ParseArgs(args, nargs, "l:EvGet", &slot)) return nullptr;
        if (!SlotArg(slot, "not valid event id")) return nullptr;
        PyObject* h = O(self).ev[slot].handler;
        return Py_NewRef(h ? h : Py_None);
    }

    static PyObject* EvDataGet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
        long slot = 0;
        if (!ParseArgs(args, nargs, "l:EvDataGet", &slot)) return nullptr;
        if (!SlotArg(slot, "ev number are not valid")) return nullptr;
        return PyFloat_FromDouble(O(self).ev[slot].data);
    }

    static PyObject* EvDataSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
        long slot = 0;
        float data = 0;
        if (!ParseArgs(args, nargs, "lf:EvDataSet", &slot, &data)) return nullptr;
        if (!SlotArg(slot, "ev number are not valid")) return nullptr;
        O(self).ev[slot].data = data;
        Py_RETURN_NONE;
    }

    // ---- state flags

    template <uint32_t Bit>
    static PyObject* FlagOn(PyObject* self, PyObject*) {
        O(self).flags |= Bit;
        Py_RETURN_NONE;
    }
    template <uint32_t Bit>
    static PyObject* FlagOff(PyObject* self, PyObject*) {
        O(self).flags &= ~Bit;
        Py_RETURN_NONE;
    }
    template <uint32_t Bit>
    static PyObject* FlagIs(PyObject* self, PyObject*) {
        return PyBool_FromLong(O(self).flags & Bit);
    }
    template <uint32_t Bit>
    static PyObject* FlagIsNot(PyObject* self, PyObject*) {
        return PyBool_FromLong(!(O(self).flags & Bit));
    }

    // Sets or clears a flag from an optional "b" argument; returns the
    // previous state.
    static PyObject* FlagStore(PyObject* self, PyObject* const* args, Py_ssize_t nargs, ArgFormat format,
                               uint32_t bit) {
        unsigned char value = 1;
        if (!ParseArgs(args, nargs, format, &value)) return nullptr;
        Core& o = O(self);
        const bool old = o.flags & bit;
        if (value) o.flags |= bit;
        else o.flags &= ~bit;
        return PyBool_FromLong(old);
    }

    // ---- spring

    static PyObject* StiffSetK(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
        float w = 0, d = 0;
        if (!ParseArgs(args, nargs, "ff:StiffSetK", &w, &d)) return nullptr;
        O(self).spring.w = w;
        O(self).spring.d = d;
        Py_RETURN_NONE;
    }

    static PyObject* StiffSetSp(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
        float vx = 0, vy = 0;
        if (!ParseArgs(args, nargs, "ff:StiffSetSp", &vx, &vy)) return nullptr;
        Core& o = O(self);
        o.spring.vx = vx;
        o.spring.vy = vy;
        o.flags |= Kind::kSpring;
        Py_RETURN_NONE;
    }
};

}  // namespace script
