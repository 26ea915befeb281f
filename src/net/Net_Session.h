#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/Platform_Net.h"

using TNetGuid = std::array<uint8_t, 16>;

struct RNetPlayer {
    uint32_t id = 0;
    std::string name;
};

struct RFoundSession {
    TNetGuid instance{};
    std::string name;
    RNetAddress host;  // where its host takes connections
};

struct RNetTimeouts {
    uint32_t find_ms = 500;       // how long finding listens for answers
    uint32_t join_ms = 3000;      // how long joining waits for the host and the players
    uint32_t leave_ms = 1000;     // how long leaving waits for the goodbyes to be taken
    uint32_t peer_min_ms = 5000;  // a silent peer is gone after somewhere between these
    uint32_t peer_max_ms = 30000;
};

// One player's side of a session. Every player connects to every other one;
// the host only lets players in, tells them who else is there, and answers
// those who look for sessions. Nothing happens outside the calls: Pump (and
// the calls that wait) take what has arrived.
class CNetSession {
  public:
    // A game packet from a player of the session.
    using TPacketSink = std::function<void(uint32_t sender, std::span<const uint8_t> bytes)>;

    CNetSession() = default;
    ~CNetSession() { Leave(); }
    CNetSession(const CNetSession&) = delete;
    CNetSession& operator=(const CNetSession&) = delete;

    void SetGame(const TNetGuid& guid) { m_game = guid; }
    void SetTimeouts(const RNetTimeouts& t) { m_timeouts = t; }
    void SetSink(TPacketSink sink) { m_sink = std::move(sink); }
    // Where finding asks, and the port on which a host answers; `bind` is the
    // interface that sockets use (loopback when the target is loopback).
    void SetDiscovery(const RNetAddress& target, const RNetAddress& bind)
    {
        m_target = target;
        m_bind = bind;
    }

    // Hosts a session for at most `max_players` (none when below 1).
    bool Create(const std::string& name, int32_t max_players, const std::string& player, bool migrate);
    std::vector<RFoundSession> Find();
    bool Join(const RFoundSession& session, const std::string& player);
    void Leave();

    bool InSession() const { return m_ownId != 0; }
    bool IsHost() const { return InSession() && m_hostId == m_ownId; }
    uint32_t OwnId() const { return m_ownId; }
    const std::string& OwnName() const { return m_ownName; }
    // The other players whose id is known, in the order they became known.
    std::vector<RNetPlayer> RemotePlayers() const;

    // Sends to one player, or to every other player when `to` is 0.
    bool Send(uint32_t to, std::span<const uint8_t> bytes, bool reliable);
    // Takes every waiting packet and connection change.
    void Pump();

  private:
    struct RPeer {
        int peer = -1;
        uint32_t id = 0;  // 0 until the peer says who it is
        std::string name;
        RNetAddress address;
        bool greet = false;  // say hello once connected (we joined after it)
    };

    bool OpenHost();
    bool StartAnswering();
    void Handle(const RNetEvent& event);
    void HandleControl(RPeer& from, std::span<const uint8_t> bytes);
    void AcceptJoin(RPeer& from, std::span<const uint8_t> bytes);
    void TakeWelcome(RPeer& from, std::span<const uint8_t> bytes);
    void PeerGone(int peer);
    void AnswerFinders();
    RPeer* FindPeer(int peer);
    void SendControl(int peer, const std::vector<uint8_t>& bytes);
    void Reset();

    TNetGuid m_game{};
    RNetTimeouts m_timeouts;
    TPacketSink m_sink;
    RNetAddress m_target;
    RNetAddress m_bind;

    TNetHost m_host;
    TNetSocket m_finders;  // the host's discovery socket
    std::vector<RPeer> m_peers;
    uint32_t m_ownId = 0;
    std::string m_ownName;
    uint32_t m_hostId = 0;
    uint32_t m_nextId = 1;
    bool m_migrate = false;
    int32_t m_maxPlayers = 0;
    std::string m_sessionName;
    TNetGuid m_instance{};
    bool m_welcomed = false;
    bool m_refused = false;
};
