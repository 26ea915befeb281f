/*
 * Wraps ENet and plain UDP sockets in two owning classes plus IPv4 address helpers, with hosts
 * kept in network byte order. TNetHost owns an ENet host. Open creates it, and Connect returns a
 * peer's index in the host's peer array; that index is the handle for Send, Disconnect, SetTimeout
 * and PeerAddress. Poll must be called repeatedly, because it moves traffic and reports connects,
 * disconnects and received data. TNetSocket owns a non-blocking datagram socket for single
 * datagrams. Both classes close any previous handle in Open and close in their destructors.
 */
#include "platform/Platform_Net.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {

// ENet is started once for the process and stays up; it holds no resources of
// its own on this platform.
bool StartEnet()
{
    // The static makes enet_initialize run on the first call only. A failure is remembered, so
    // every later Open fails too.
    static const bool ok = enet_initialize() == 0;
    return ok;
}

// CHANNEL_COUNT is given both when the host is created and when it connects, so each connection
// has both channels.
enum : uint8_t { CHANNEL_RELIABLE = 0, CHANNEL_UNRELIABLE = 1, CHANNEL_COUNT = 2 };

ENetAddress ToEnet(const RNetAddress& a)
{
    ENetAddress e;
    e.host = a.host;
    // ENet keeps the host in network order, as RNetAddress does, and the port in host order, so
    // both copy straight across.
    e.port = a.port;
    return e;
}

sockaddr_in ToSockaddr(const RNetAddress& a)
{
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_addr.s_addr = a.host;
    // The host is already in network order; only the port needs converting.
    s.sin_port = htons(a.port);
    return s;
}

}  // namespace

bool NetResolve(const std::string& name, RNetAddress& out)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // Only the first result is used, and `out.port` is left as it was.
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    out.host = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

bool NetIsLoopback(const RNetAddress& address)
{
    return (ntohl(address.host) >> 24) == 127;
}

RNetAddress NetLoopback(uint16_t port)
{
    return {htonl(INADDR_LOOPBACK), port};
}

RNetAddress NetBroadcast(uint16_t port)
{
    return {htonl(INADDR_BROADCAST), port};
}

std::string NetLocalAddressText()
{
    char name[256] = {};
    // Passing size − 1 leaves the final zero in place even if the name is cut short.
    if (gethostname(name, sizeof name - 1) != 0) return "";
    RNetAddress a;
    if (!NetResolve(name, a)) return "";
    char text[INET_ADDRSTRLEN] = {};
    in_addr in{};
    in.s_addr = a.host;
    return inet_ntop(AF_INET, &in, text, sizeof text) ? text : "";
}

uint32_t NetMilliseconds()
{
    using namespace std::chrono;
    // Truncated to 32 bits, the value wraps about every 49.7 days. Differences taken by unsigned
    // subtraction stay correct across the wrap.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TNetHost::~TNetHost()
{
    Close();
}

bool TNetHost::Open(const RNetAddress& bind, size_t peers)
{
    Close();
    if (!StartEnet()) return false;
    ENetAddress a = ToEnet(bind);
    // Zero for both bandwidth limits leaves ENet's throttling unbounded.
    m_host = enet_host_create(&a, peers, CHANNEL_COUNT, 0, 0);
    return m_host != nullptr;
}

void TNetHost::Close()
{
    if (m_host) enet_host_destroy(m_host);
    m_host = nullptr;
}

RNetAddress TNetHost::Address() const
{
    if (!m_host) return {};
    ENetAddress a{};
    // This reads the bound socket, so after binding to port 0 it reports the port actually chosen.
    enet_socket_get_address(m_host->socket, &a);
    return {a.host, a.port};
}

int TNetHost::Connect(const RNetAddress& to)
{
    if (!m_host) return -1;
    ENetAddress a = ToEnet(to);
    ENetPeer* p = enet_host_connect(m_host, &a, CHANNEL_COUNT, 0);
    // The handle is the peer's offset in the host's peer array. That array is sized at creation,
    // so the index stays valid.
    return p ? int(p - m_host->peers) : -1;
}

bool TNetHost::IsConnected(int peer) const
{
    return m_host && peer >= 0 && size_t(peer) < m_host->peerCount &&
           m_host->peers[peer].state == ENET_PEER_STATE_CONNECTED;
}

bool TNetHost::Send(int peer, std::span<const uint8_t> bytes, bool reliable)
{
    if (!IsConnected(peer)) return false;
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return false;
    // A packet that enet_peer_send rejects is still ours to free. On success ENet owns it.
    if (enet_peer_send(&m_host->peers[peer], reliable ? CHANNEL_RELIABLE : CHANNEL_UNRELIABLE, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void TNetHost::Disconnect(int peer, bool now)
{
    if (!m_host || peer < 0 || size_t(peer) >= m_host->peerCount) return;
    if (now)
        enet_peer_disconnect_now(&m_host->peers[peer], 0);
    else
        enet_peer_disconnect_later(&m_host->peers[peer], 0);
}

void TNetHost::SetTimeout(int peer, uint32_t min_ms, uint32_t max_ms)
{
    if (!m_host || peer < 0 || size_t(peer) >= m_host->peerCount) return;
    // A limit of 0 keeps ENet's default for the number of unanswered tries.
    enet_peer_timeout(&m_host->peers[peer], 0, min_ms, max_ms);
}

RNetAddress TNetHost::PeerAddress(int peer) const
{
    if (!m_host || peer < 0 || size_t(peer) >= m_host->peerCount) return {};
    const ENetAddress& a = m_host->peers[peer].address;
    return {a.host, a.port};
}

bool TNetHost::Poll(RNetEvent& event, uint32_t wait_ms)
{
    event = RNetEvent{};
    if (!m_host) return false;
    ENetEvent e;
    // Returns 0 when no event arrives within the wait and a negative value on error; both report
    // no event.
    if (enet_host_service(m_host, &e, wait_ms) <= 0) return false;
    // The peer index is taken for every event kind. Unknown kinds return false below and reset
    // `event` to kind None.
    event.peer = int(e.peer - m_host->peers);
    switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT:
            event.kind = ENetEventKind::Connected;
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            event.kind = ENetEventKind::Disconnected;
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            event.kind = ENetEventKind::Received;
            event.data.assign(e.packet->data, e.packet->data + e.packet->dataLength);
            // The bytes are copied out first, because a received packet belongs to the caller and
            // must be freed.
            enet_packet_destroy(e.packet);
            break;
        default:
            return false;
    }
    return true;
}

void TNetHost::Flush()
{
    if (m_host) enet_host_flush(m_host);
}

TNetSocket::~TNetSocket()
{
    Close();
}

bool TNetSocket::Open(const RNetAddress& bind, bool broadcast)
{
    Close();
    m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0) return false;
    int on = 1;
    // SO_REUSEADDR allows the address to be bound again while an earlier socket still holds it.
    setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Sending to the broadcast address requires SO_BROADCAST.
    if (broadcast) setsockopt(m_socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in s = ToSockaddr(bind);
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&s), sizeof s) != 0) {
        Close();
        return false;
    }
    return true;
}

void TNetSocket::Close()
{
    if (m_socket >= 0) close(m_socket);
    m_socket = -1;
}

RNetAddress TNetSocket::Address() const
{
    sockaddr_in s{};
    socklen_t len = sizeof s;
    if (m_socket < 0 || getsockname(m_socket, reinterpret_cast<sockaddr*>(&s), &len) != 0) return {};
    return {s.sin_addr.s_addr, ntohs(s.sin_port)};
}

bool TNetSocket::SendTo(const RNetAddress& to, std::span<const uint8_t> bytes)
{
    if (m_socket < 0) return false;
    sockaddr_in s = ToSockaddr(to);
    // A datagram sent only in part counts as a failure.
    return sendto(m_socket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&s), sizeof s) ==
           ssize_t(bytes.size());
}

bool TNetSocket::Receive(std::vector<uint8_t>& data, RNetAddress& from, uint32_t wait_ms)
{
    if (m_socket < 0) return false;
    // With no wait, the non-blocking recvfrom simply fails when nothing is queued.
    if (wait_ms > 0) {
        pollfd p{m_socket, POLLIN, 0};
        if (poll(&p, 1, int(wait_ms)) <= 0) return false;
    }
    // 65536 bytes holds any IPv4 UDP payload. The buffer is trimmed to the received length
    // afterwards.
    data.resize(65536);
    sockaddr_in s{};
    socklen_t len = sizeof s;
    const ssize_t n = recvfrom(m_socket, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&s), &len);
    if (n < 0) {
        data.clear();
        return false;
    }
    data.resize(size_t(n));
    from = {s.sin_addr.s_addr, ntohs(s.sin_port)};
    return true;
}
