#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "net/Net_Play.h"
#include "platform/Platform_Net.h"

// Everything here stays on the loopback interface. Each test process takes
// its own ports, so parallel runs do not meet.
inline uint16_t TestPort(int offset)
{
    return uint16_t(20000 + (getpid() * 13) % 20000 + offset);
}

inline const TNetGuid kTestGame = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// A hosting module played on a thread of its own, as another runner would:
// the thread takes what arrives every millisecond; the test looks at the
// module under the lock.
class CHostThread {
  public:
    explicit CHostThread(uint16_t discovery_port, int32_t max_players = 0)
    {
        setenv("ORVANA_NET_DISCOVERY", ("127.0.0.1:" + std::to_string(discovery_port)).c_str(), 1);
        play.SetGame(kTestGame);
        ok = play.InitTcpip("") && play.SessionCreate("test session", max_players, "host");
        m_thread = std::thread([this] {
            while (!m_stop) {
                {
                    std::lock_guard lock(mutex);
                    play.Session().Pump();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~CHostThread()
    {
        m_stop = true;
        m_thread.join();
        play.End();
    }
    // Waits (bounded) until `done` holds under the lock.
    bool WaitFor(const std::function<bool()>& done, int ms = 10000)
    {
        for (int waited = 0; waited < ms; waited += 5) {
            {
                std::lock_guard lock(mutex);
                if (done()) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::mutex mutex;
    CNetPlay play;
    bool ok = false;

  private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A client session of the test game that looks on the loopback port.
inline void SetUpClient(CNetSession& s, uint16_t discovery_port)
{
    s.SetGame(kTestGame);
    s.SetDiscovery(NetLoopback(discovery_port), NetLoopback(0));
}

// A UDP relay between one client and a host that drops and reorders
// datagrams; it can also go silent for good, as a link that is cut.
class CLossyRelay {
  public:
    CLossyRelay(const RNetAddress& host, double drop, double hold) : m_host(host), m_drop(drop), m_hold(hold)
    {
        m_socket.Open(NetLoopback(0), false);
        m_address = m_socket.Address();
        m_thread = std::thread([this] { Run(); });
    }
    ~CLossyRelay()
    {
        m_stop = true;
        m_thread.join();
    }
    RNetAddress Address() const { return m_address; }
    // From now on, pass `n` more datagrams from the client, then nothing.
    void CutAfter(int n) { m_left = n; }

  private:
    void Run()
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> chance(0, 1);
        std::vector<uint8_t> data, held;
        RNetAddress from, held_to;
        const uint32_t start = NetMilliseconds();
        while (!m_stop && NetMilliseconds() - start < 60000) {
            if (!m_socket.Receive(data, from, 5)) continue;
            const bool from_host = from == m_host;
            if (!from_host) m_client = from;
            if (m_left == 0) continue;  // the link is cut
            if (m_left > 0 && !from_host) --m_left;
            const RNetAddress to = from_host ? m_client : m_host;
            if (chance(rng) < m_drop) continue;
            if (held.empty() && chance(rng) < m_hold) {
                held = data;
                held_to = to;
                continue;
            }
            m_socket.SendTo(to, data);
            if (!held.empty()) m_socket.SendTo(held_to, held);
            held.clear();
        }
    }

    TNetSocket m_socket;
    RNetAddress m_address;
    RNetAddress m_host, m_client;
    double m_drop, m_hold;
    std::atomic<int> m_left{-1};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
