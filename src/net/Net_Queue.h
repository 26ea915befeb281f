#pragma once

#include <cstdint>
#include <vector>

#include "script/Code_Value.h"

struct RNetMessage {
    uint32_t sender = 0;
    int32_t id = 0;
    RValue value;
};

// Incoming messages in arrival order, each with a read flag, at most
// kCapacity held; a `player` of 0 matches every sender.
class CMessageQueue {
  public:
    static constexpr size_t kCapacity = 4000;

    // False when the queue is full of unread messages and this one is lost.
    bool Append(RNetMessage message);
    // Takes the first unread message from `player` into `out`.
    bool Receive(int32_t player, RNetMessage& out);
    int32_t Count(int32_t player) const;
    // Marks every message from `player` read and removes the read ones.
    void Clear(int32_t player);
    size_t Held() const { return m_messages.size(); }

  private:
    struct REntry {
        RNetMessage message;
        bool read = false;
    };
    static bool Matches(int32_t player, uint32_t sender) { return player == 0 || uint32_t(player) == sender; }
    void Compact();

    std::vector<REntry> m_messages;
    size_t m_firstUnread = 0;
};
