// The bit grid and the timer list of the game framework's containers (the
// queue and the slot grid are templates in the header).
#include "gamebase/containers/containers.h"

namespace gb {

// ---- CBitGrid

bool CBitGrid::Reset(uint32_t sizeX, uint32_t sizeY) {
    const uint64_t bits = uint64_t{sizeX} * sizeY;
    std::vector<uint32_t> words;
    try {
        words.assign(static_cast<size_t>((bits + 31) / 32), 0u);
    } catch (const std::exception&) {
        return false;
    }
    words_.swap(words);
    sizeX_ = sizeX;
    sizeY_ = sizeY;
    return true;
}

bool CBitGrid::Set(uint32_t x, uint32_t y, bool value) {
    const uint64_t n = uint64_t{x} + uint64_t{y} * sizeX_;
    uint32_t& word = words_[n / 32];
    const uint32_t mask = 1u << (n % 32);
    const bool old = (word & mask) != 0;
    word = value ? (word | mask) : (word & ~mask);
    return old;
}

void CBitGrid::SetAll(bool value) {
    const uint32_t fill = value ? 0xFFFFFFFFu : 0u;
    for (uint32_t& w : words_) w = fill;
}

// ---- CTimerList

// The walk starts at the back: timers are mostly added with later due
// times than those pending, so the place is usually found at once.
void CTimerList::Add(TimerNode& n, uint32_t delay) {
    n.due = now_ + delay;
    n.list = this;
    TimerNode* after = last_;
    while (after && after->due > n.due) after = after->prev;
    n.prev = after;
    n.next = after ? after->next : first_;
    (n.prev ? n.prev->next : first_) = &n;
    (n.next ? n.next->prev : last_) = &n;
}

TimerNode* CTimerList::PopDue() {
    if (!first_ || first_->due > now_) return nullptr;
    return PopFirst();
}

TimerNode* CTimerList::PopFirst() {
    TimerNode* n = first_;
    if (n) Unlink(*n);
    return n;
}

bool CTimerList::Remove(TimerNode& n) {
    if (n.list != this) return false;
    Unlink(n);
    return true;
}

void CTimerList::Unlink(TimerNode& n) {
    (n.prev ? n.prev->next : first_) = n.next;
    (n.next ? n.next->prev : last_) = n.prev;
    n.next = n.prev = nullptr;
    n.list = nullptr;
}

}  // namespace gb
