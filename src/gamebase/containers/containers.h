// The game framework's general containers, without interpreter types: a
// double-ended queue with cursors that survive removals, a two-dimensional
// grid of slots, a two-dimensional bit grid, and the timer list ordered by
// due time. The script glue (containers_py.cpp) stores object references
// in them and does the reference counting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <vector>

namespace gb {

// ---- queue

// A doubly linked list whose nodes come from a pool owned by the queue:
// blocks of kBlock nodes, threaded onto a free list, released only with
// the queue. Cursors registered with the queue stand on a node (or on none
// when exhausted); a removed node moves every cursor on it to the node that
// followed, so a cursor never refers to a node outside the list.
template <class T>
class CQueue {
public:
    static constexpr size_t kBlock = 20;

    struct Node {
        T item{};
        Node* next = nullptr;
        Node* prev = nullptr;
    };

    struct Cursor {
        Node* cur = nullptr;
        Cursor* nextCursor = nullptr;
        Cursor* prevCursor = nullptr;
    };

    CQueue() = default;
    CQueue(const CQueue&) = delete;
    CQueue& operator=(const CQueue&) = delete;

    Node* First() const { return first_; }
    Node* Last() const { return last_; }
    bool IsEmpty() const { return first_ == nullptr; }
    size_t CountCalc() const {
        size_t n = 0;
        for (Node* p = first_; p; p = p->next) ++n;
        return n;
    }
    size_t BlockCount() const { return blocks_.size(); }

    // The insertions give false when no node could be allocated.
    bool PushFront(T item) { return Link(item, nullptr, first_); }
    bool PushBack(T item) { return Link(item, last_, nullptr); }
    bool InsertAfter(Node* at, T item) { return Link(item, at, at->next); }
    bool InsertBefore(Node* at, T item) { return Link(item, at->prev, at); }

    // Takes `node` out of the list and returns its item; the node goes back
    // to the pool and cursors on it move to the following node.
    T Unlink(Node* node) {
        for (Cursor* c = cursors_; c; c = c->nextCursor) {
            if (c->cur == node) c->cur = node->next;
        }
        (node->prev ? node->prev->next : first_) = node->next;
        (node->next ? node->next->prev : last_) = node->prev;
        T item = node->item;
        node->item = T{};
        node->prev = nullptr;
        node->next = free_;
        free_ = node;
        return item;
    }

    void CursorAttach(Cursor& c) {
        c.cur = first_;
        c.prevCursor = nullptr;
        c.nextCursor = cursors_;
        if (cursors_) cursors_->prevCursor = &c;
        cursors_ = &c;
    }

    void CursorDetach(Cursor& c) {
        (c.prevCursor ? c.prevCursor->nextCursor : cursors_) = c.nextCursor;
        if (c.nextCursor) c.nextCursor->prevCursor = c.prevCursor;
        c.cur = nullptr;
        c.nextCursor = c.prevCursor = nullptr;
    }

    // The node before the cursor's: the item it returned last (the last
    // node when the cursor is exhausted, none on a fresh cursor).
    Node* LastReturned(const Cursor& c) const { return c.cur ? c.cur->prev : last_; }

private:
    bool Link(T item, Node* prev, Node* next) {
        if (!free_ && !Grow()) return false;
        Node* n = free_;
        free_ = n->next;
        n->item = item;
        n->prev = prev;
        n->next = next;
        (prev ? prev->next : first_) = n;
        (next ? next->prev : last_) = n;
        return true;
    }

    bool Grow() {
        std::unique_ptr<Node[]> block(new (std::nothrow) Node[kBlock]);
        if (!block) return false;
        try {
            blocks_.push_back(std::move(block));
        } catch (const std::bad_alloc&) {
            return false;
        }
        Node* b = blocks_.back().get();
        for (size_t i = 0; i < kBlock; ++i) {
            b[i].next = free_;
            free_ = &b[i];
        }
        return true;
    }

    Node* first_ = nullptr;
    Node* last_ = nullptr;
    Node* free_ = nullptr;
    Cursor* cursors_ = nullptr;
    std::vector<std::unique_ptr<Node[]>> blocks_;
};

// ---- two-dimensional slots

// A row-major grid: slot (x, y) at x + y * sizeX.
template <class T>
class CGrid {
public:
    uint32_t SizeX() const { return sizeX_; }
    uint32_t SizeY() const { return sizeY_; }
    bool InRange(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < sizeX_ && y < sizeY_; }
    T& At(uint32_t x, uint32_t y) { return slots_[size_t{x} + size_t{y} * sizeX_]; }
    std::vector<T>& Slots() { return slots_; }

    // Replaces the storage with sizeX * sizeY slots holding `fill`, handing
    // the old slots back in `old`. False (nothing changed) when the slots
    // cannot be allocated.
    bool Reset(uint32_t sizeX, uint32_t sizeY, T fill, std::vector<T>& old) {
        std::vector<T> slots;
        try {
            slots.assign(size_t{sizeX} * sizeY, fill);
        } catch (const std::exception&) {
            return false;
        }
        old.swap(slots_);
        slots_.swap(slots);
        sizeX_ = sizeX;
        sizeY_ = sizeY;
        return true;
    }

private:
    uint32_t sizeX_ = 0, sizeY_ = 0;
    std::vector<T> slots_;
};

// ---- two-dimensional bits

// X * Y bits packed into 32-bit words: bit (x, y) is bit n = x + y * X,
// in word n / 32 at bit n % 32.
class CBitGrid {
public:
    // False (nothing changed) when the words cannot be allocated.
    bool Reset(uint32_t sizeX, uint32_t sizeY);
    bool InRange(uint64_t x, uint64_t y) const { return x < sizeX_ && y < sizeY_; }
    bool Get(uint32_t x, uint32_t y) const {
        const uint64_t n = uint64_t{x} + uint64_t{y} * sizeX_;
        return (words_[n / 32] >> (n % 32)) & 1u;
    }
    // Sets or clears the bit; returns its previous state.
    bool Set(uint32_t x, uint32_t y, bool value);
    void SetAll(bool value);

private:
    uint32_t sizeX_ = 0, sizeY_ = 0;
    std::vector<uint32_t> words_;
};

// ---- timers

// An entry of a timer list; the owner of the entry embeds it.
struct TimerNode {
    TimerNode* next = nullptr;
    TimerNode* prev = nullptr;
    uint64_t due = 0;
    const void* list = nullptr;  // the list it is pending in, or null
};

// Pending timer entries in ascending due time; entries due at the same
// time keep the order in which they were added. The clock counts in 64
// bits, so delays up to 2^32 - 1 keep their order across any length of
// play instead of wrapping.
class CTimerList {
public:
    CTimerList() = default;
    CTimerList(const CTimerList&) = delete;
    CTimerList& operator=(const CTimerList&) = delete;

    uint64_t Now() const { return now_; }
    bool IsEmpty() const { return first_ == nullptr; }
    bool IsPending(const TimerNode& n) const { return n.list == this; }

    // Enters `n` (not pending anywhere) due at now + delay, after every
    // entry due at or before that time.
    void Add(TimerNode& n, uint32_t delay);
    void Advance(uint32_t elapsed) { now_ += elapsed; }
    // Unlinks and returns the first entry when it has fallen due, else null.
    TimerNode* PopDue();
    // Unlinks and returns the first entry, due or not; null when empty.
    TimerNode* PopFirst();
    // Unlinks `n` if it is pending in this list; false otherwise.
    bool Remove(TimerNode& n);

    template <class F>
    void ForEach(F&& f) const {
        for (TimerNode* p = first_; p; p = p->next) f(*p);
    }

private:
    void Unlink(TimerNode& n);

    uint64_t now_ = 0;
    TimerNode* first_ = nullptr;
    TimerNode* last_ = nullptr;
};

}  // namespace gb
