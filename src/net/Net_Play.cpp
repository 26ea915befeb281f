/*
 * Implements the multiplayer module that the mplay_* functions call, a single CNetPlay reached
 * through NetPlay(). InitTcpip chooses where sessions are looked for. SessionCreate, or
 * SessionFind followed by SessionJoin, then puts the CNetSession into a session. Incoming game
 * packets reach Take through the sink set in the constructor, only while Pull or PlayerFind pumps
 * the session, and land in either the shared value table or the message queue. The index getters
 * read the lists cached by the last SessionFind and PlayerFind.
 */
#include "net/Net_Play.h"

#include <algorithm>
#include <cstdlib>

#include "net/Net_Packet.h"
#include "script/Variable_BuiltIn.h"

namespace {

// host[:port]: the port is a decimal number of at most 99 characters that
// fits 16 bits; "" is no host (the local network).
bool ParseAddress(const std::string& text, std::string& host, uint16_t& port)
{
    // For example "lan:7000" gives host "lan" and port 7000, "lan" leaves the port at the caller's
    // default, and ":7000" gives an empty host; "lan:", "lan:0", "lan:65536" and "lan:7x" fail.
    const size_t colon = text.find(':');
    host = text.substr(0, colon);
    if (colon == std::string::npos) return true;
    const std::string digits = text.substr(colon + 1, 99);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const unsigned long value = std::strtoul(digits.c_str(), nullptr, 10);
    if (digits.size() > 5 || value == 0 || value > 65535) return false;
    port = uint16_t(value);
    return true;
}

}  // namespace

CNetPlay::CNetPlay()
{
    m_session.SetSink([this](uint32_t sender, std::span<const uint8_t> bytes) { Take(sender, bytes); });
}

CNetPlay& NetPlay()
{
    static CNetPlay play;
    return play;
}

bool CNetPlay::InitTcpip(const std::string& address)
{
    // Only one connection at a time: End must run before a second InitTcpip succeeds.
    if (m_connection != CONNECTION_NONE) return false;
    std::string text = address;
    if (text.empty()) {
        const char* configured = std::getenv("ORVANA_NET_DISCOVERY");
        if (configured) text = configured;
    }
    std::string host;
    uint16_t port = kDefaultPort;
    if (!ParseAddress(text, host, port)) return false;
    RNetAddress target = NetBroadcast(port);
    if (!host.empty() && !NetResolve(host, target)) return false;
    // The port is set after the resolve so the parsed or default port holds whichever way target
    // was filled.
    target.port = port;
    // Sockets stay on the loopback interface when that is where the game looks.
    const RNetAddress bind{NetIsLoopback(target) ? target.host : 0, 0};
    m_session.SetDiscovery(target, bind);
    m_connection = CONNECTION_TCPIP;
    return true;
}

void CNetPlay::End()
{
    // SessionEnd runs first because it only leaves while the connection is still set.
    SessionEnd();
    m_connection = CONNECTION_NONE;
}

bool CNetPlay::SessionCreate(const std::string& name, int32_t players, const std::string& player)
{
    if (m_connection == CONNECTION_NONE || m_session.InSession()) return false;
    return m_session.Create(name, players, player, m_migrate);
}

int32_t CNetPlay::SessionFind()
{
    if (m_connection == CONNECTION_NONE) return 0;
    // Blocks for the session's find timeout; the result is kept so SessionName and SessionJoin can
    // take an index into it.
    m_sessions = m_session.Find();
    return int32_t(m_sessions.size());
}

std::string CNetPlay::SessionName(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_sessions.size()) return "";
    return m_sessions[size_t(index)].name;
}

bool CNetPlay::SessionJoin(int32_t index, const std::string& player)
{
    if (m_connection == CONNECTION_NONE || m_session.InSession()) return false;
    if (index < 0 || size_t(index) >= m_sessions.size()) return false;
    return m_session.Join(m_sessions[size_t(index)], player);
}

int32_t CNetPlay::SessionStatus() const
{
    if (!m_session.InSession()) return SESSION_NONE;
    return m_session.IsHost() ? SESSION_CREATED : SESSION_JOINED;
}

void CNetPlay::SessionEnd()
{
    if (m_connection != CONNECTION_NONE) m_session.Leave();
}

int32_t CNetPlay::PlayerFind()
{
    m_players.clear();
    if (m_connection == CONNECTION_NONE || !m_session.InSession()) return 0;
    m_session.Pump();
    // The session is checked again after the pump. When players are returned, the local player is
    // always index 0.
    if (!m_session.InSession()) return 0;
    m_players.push_back({m_session.OwnId(), m_session.OwnName()});
    for (RNetPlayer& p : m_session.RemotePlayers()) m_players.push_back(std::move(p));
    return int32_t(m_players.size());
}

std::string CNetPlay::PlayerName(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_players.size()) return "";
    return m_players[size_t(index)].name;
}

double CNetPlay::PlayerId(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_players.size()) return 0;
    return m_players[size_t(index)].id;
}

bool CNetPlay::DataWrite(int32_t index, const RValue& value)
{
    if (m_connection == CONNECTION_NONE || !m_session.InSession()) return false;
    if (index < 0 || index > kMaxSharedIndex) return false;
    const std::vector<uint8_t> packet = EncodeGamePacket(PACKET_SHARED_VALUE, index, value);
    // The packet goes to every identified remote player; the local copy changes only if every send
    // succeeded, so a failed write keeps the old value.
    if (!m_session.Send(0, packet, m_guaranteed)) return false;
    // Indices run up to kMaxSharedIndex, so the table can grow to 1,000,001 values.
    if (m_shared.size() <= size_t(index)) m_shared.resize(size_t(index) + 1);
    m_shared[size_t(index)] = value;
    return true;
}

RValue CNetPlay::DataRead(int32_t index)
{
    Pull();
    if (m_connection == CONNECTION_NONE || !m_session.InSession()) return RValue();
    if (index < 0 || size_t(index) >= m_shared.size()) return RValue();
    return m_shared[size_t(index)];
}

bool CNetPlay::PlayerArgument(const RValue& player, int32_t& id)
{
    if (!player.IsString()) {
        id = ValueToInt(player);
        return true;
    }
    // A name is looked up in a fresh player list, which also pumps the session; the first player
    // with that name wins, the local player included.
    PlayerFind();
    for (const RNetPlayer& p : m_players) {
        if (p.name == player.str.view()) {
            id = int32_t(p.id);
            return true;
        }
    }
    return false;
}

bool CNetPlay::MessageSend(const RValue& player, int32_t id, const RValue& value, bool guaranteed)
{
    if (m_connection == CONNECTION_NONE || !m_session.InSession()) return false;
    int32_t to = 0;
    if (!PlayerArgument(player, to)) return false;
    // An id that no remote player has, the local player's own id among them, makes Send return
    // false.
    return m_session.Send(uint32_t(to), EncodeGamePacket(PACKET_MESSAGE, id, value), guaranteed);
}

bool CNetPlay::MessageReceive(const RValue& player)
{
    Pull();
    int32_t from = 0;
    if (!PlayerArgument(player, from)) return false;
    // The taken message replaces m_current, which CurrentMessage and MessageName then read.
    return m_queue.Receive(from, m_current);
}

int32_t CNetPlay::MessageCount(int32_t player)
{
    Pull();
    return m_queue.Count(player);
}

void CNetPlay::MessageClear(int32_t player)
{
    Pull();
    m_queue.Clear(player);
}

std::string CNetPlay::MessageName() const
{
    if (m_session.InSession() && m_current.sender == m_session.OwnId()) return m_session.OwnName();
    for (const RNetPlayer& p : m_session.RemotePlayers())
        if (p.id == m_current.sender) return p.name;
    // A sender that has since left is no longer in the peer list.
    return "(unknown)";
}

void CNetPlay::Pull()
{
    if (m_connection != CONNECTION_NONE) m_session.Pump();
}

void CNetPlay::Take(uint32_t sender, std::span<const uint8_t> bytes)
{
    RGamePacket packet;
    // Sender 0 is a connection not yet identified; malformed packets are dropped without notice.
    if (sender == 0 || !DecodeGamePacket(bytes, packet)) return;
    if (packet.kind == PACKET_MESSAGE) {
        if (!m_queue.Append({sender, packet.id, std::move(packet.value)})) ++m_dropped;
    } else if (packet.id >= 0 && packet.id <= kMaxSharedIndex) {
        if (m_shared.size() <= size_t(packet.id)) m_shared.resize(size_t(packet.id) + 1);
        m_shared[size_t(packet.id)] = std::move(packet.value);
    }
}
