// Multiplayer benchmark: one host and 7 clients, each a process of its own on
// the loopback interface, each sending 100 messages to all others per step at
// 60 steps per second for 10 seconds. Prints the messages delivered per second
// and the time from send to receive (median and 99th percentile), for
// guaranteed and for plain messages. Guaranteed ones may not be lost on the
// way; those that a receiver's full queue (4000 unread) turns away are counted
// apart.
//
// usage: bench_net [seconds] [messages per step] [players]

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "net/Net_Play.h"

namespace {

using Clock = std::chrono::steady_clock;

double NowMicros()
{
    return double(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count());
}

struct RSettings {
    int seconds = 10;
    int per_step = 100;
    int players = 8;
    int rate = 60;
    bool guaranteed = true;
    uint16_t port = 0;
    double start_us = 0;  // when every player starts sending
};

const TNetGuid kBenchGame = {0xbe, 0x4c, 0x40};

// One player: joins (or hosts), plays its steps, then drains what is still on
// the way; writes the latency of every message it took to `out`.
int Player(int index, const RSettings& s, const std::string& out)
{
    setenv("ORVANA_NET_DISCOVERY", ("127.0.0.1:" + std::to_string(s.port)).c_str(), 1);
    CNetPlay play;
    play.SetGame(kBenchGame);
    if (!play.InitTcpip("")) return 2;
    if (index == 0) {
        if (!play.SessionCreate("bench", s.players, "host")) return 3;
    } else {
        bool in = false;
        for (int tries = 0; tries < 40 && !in; ++tries)
            in = play.SessionFind() > 0 && play.SessionJoin(0, "client " + std::to_string(index));
        if (!in) return 4;
    }
    while (NowMicros() < s.start_us) {
        play.MessageCount(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (play.PlayerFind() != s.players) return 5;

    std::vector<uint32_t> latencies;
    RValue everybody(0.0);
    auto drain = [&] {
        while (play.MessageReceive(everybody))
            latencies.push_back(uint32_t(NowMicros() - play.CurrentMessage().value.real));
    };
    const double period = 1e6 / s.rate;
    const int steps = s.seconds * s.rate;
    for (int step = 0; step < steps; ++step) {
        const double due = s.start_us + step * period;
        while (NowMicros() < due) std::this_thread::sleep_for(std::chrono::microseconds(200));
        drain();
        for (int i = 0; i < s.per_step; ++i)
            play.MessageSend(everybody, 1, RValue(NowMicros()), s.guaranteed);
    }
    const double end = NowMicros() + 20e6;
    const size_t expected = size_t(s.players - 1) * size_t(s.per_step) * size_t(steps);
    while (NowMicros() < end && latencies.size() < expected) {
        drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The first word is the number of messages the full queue turned away.
    latencies.insert(latencies.begin(), uint32_t(play.DroppedMessages()));
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(latencies.data()), std::streamsize(latencies.size() * 4));
    // Everybody stays until all are done, so nobody's goodbye cuts a late message.
    const double linger = NowMicros() + 5e6;
    while (NowMicros() < linger) {
        play.MessageCount(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    play.End();
    return 0;
}

bool Run(RSettings s)
{
    s.port = uint16_t(30000 + getpid() % 20000);
    s.start_us = NowMicros() + 4e6;
    const std::string dir = "/tmp/bench-net-" + std::to_string(getpid());
    std::vector<pid_t> pids;
    for (int i = 0; i < s.players; ++i) {
        const pid_t pid = fork();
        if (pid == 0) _exit(Player(i, s, dir + "-" + std::to_string(i)));
        pids.push_back(pid);
        if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    bool ok = true;
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::printf("a player failed (status %d)\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            ok = false;
        }
    }
    std::vector<uint32_t> all;
    size_t dropped = 0;
    for (int i = 0; i < s.players; ++i) {
        const std::string path = dir + "-" + std::to_string(i);
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t n = bytes.size() / 4;
        const size_t before = all.size();
        all.resize(before + n);
        std::copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(n * 4),
                  reinterpret_cast<char*>(all.data() + before));
        std::remove(path.c_str());
        if (n > 0) {
            dropped += all[before];
            all.erase(all.begin() + std::ptrdiff_t(before));
        }
    }
    const size_t sent = size_t(s.players) * size_t(s.per_step) * size_t(s.seconds * s.rate);
    const size_t expected = sent * size_t(s.players - 1);
    std::sort(all.begin(), all.end());
    const auto at = [&](double q) {
        return all.empty() ? 0.0 : all[size_t(q * double(all.size() - 1))] / 1000.0;
    };
    std::printf(
        "%-10s %d players, %d messages per step at %d steps/s for %d s: %zu sent (to %d each), "
        "%zu of %zu delivered (%.0f per second), lost %zu (%zu turned away by a full queue); send to receive "
        "median %.2f ms, "
        "99th percentile %.2f ms\n",
        s.guaranteed ? "guaranteed" : "plain", s.players, s.per_step, s.rate, s.seconds, sent, s.players - 1,
        all.size(), expected, double(all.size()) / s.seconds, expected - all.size(), dropped, at(0.5),
        at(0.99));
    // The transport may lose no guaranteed message; the queue's limit of 4000
    // unread messages is the game's to keep (a receiver that falls behind).
    return ok && (!s.guaranteed || all.size() + dropped == expected);
}

}  // namespace

int main(int argc, char** argv)
{
    RSettings s;
    if (argc > 1) s.seconds = std::max(1, std::atoi(argv[1]));
    if (argc > 2) s.per_step = std::max(1, std::atoi(argv[2]));
    if (argc > 3) s.players = std::clamp(std::atoi(argv[3]), 2, 64);
    bool ok = Run(s);
    s.guaranteed = false;
    ok = Run(s) && ok;
    return ok ? 0 : 1;
}
