/*
 * Keeps received messages in a vector with a read flag on each entry. m_firstUnread skips the read
 * prefix, so Receive and Count start scanning where unread messages begin. Read entries stay in
 * place until the queue fills or Clear runs, and then Compact erases them.
 */
#include "net/Net_Queue.h"

#include <algorithm>

// A negative player argument never equals an id of 2^31 or more read as
// unsigned: such senders are reached only through 0.
bool CMessageQueue::Append(RNetMessage message)
{
    if (m_messages.size() >= kCapacity) Compact();
    if (m_messages.size() >= kCapacity) return false;
    m_messages.push_back({std::move(message), false});
    return true;
}

bool CMessageQueue::Receive(int32_t player, RNetMessage& out)
{
    for (size_t i = m_firstUnread; i < m_messages.size(); ++i) {
        REntry& e = m_messages[i];
        if (e.read || !Matches(player, e.message.sender)) continue;
        out = e.message;
        e.read = true;
        while (m_firstUnread < m_messages.size() && m_messages[m_firstUnread].read) ++m_firstUnread;
        return true;
    }
    return false;
}

int32_t CMessageQueue::Count(int32_t player) const
{
    int32_t n = 0;
    for (size_t i = m_firstUnread; i < m_messages.size(); ++i)
        if (!m_messages[i].read && Matches(player, m_messages[i].message.sender)) ++n;
    return n;
}

void CMessageQueue::Clear(int32_t player)
{
    for (REntry& e : m_messages)
        if (Matches(player, e.message.sender)) e.read = true;
    Compact();
}

void CMessageQueue::Compact()
{
    std::erase_if(m_messages, [](const REntry& e) { return e.read; });
    // After erasing, every held entry is unread, so scanning restarts at 0.
    m_firstUnread = 0;
}
