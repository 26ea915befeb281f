#include <gtest/gtest.h>

#include "net/Net_Fixture.h"
#include "net/Net_Packet.h"

namespace {

std::vector<uint8_t> JoinRequest(const std::string& name)
{
    CNetWriter w;
    w.U8(0x80);
    w.Bytes(kTestGame);
    w.Text(name);
    return std::move(w.Result());
}

// Waits for the raw peer's connection to come up or for a packet.
bool PollUntil(TNetHost& host, ENetEventKind kind, RNetEvent& e, int ms = 5000)
{
    for (uint32_t start = NetMilliseconds(); NetMilliseconds() - start < uint32_t(ms);)
        if (host.Poll(e, 5) && e.kind == kind) return true;
    return false;
}

TEST(Session, FindsItsSessionWithALongNameAndJoins)
{
    const uint16_t port = TestPort(1);
    setenv("ORVANA_NET_DISCOVERY", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
    CNetPlay host;
    host.SetGame(kTestGame);
    ASSERT_TRUE(host.InitTcpip(""));
    EXPECT_FALSE(host.InitTcpip(""));  // a second connection is refused, the first stays
    EXPECT_EQ(host.ConnectStatus(), CNetPlay::CONNECTION_TCPIP);
    ASSERT_TRUE(host.SessionCreate(std::string(10000, 's'), 2, "host"));
    EXPECT_EQ(host.SessionStatus(), CNetPlay::SESSION_CREATED);

    std::mutex mutex;
    std::atomic<bool> stop{false};
    std::thread pump([&] {
        while (!stop) {
            {
                std::lock_guard lock(mutex);
                host.Session().Pump();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    CNetPlay client;
    client.SetGame(kTestGame);
    ASSERT_TRUE(client.InitTcpip("127.0.0.1:" + std::to_string(port)));
    ASSERT_EQ(client.SessionFind(), 1);
    EXPECT_EQ(client.SessionName(0), std::string(10000, 's'));
    EXPECT_EQ(client.SessionName(1), "");
    EXPECT_FALSE(client.SessionJoin(1, "late"));
    ASSERT_TRUE(client.SessionJoin(0, "client"));
    EXPECT_EQ(client.SessionStatus(), CNetPlay::SESSION_JOINED);
    ASSERT_EQ(client.PlayerFind(), 2);
    EXPECT_EQ(client.PlayerName(0), "client");
    EXPECT_EQ(client.PlayerName(1), "host");
    EXPECT_EQ(client.PlayerId(2), 0);

    // A full session is no longer found.
    CNetPlay third;
    third.SetGame(kTestGame);
    ASSERT_TRUE(third.InitTcpip(""));
    EXPECT_EQ(third.SessionFind(), 0);
    // Another game's runner does not see it either.
    CNetPlay other;
    other.SetGame(TNetGuid{9});
    ASSERT_TRUE(other.InitTcpip(""));
    EXPECT_EQ(other.SessionFind(), 0);

    stop = true;
    pump.join();
    client.End();
    host.End();
    EXPECT_EQ(host.ConnectStatus(), 0);
}

TEST(Session, AddressesThatFail)
{
    const char* bad[] = {"localhost:abc", "localhost:", "localhost:70000",
                         "localhost:0",   "a..b",       "bad name!:2300"};
    for (const char* address : bad) {
        CNetPlay play;
        EXPECT_FALSE(play.InitTcpip(address)) << address;
        EXPECT_EQ(play.ConnectStatus(), 0) << address;
    }
    CNetPlay play;
    EXPECT_FALSE(play.SessionCreate("s", 2, "p"));  // no connection yet
    EXPECT_TRUE(play.InitTcpip("localhost:2300"));
    EXPECT_EQ(play.DataRead(5).real, 0);  // outside a session
    EXPECT_FALSE(play.DataWrite(5, RValue(1.0)));
}

// A peer that speaks garbage: truncated packets, unknown kinds, string
// lengths beyond the packet, a join that claims too much, then a flood of
// 100,000 messages. The host keeps at most 4000 and goes on working.
TEST(Session, HostSurvivesMaliciousPeer)
{
    const uint16_t port = TestPort(2);
    CHostThread host(port);
    ASSERT_TRUE(host.ok);
    CNetSession finder;
    SetUpClient(finder, port);
    const std::vector<RFoundSession> found = finder.Find();
    ASSERT_EQ(found.size(), 1u);

    TNetHost raw;
    ASSERT_TRUE(raw.Open(NetLoopback(0), 4));
    const int peer = raw.Connect(found[0].host);
    RNetEvent e;
    ASSERT_TRUE(PollUntil(raw, ENetEventKind::Connected, e));
    // Game packets before joining are ignored; so are broken joins.
    raw.Send(peer, EncodeGamePacket(PACKET_MESSAGE, 1, RValue(1.0)), true);
    raw.Send(peer, std::vector<uint8_t>{0x81, 1, 2}, true);  // a welcome the host never asked for
    std::vector<uint8_t> broken = JoinRequest("x");
    broken[20] = 0xFF;  // a name length beyond the packet
    raw.Send(peer, broken, true);
    ASSERT_TRUE(PollUntil(raw, ENetEventKind::Disconnected, e));  // refused and sent away

    const int again = raw.Connect(found[0].host);
    ASSERT_TRUE(PollUntil(raw, ENetEventKind::Connected, e));
    raw.Send(again, JoinRequest("rogue"), true);
    ASSERT_TRUE(PollUntil(raw, ENetEventKind::Received, e));
    ASSERT_EQ(e.data.at(0), 0x81);

    const std::vector<std::vector<uint8_t>> garbage = {
        {},
        {1},
        {1, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0x7F, 'a'},
        {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // shared value index -1
        {0x83, 0, 0, 0, 0},                                      // hello with id 0
        {0x99, 1, 2, 3},
    };
    for (const auto& g : garbage) raw.Send(again, g, true);
    raw.Send(again, EncodeGamePacket(PACKET_SHARED_VALUE, 1000001, RValue(5.0)), true);
    raw.Send(again, EncodeGamePacket(PACKET_SHARED_VALUE, 12, RValue("kept")), true);
    raw.Send(again, EncodeGamePacket(PACKET_MESSAGE, 77, RValue("first")), true);
    raw.Flush();
    ASSERT_TRUE(host.WaitFor([&] { return host.play.MessageCount(0) == 1; }));
    {
        std::lock_guard lock(host.mutex);
        EXPECT_EQ(host.play.DataRead(12).str.view(), "kept");
        EXPECT_EQ(host.play.DataRead(1000001).real, 0);
        EXPECT_EQ(host.play.PlayerFind(), 2);
        EXPECT_EQ(host.play.PlayerName(1), "rogue");
    }

    for (int i = 0; i < 100000; ++i) {
        raw.Send(again, EncodeGamePacket(PACKET_MESSAGE, i, RValue(double(i))), false);
        if (i % 200 == 0) {
            while (raw.Poll(e, 0)) {
            }
        }
    }
    raw.Send(again, EncodeGamePacket(PACKET_MESSAGE, -1, RValue("last")), true);
    raw.Flush();
    ASSERT_TRUE(host.WaitFor([&] { return host.play.MessageCount(0) >= int32_t(CMessageQueue::kCapacity); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::lock_guard lock(host.mutex);
    EXPECT_EQ(host.play.MessageCount(0), 4000);
    ASSERT_TRUE(host.play.MessageReceive(RValue(0.0)));
    EXPECT_EQ(host.play.CurrentMessage().value.str.view(), "first");
    EXPECT_EQ(host.play.MessageName(), "rogue");
}

// Through a link that drops a fifth of all datagrams and swaps others, every
// guaranteed message still arrives, once, in the order sent.
TEST(Session, GuaranteedMessagesCrossALossyLinkInOrder)
{
    const uint16_t port = TestPort(3);
    CHostThread host(port);
    ASSERT_TRUE(host.ok);
    CNetSession client;
    SetUpClient(client, port);
    std::vector<RFoundSession> found = client.Find();
    ASSERT_EQ(found.size(), 1u);
    CLossyRelay relay(found[0].host, 0.2, 0.2);
    found[0].host = relay.Address();
    RNetTimeouts t;
    t.join_ms = 10000;
    client.SetTimeouts(t);
    ASSERT_TRUE(client.Join(found[0], "far away"));

    const int count = 150;
    for (int i = 0; i < count; ++i) {
        std::string text = "message " + std::to_string(i);
        if (i % 25 == 0) text.append(5000, '.');  // some that travel in fragments
        ASSERT_TRUE(client.Send(0, EncodeGamePacket(PACKET_MESSAGE, i, RValue(text)), true));
        client.Pump();
    }
    for (uint32_t start = NetMilliseconds(); NetMilliseconds() - start < 30000;) {
        client.Pump();
        std::lock_guard lock(host.mutex);
        if (host.play.MessageCount(0) >= count) break;
    }
    std::lock_guard lock(host.mutex);
    ASSERT_EQ(host.play.MessageCount(0), count);
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(host.play.MessageReceive(RValue(0.0)));
        EXPECT_EQ(host.play.CurrentMessage().id, i);
        EXPECT_EQ(host.play.CurrentMessage().value.str.view().substr(0, 8 + std::to_string(i).size()),
                  "message " + std::to_string(i));
    }
}

// A peer whose link dies in the middle of a message split in fragments: the
// host never takes a part of it and drops the player once it stays silent.
TEST(Session, PeerVanishingMidMessage)
{
    const uint16_t port = TestPort(4);
    CHostThread host(port);
    ASSERT_TRUE(host.ok);
    RNetTimeouts t;
    t.peer_min_ms = 300;
    t.peer_max_ms = 1500;
    t.leave_ms = 100;
    {
        std::lock_guard lock(host.mutex);
        host.play.Session().SetTimeouts(t);
    }
    CNetSession client;
    SetUpClient(client, port);
    client.SetTimeouts(t);
    std::vector<RFoundSession> found = client.Find();
    ASSERT_EQ(found.size(), 1u);
    CLossyRelay relay(found[0].host, 0, 0);
    found[0].host = relay.Address();
    ASSERT_TRUE(client.Join(found[0], "leaving soon"));
    ASSERT_TRUE(host.WaitFor([&] { return host.play.PlayerFind() == 2; }));

    relay.CutAfter(3);
    ASSERT_TRUE(client.Send(0, EncodeGamePacket(PACKET_MESSAGE, 1, RValue(std::string(32000, 'z'))), true));
    for (int i = 0; i < 20; ++i) {
        client.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(host.WaitFor([&] { return host.play.PlayerFind() == 1; }, 10000));
    std::lock_guard lock(host.mutex);
    EXPECT_EQ(host.play.MessageCount(0), 0);
}

}  // namespace
