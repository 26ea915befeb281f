#include "net/Net_Queue.h"

#include <gtest/gtest.h>

namespace {

RNetMessage Message(uint32_t sender, int32_t id)
{
    return {sender, id, RValue(double(id))};
}

TEST(MessageQueue, ReceiveTakesFirstUnreadOfThePlayer)
{
    CMessageQueue q;
    q.Append(Message(5, 1));
    q.Append(Message(6, 2));
    q.Append(Message(5, 3));
    EXPECT_EQ(q.Count(0), 3);
    EXPECT_EQ(q.Count(5), 2);
    RNetMessage m;
    ASSERT_TRUE(q.Receive(6, m));
    EXPECT_EQ(m.id, 2);
    ASSERT_TRUE(q.Receive(0, m));
    EXPECT_EQ(m.id, 1);
    ASSERT_TRUE(q.Receive(0, m));
    EXPECT_EQ(m.id, 3);
    // Nothing left: the current message stays the last one taken.
    EXPECT_FALSE(q.Receive(0, m));
    EXPECT_EQ(m.id, 3);
    EXPECT_EQ(q.Count(0), 0);
}

// A sender id of 2^31 or more is matched only by 0: a player argument is a
// signed 32-bit number compared with the id read as unsigned.
TEST(MessageQueue, HighSenderIdsMatchOnlyZero)
{
    CMessageQueue q;
    q.Append(Message(0x80000001u, 1));
    RNetMessage m;
    EXPECT_EQ(q.Count(int32_t(0x7FFFFFFF)), 0);
    EXPECT_EQ(q.Count(0), 1);
    EXPECT_TRUE(q.Receive(0, m));
}

TEST(MessageQueue, ClearRemovesThePlayersMessages)
{
    CMessageQueue q;
    for (int i = 0; i < 10; ++i) q.Append(Message(i % 2 ? 7 : 8, i));
    q.Clear(7);
    EXPECT_EQ(q.Held(), 5u);
    EXPECT_EQ(q.Count(7), 0);
    RNetMessage m;
    ASSERT_TRUE(q.Receive(8, m));
    EXPECT_EQ(m.id, 0);
    q.Clear(0);
    EXPECT_EQ(q.Held(), 0u);
}

// With 4000 unread messages a further one is lost; once some are read, the
// queue makes room by dropping the read ones and keeps the order.
TEST(MessageQueue, HoldsAtMost4000)
{
    CMessageQueue q;
    for (int i = 0; i < 4000; ++i) ASSERT_TRUE(q.Append(Message(1, i)));
    EXPECT_FALSE(q.Append(Message(1, 4000)));
    EXPECT_EQ(q.Count(0), 4000);
    RNetMessage m;
    ASSERT_TRUE(q.Receive(0, m));
    ASSERT_TRUE(q.Receive(0, m));
    EXPECT_TRUE(q.Append(Message(1, 4001)));
    EXPECT_EQ(q.Held(), 3999u);
    ASSERT_TRUE(q.Receive(0, m));
    EXPECT_EQ(m.id, 2);
    for (int i = 0; i < 100000; ++i) q.Append(Message(2, i));  // a flood stays bounded
    EXPECT_LE(q.Held(), CMessageQueue::kCapacity);
}

}  // namespace
