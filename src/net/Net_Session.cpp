/*
 * Runs a peer-to-peer session over one connection host plus one datagram socket for discovery. The
 * host answers finder datagrams in AnswerFinders. A joiner connects to the host, sends JOIN, and
 * gets back WELCOME with its id and the other players; it then dials each of them and introduces
 * itself with HELLO, so every runner is connected to every other. Pump drains host events into
 * Handle, which routes control packets (first byte 0x80 and up) to HandleControl and game packets
 * from identified peers to the sink. Peers with id 0 are connected but not yet identified, and are
 * left out of RemotePlayers and Send.
 */
#include "net/Net_Session.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "net/Net_Packet.h"

namespace {

// Session packets share the connections with game packets, whose first byte
// (the kind) is 0 or 1; ours start from 0x80.
enum : uint8_t { CONTROL_JOIN = 0x80, CONTROL_WELCOME = 0x81, CONTROL_REFUSED = 0x82, CONTROL_HELLO = 0x83 };

constexpr size_t kPeerSlots = 256;
// Finder datagrams taken per pump, so a flood cannot hold the game up.
constexpr int kFindersPerPump = 64;
// Finder asks start with kFindMagic and session answers with kSessionMagic, so other datagrams on
// the port are skipped.
constexpr uint8_t kFindMagic[8] = {'O', 'R', 'V', 'N', 'F', 'I', 'N', 'D'};
constexpr uint8_t kSessionMagic[8] = {'O', 'R', 'V', 'N', 'S', 'E', 'S', 'S'};

bool HasMagic(CNetReader& r, const uint8_t (&magic)[8])
{
    uint8_t head[8];
    return r.Bytes(head) && std::memcmp(head, magic, 8) == 0;
}

TNetGuid NewInstanceGuid()
{
    // Each created session gets a random instance guid, so Find can tell two sessions of the same
    // game apart and list each one once.
    std::random_device rd;
    TNetGuid g;
    for (uint8_t& b : g) b = uint8_t(rd());
    return g;
}

}  // namespace

bool CNetSession::OpenHost()
{
    return m_host.Open(m_bind, kPeerSlots);
}

bool CNetSession::StartAnswering()
{
    // Asks are taken on the target's port, the port finders send to, bound to the same interface
    // as the host.
    return m_finders.Open({m_bind.host, m_target.port}, false);
}

bool CNetSession::Create(const std::string& name, int32_t max_players, const std::string& player,
                         bool migrate)
{
    if (InSession() || !OpenHost()) return false;
    if (!StartAnswering()) {
        m_host.Close();
        return false;
    }
    m_sessionName = name.substr(0, kMaxPacketString);
    m_maxPlayers = max_players;
    m_migrate = migrate;
    m_instance = NewInstanceGuid();
    // The creator is player 1 and the host; joiners get ids from 2 upward.
    m_ownId = m_hostId = 1;
    m_nextId = 2;
    m_ownName = player.substr(0, kMaxPacketString);
    return true;
}

std::vector<RFoundSession> CNetSession::Find()
{
    std::vector<RFoundSession> found;
    TNetSocket socket;
    // Broadcast is enabled only when looking on the local network rather than at a named host.
    const bool broadcast = m_target.host == NetBroadcast(0).host;
    if (!socket.Open({m_bind.host, 0}, broadcast)) return found;
    CNetWriter ask;
    ask.Bytes(kFindMagic);
    ask.Bytes(m_game);
    if (!socket.SendTo(m_target, ask.Result())) return found;
    const uint32_t start = NetMilliseconds();
    std::vector<uint8_t> data;
    RNetAddress from;
    // Unsigned differences keep the loop correct across a wrap of the millisecond clock. Each wait
    // is at most 20 ms and never runs past the deadline: with find_ms 50, at 45 ms it waits 5.
    for (uint32_t now = start; now - start < m_timeouts.find_ms; now = NetMilliseconds()) {
        Pump();  // a host that looks for other sessions still serves its own
        if (!socket.Receive(data, from, std::min<uint32_t>(20, m_timeouts.find_ms - (now - start)))) continue;
        // magic, game, instance, port, then the session's name
        CNetReader r(data);
        TNetGuid game{}, instance{};
        if (!HasMagic(r, kSessionMagic) || !r.Bytes(game) || game != m_game || !r.Bytes(instance)) continue;
        const uint16_t port = r.U16();
        std::string name = r.Text();
        if (!r.AtEnd() || port == 0) continue;
        if (std::any_of(found.begin(), found.end(),
                        [&](const RFoundSession& s) { return s.instance == instance; }))
            continue;
        // The answer's source host is paired with the advertised port, since the host takes
        // connections on a different socket from the one that answered.
        found.push_back({instance, std::move(name), {from.host, port}});
    }
    return found;
}

bool CNetSession::Join(const RFoundSession& session, const std::string& player)
{
    if (InSession() || !OpenHost()) return false;
    m_ownName = player.substr(0, kMaxPacketString);
    m_welcomed = m_refused = false;
    const int host_peer = m_host.Connect(session.host);
    if (host_peer < 0) {
        Reset();
        return false;
    }
    // The host starts with id 0 and gets its id and name only when its WELCOME arrives.
    m_peers.push_back({host_peer, 0, "", session.host, false});
    bool asked = false;
    const uint32_t start = NetMilliseconds();
    // Ends on refusal, on timeout, or once every peer listed in the welcome is connected; a
    // welcome with some peers still unconnected at the timeout still counts as joined.
    while (NetMilliseconds() - start < m_timeouts.join_ms && !m_refused) {
        RNetEvent e;
        if (m_host.Poll(e, 5)) Handle(e);
        // JOIN is sent once, as soon as the host connection is up.
        if (!asked && m_host.IsConnected(host_peer)) {
            CNetWriter w;
            w.U8(CONTROL_JOIN);
            w.Bytes(m_game);
            w.Text(m_ownName);
            SendControl(host_peer, w.Result());
            asked = true;
        }
        if (!m_welcomed) continue;
        // In once every player we were told of has taken our connection.
        if (std::all_of(m_peers.begin(), m_peers.end(),
                        [&](const RPeer& p) { return m_host.IsConnected(p.peer); }))
            break;
    }
    if (!m_welcomed) {
        Reset();
        return false;
    }
    return true;
}

void CNetSession::Leave()
{
    if (!m_host.IsOpen()) return;
    // Gentle disconnects come first; peers that have not confirmed within leave_ms are then
    // dropped at once.
    for (const RPeer& p : m_peers) m_host.Disconnect(p.peer, false);
    const uint32_t start = NetMilliseconds();
    RNetEvent e;
    while (!m_peers.empty() && NetMilliseconds() - start < m_timeouts.leave_ms)
        if (m_host.Poll(e, 5) && e.kind == ENetEventKind::Disconnected)
            std::erase_if(m_peers, [&](const RPeer& p) { return p.peer == e.peer; });
    for (const RPeer& p : m_peers) m_host.Disconnect(p.peer, true);
    Reset();
}

void CNetSession::Reset()
{
    m_host.Close();
    m_finders.Close();
    m_peers.clear();
    m_ownId = m_hostId = 0;
    m_nextId = 1;
    m_ownName.clear();
    m_sessionName.clear();
    m_instance = {};
    m_maxPlayers = 0;
    m_migrate = false;
    m_welcomed = m_refused = false;
}

std::vector<RNetPlayer> CNetSession::RemotePlayers() const
{
    std::vector<RNetPlayer> players;
    for (const RPeer& p : m_peers)
        if (p.id != 0) players.push_back({p.id, p.name});
    return players;
}

bool CNetSession::Send(uint32_t to, std::span<const uint8_t> bytes, bool reliable)
{
    if (!InSession()) return false;
    // A broadcast starts true and stays true only if every send succeeds, so it is true with no
    // remote players. A send to one id starts false and takes that peer's result. One flush
    // follows all the sends.
    bool sent = to == 0;
    for (const RPeer& p : m_peers) {
        if (p.id == 0 || (to != 0 && p.id != to)) continue;
        const bool ok = m_host.Send(p.peer, bytes, reliable);
        sent = to == 0 ? sent && ok : ok;
    }
    m_host.Flush();
    return sent;
}

void CNetSession::Pump()
{
    if (!m_host.IsOpen()) return;
    AnswerFinders();
    RNetEvent e;
    while (m_host.IsOpen() && m_host.Poll(e, 0)) Handle(e);
}

CNetSession::RPeer* CNetSession::FindPeer(int peer)
{
    for (RPeer& p : m_peers)
        if (p.peer == peer) return &p;
    return nullptr;
}

void CNetSession::SendControl(int peer, const std::vector<uint8_t>& bytes)
{
    m_host.Send(peer, bytes, true);
    m_host.Flush();
}

void CNetSession::Handle(const RNetEvent& e)
{
    switch (e.kind) {
        case ENetEventKind::Connected: {
            // Every new connection gets the session's timeouts before anything else.
            m_host.SetTimeout(e.peer, m_timeouts.peer_min_ms, m_timeouts.peer_max_ms);
            RPeer* p = FindPeer(e.peer);
            // An unknown peer is an incoming connection, kept with id 0 until its JOIN or HELLO
            // names it. A known peer with greet set is one this runner dialed after its welcome,
            // and it gets HELLO once.
            if (!p) {
                m_peers.push_back({e.peer, 0, "", m_host.PeerAddress(e.peer), false});
            } else if (p->greet) {
                CNetWriter w;
                w.U8(CONTROL_HELLO);
                w.U32(m_ownId);
                w.Text(m_ownName);
                SendControl(e.peer, w.Result());
                p->greet = false;
            }
            break;
        }
        case ENetEventKind::Disconnected:
            PeerGone(e.peer);
            break;
        case ENetEventKind::Received: {
            RPeer* p = FindPeer(e.peer);
            if (!p || e.data.empty()) break;
            // Control packets are handled from any peer. Game packets are passed on only from
            // identified peers, so the sink only ever sees nonzero sender ids.
            if (e.data[0] >= CONTROL_JOIN) {
                HandleControl(*p, e.data);
            } else if (p->id != 0 && m_sink) {
                m_sink(p->id, e.data);
            }
            break;
        }
        case ENetEventKind::None:
            break;
    }
}

void CNetSession::HandleControl(RPeer& from, std::span<const uint8_t> bytes)
{
    switch (bytes[0]) {
        case CONTROL_JOIN:
            AcceptJoin(from, bytes);
            break;
        case CONTROL_WELCOME:
            TakeWelcome(from, bytes);
            break;
        case CONTROL_REFUSED:
            if (!m_welcomed) m_refused = true;
            break;
        case CONTROL_HELLO: {
            // hello: id, name; from a player that joined after us
            CNetReader r(bytes.subspan(1));
            const uint32_t id = r.U32();
            std::string name = r.Text();
            // A HELLO is taken only from an unidentified peer and only for an id nobody holds yet.
            // m_nextId is raised past that id so ids handed out after a migration do not collide.
            if (!r.AtEnd() || id == 0 || id == m_ownId || from.id != 0 || !InSession()) break;
            if (std::any_of(m_peers.begin(), m_peers.end(), [&](const RPeer& p) { return p.id == id; }))
                break;
            from.id = id;
            from.name = std::move(name);
            m_nextId = std::max(m_nextId, id + 1);
            break;
        }
        default:
            break;  // a kind this runner does not know
    }
}

// join: game guid, player name. Only the host lets players in.
void CNetSession::AcceptJoin(RPeer& from, std::span<const uint8_t> bytes)
{
    CNetReader r(bytes.subspan(1));
    TNetGuid game{};
    r.Bytes(game);
    std::string name = r.Text();
    // The count includes the host itself: with max 4 and three identified remote players, 4 < 4
    // fails and the join is refused; a max below 1 means no limit.
    const size_t players = 1 + RemotePlayers().size();
    const bool room = m_maxPlayers < 1 || players < size_t(m_maxPlayers);
    // An m_nextId of 0 is refused because 0 marks an unidentified peer.
    if (!r.AtEnd() || game != m_game || !IsHost() || from.id != 0 || !room || m_nextId == 0) {
        CNetWriter no;
        no.U8(CONTROL_REFUSED);
        SendControl(from.peer, no.Result());
        m_host.Disconnect(from.peer, false);
        return;
    }
    // welcome: your id, host id, host name, session instance and name, migrate
    // flag, max players, then count and per other player: id, address, port, name
    CNetWriter w;
    w.U8(CONTROL_WELCOME);
    w.U32(m_nextId);
    w.U32(m_ownId);
    w.Text(m_ownName);
    w.Bytes(m_instance);
    w.Text(m_sessionName);
    w.U8(m_migrate ? 1 : 0);
    w.U32(uint32_t(m_maxPlayers));
    // The list is built before the joiner gets its id, so the joiner is not told about itself.
    std::vector<const RPeer*> others;
    for (const RPeer& p : m_peers)
        if (p.id != 0) others.push_back(&p);
    w.U32(uint32_t(others.size()));
    for (const RPeer* p : others) {
        w.U32(p->id);
        w.U32(p->address.host);
        w.U16(p->address.port);
        w.Text(p->name);
    }
    from.id = m_nextId++;
    from.name = std::move(name);
    SendControl(from.peer, w.Result());
}

void CNetSession::TakeWelcome(RPeer& from, std::span<const uint8_t> bytes)
{
    // Only the first welcome counts, and only while this runner has no id, which a host always
    // has.
    if (m_welcomed || m_ownId != 0 || from.id != 0) return;
    CNetReader r(bytes.subspan(1));
    const uint32_t own = r.U32();
    const uint32_t host = r.U32();
    std::string host_name = r.Text();
    TNetGuid instance{};
    r.Bytes(instance);
    std::string session_name = r.Text();
    const bool migrate = r.U8() != 0;
    const int32_t max_players = int32_t(r.U32());
    const uint32_t count = r.U32();
    struct ROther {
        uint32_t id;
        RNetAddress address;
        std::string name;
    };
    std::vector<ROther> others;
    // Each entry takes at least 14 bytes, so a count beyond the packet fails
    // before anything is reserved for it.
    for (uint32_t i = 0; i < count && r.Ok(); ++i) {
        ROther o;
        o.id = r.U32();
        o.address.host = r.U32();
        o.address.port = r.U16();
        o.name = r.Text();
        // An entry that reuses 0, our id or the host's id voids the whole welcome.
        if (o.id == 0 || o.id == own || o.id == host) {
            return;
        }
        others.push_back(std::move(o));
    }
    if (!r.AtEnd() || own == 0 || host == 0 || own == host) return;
    m_welcomed = true;
    m_ownId = own;
    m_hostId = host;
    m_migrate = migrate;
    m_maxPlayers = max_players;
    m_instance = instance;
    m_sessionName = std::move(session_name);
    m_nextId = std::max(own, host) + 1;
    from.id = host;
    from.name = std::move(host_name);
    // Each listed player is dialed with greet set, so its Connected event sends it HELLO; a player
    // already known, or one whose Connect fails, is skipped.
    for (ROther& o : others) {
        if (std::any_of(m_peers.begin(), m_peers.end(), [&](const RPeer& p) { return p.id == o.id; }))
            continue;
        const int peer = m_host.Connect(o.address);
        if (peer < 0) continue;
        m_nextId = std::max(m_nextId, o.id + 1);
        m_peers.push_back({peer, o.id, std::move(o.name), o.address, true});
    }
}

void CNetSession::PeerGone(int peer)
{
    RPeer* p = FindPeer(peer);
    if (!p) return;
    const uint32_t id = p->id;
    std::erase_if(m_peers, [&](const RPeer& q) { return q.peer == peer; });
    // Only the host's departure matters here; any other peer just leaves the list.
    if (id == 0 || id != m_hostId || !InSession()) return;
    // The host left. With migration the player with the lowest id takes over,
    // which every remaining player works out alike; without it the others
    // play on, but nobody lets new players in.
    m_hostId = 0;
    if (!m_migrate) return;
    // Our own id counts too: with ids 2, 3 and 5 left after host 1 goes, every runner picks 2.
    uint32_t next = m_ownId;
    for (const RPeer& q : m_peers)
        if (q.id != 0) next = std::min(next, q.id);
    m_hostId = next;
    if (next == m_ownId) {
        // Only the new host opens the finder socket, so later finders see this session.
        StartAnswering();
    }
}

// find: magic, game guid. The answer: magic, game guid, instance guid, the
// port that takes connections, the session's name. Full sessions stay silent.
void CNetSession::AnswerFinders()
{
    if (!m_finders.IsOpen()) return;
    std::vector<uint8_t> data;
    RNetAddress from;
    // At most kFindersPerPump asks are read per call; the rest wait for the next pump.
    for (int i = 0; i < kFindersPerPump && m_finders.Receive(data, from); ++i) {
        CNetReader r(data);
        TNetGuid game{};
        if (!HasMagic(r, kFindMagic) || !r.Bytes(game) || !r.AtEnd() || game != m_game || !IsHost()) continue;
        // A full session stays silent: with max 4, the host plus three remote players makes 4 and
        // no answer goes out.
        if (m_maxPlayers >= 1 && 1 + RemotePlayers().size() >= size_t(m_maxPlayers)) continue;
        CNetWriter w;
        w.Bytes(kSessionMagic);
        w.Bytes(m_game);
        w.Bytes(m_instance);
        // The advertised port is the host's, which is where Find points joiners.
        w.U16(m_host.Address().port);
        w.Text(m_sessionName);
        m_finders.SendTo(from, w.Result());
    }
}
