#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// UDP networking for multiplayer sessions: connections with a reliable ordered
// channel and an unreliable one (ENet), plus plain datagram sockets for finding
// sessions. Everything is polled on the caller's thread; nothing runs behind it.

// An IPv4 address and port; `host` in network byte order.
struct RNetAddress {
    uint32_t host = 0;
    uint16_t port = 0;
    bool operator==(const RNetAddress&) const = default;
};

// Resolves a host name or dotted address; false when it does not resolve.
bool NetResolve(const std::string& name, RNetAddress& out);
bool NetIsLoopback(const RNetAddress& address);
RNetAddress NetLoopback(uint16_t port);
RNetAddress NetBroadcast(uint16_t port);
// The first IPv4 address of this machine's host name as "a.b.c.d"; "" on failure.
std::string NetLocalAddressText();
// Milliseconds of a monotonic clock (real time, not the game's clock).
uint32_t NetMilliseconds();

enum class ENetEventKind { None, Connected, Disconnected, Received };

struct RNetEvent {
    ENetEventKind kind = ENetEventKind::None;
    int peer = -1;  // a connection's handle: stable while it lasts
    std::vector<uint8_t> data;
};

// One endpoint of connections: a UDP socket that accepts and makes them.
class TNetHost {
  public:
    TNetHost() = default;
    ~TNetHost();
    TNetHost(const TNetHost&) = delete;
    TNetHost& operator=(const TNetHost&) = delete;

    // Binds to `bind` (port 0: any free port) for up to `peers` connections.
    bool Open(const RNetAddress& bind, size_t peers);
    void Close();
    bool IsOpen() const { return m_host != nullptr; }
    RNetAddress Address() const;

    // Starts a connection; its Connected event follows from Poll. -1 on failure.
    int Connect(const RNetAddress& to);
    // Sends on the reliable ordered channel or the unreliable one; false when
    // the connection is not up.
    bool Send(int peer, std::span<const uint8_t> bytes, bool reliable);
    // Asks the peer to close after what is queued (or at once).
    void Disconnect(int peer, bool now);
    // How long an unanswered peer lasts before it counts as gone.
    void SetTimeout(int peer, uint32_t min_ms, uint32_t max_ms);
    RNetAddress PeerAddress(int peer) const;
    bool IsConnected(int peer) const;
    // Sends what is queued and takes the next event, waiting at most `wait_ms`.
    bool Poll(RNetEvent& event, uint32_t wait_ms = 0);
    void Flush();

  private:
    struct _ENetHost* m_host = nullptr;
};

// A plain datagram socket (finding sessions).
class TNetSocket {
  public:
    TNetSocket() = default;
    ~TNetSocket();
    TNetSocket(const TNetSocket&) = delete;
    TNetSocket& operator=(const TNetSocket&) = delete;

    bool Open(const RNetAddress& bind, bool broadcast);
    void Close();
    bool IsOpen() const { return m_socket >= 0; }
    RNetAddress Address() const;
    bool SendTo(const RNetAddress& to, std::span<const uint8_t> bytes);
    // Takes one waiting datagram (after waiting at most `wait_ms`); false when none.
    bool Receive(std::vector<uint8_t>& data, RNetAddress& from, uint32_t wait_ms = 0);

  private:
    int m_socket = -1;
};
