#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Net_Queue.h"
#include "net/Net_Session.h"
#include "script/Code_Value.h"

// The multiplayer module: the connection, the session, the player list, the
// shared values and the message queue that the mplay_* functions work on.
// Incoming packets are taken only inside these calls, on the game's thread.
class CNetPlay {
  public:
    enum : int32_t {
        CONNECTION_NONE = 0,
        CONNECTION_IPX = 1,
        CONNECTION_TCPIP = 2,
        CONNECTION_MODEM = 3,
        CONNECTION_SERIAL = 4
    };
    enum : int32_t { SESSION_NONE = 0, SESSION_CREATED = 1, SESSION_JOINED = 2 };
    static constexpr int32_t kMaxSharedIndex = 1000000;
    static constexpr uint16_t kDefaultPort = 6510;

    CNetPlay();

    void SetGame(const TNetGuid& guid) { m_session.SetGame(guid); }
    // "" hosts or looks on the local network (or where ORVANA_NET_DISCOVERY
    // says: host[:port]); "host" or "host:port" looks there.
    bool InitTcpip(const std::string& address);
    int32_t ConnectStatus() const { return m_connection; }
    void End();

    void SetSessionMode(bool migrate) { m_migrate = migrate; }
    void SetDataMode(bool guaranteed) { m_guaranteed = guaranteed; }
    bool SessionCreate(const std::string& name, int32_t players, const std::string& player);
    int32_t SessionFind();
    std::string SessionName(int32_t index) const;
    bool SessionJoin(int32_t index, const std::string& player);
    int32_t SessionStatus() const;
    void SessionEnd();

    int32_t PlayerFind();
    std::string PlayerName(int32_t index) const;
    double PlayerId(int32_t index) const;

    bool DataWrite(int32_t index, const RValue& value);
    RValue DataRead(int32_t index);

    // `player`: 0 for everybody / any sender, an id, or a player's name.
    bool MessageSend(const RValue& player, int32_t id, const RValue& value, bool guaranteed);
    bool MessageReceive(const RValue& player);
    int32_t MessageCount(int32_t player);
    void MessageClear(int32_t player);
    const RNetMessage& CurrentMessage() const { return m_current; }
    std::string MessageName() const;

    CNetSession& Session() { return m_session; }
    // Messages lost because the queue was full of unread ones.
    size_t DroppedMessages() const { return m_dropped; }

  private:
    void Pull();
    void Take(uint32_t sender, std::span<const uint8_t> bytes);
    // The id a player argument names: false for a name nobody has.
    bool PlayerArgument(const RValue& player, int32_t& id);

    CNetSession m_session;
    int32_t m_connection = CONNECTION_NONE;
    bool m_migrate = false;
    bool m_guaranteed = true;
    std::vector<RFoundSession> m_sessions;
    std::vector<RNetPlayer> m_players;
    std::vector<RValue> m_shared;
    CMessageQueue m_queue;
    RNetMessage m_current;
    size_t m_dropped = 0;
};

// The one module of the running game.
CNetPlay& NetPlay();
