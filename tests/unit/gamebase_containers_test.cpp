// The containers' structures without the interpreter: the queue's node
// pool and cursors, and the timer list's order.
#include <gtest/gtest.h>

#include <vector>

#include "gamebase/containers/containers.h"

namespace {

std::vector<int> Items(const gb::CQueue<int>& q) {
    std::vector<int> v;
    for (auto* n = q.First(); n; n = n->next) v.push_back(n->item);
    return v;
}

TEST(GameBaseQueue, NodesReturnToThePoolInBlocks) {
    gb::CQueue<int> q;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(q.PushBack(i));
        while (!q.IsEmpty()) q.Unlink(q.First());
    }
    EXPECT_EQ(q.BlockCount(), 2u);  // 30 nodes at most at once: two blocks of 20
    for (int i = 0; i < 41; ++i) q.PushFront(i);
    EXPECT_EQ(q.BlockCount(), 3u);
    EXPECT_EQ(q.CountCalc(), 41u);
}

TEST(GameBaseQueue, CursorsFollowRemovals) {
    gb::CQueue<int> q;
    for (int i = 1; i <= 4; ++i) q.PushBack(i);
    gb::CQueue<int>::Cursor a, b;
    q.CursorAttach(a);
    q.CursorAttach(b);
    b.cur = b.cur->next->next;  // on 3
    q.Unlink(q.First()->next->next);  // 3: b moves to 4
    EXPECT_EQ(b.cur->item, 4);
    EXPECT_EQ(q.LastReturned(b)->item, 2);
    q.Unlink(q.Last());  // 4: b is exhausted and its last returned is the new last
    EXPECT_EQ(b.cur, nullptr);
    EXPECT_EQ(q.LastReturned(b)->item, 2);
    q.CursorDetach(a);
    q.Unlink(q.First());  // a no longer follows
    EXPECT_EQ(a.cur, nullptr);
    EXPECT_EQ(Items(q), (std::vector<int>{2}));
    q.CursorDetach(b);
}

TEST(GameBaseTimers, DueOrderWithTiesInAddOrder) {
    gb::CTimerList list;
    gb::TimerNode n[5];
    const uint32_t delays[] = {30, 10, 20, 10, 0};
    for (int i = 0; i < 5; ++i) list.Add(n[i], delays[i]);
    EXPECT_TRUE(list.IsPending(n[0]));
    std::vector<int> order;
    list.Advance(25);
    while (gb::TimerNode* d = list.PopDue()) order.push_back(static_cast<int>(d - n));
    EXPECT_EQ(order, (std::vector<int>{4, 1, 3, 2}));
    EXPECT_FALSE(list.IsPending(n[1]));
    EXPECT_FALSE(list.Remove(n[1]));
    EXPECT_TRUE(list.Remove(n[0]));
    EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
