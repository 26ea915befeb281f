// Runners in separate processes play one small game together on the loopback
// interface: the first hosts, the others find and join it, everybody writes a
// shared value and sends messages to all, and they leave once everybody has
// everything. What each prints is compared.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "net/Net_Fixture.h"

namespace fs = std::filesystem;

namespace {

const char* kGameToml = R"osc(format = 1

[game]
guid = "0102030405060708090a0b0c0d0e0f10"
room_order = ["rm"]

[[object]]
name = "obj_player"

[[object.event]]
type = "create"
[[object.event.action]]
code = "create.osc"

[[object.event]]
type = "step"
[[object.event.action]]
code = "step.osc"

[[room]]
name = "rm"
speed = 60

[[room.instance]]
object = "obj_player"
x = 0
y = 0
)osc";

// The game's code; @N@ is the number of players, @MIGRATE@ the session mode.
const char* kCreate = R"osc(n = @N@
migrate = @MIGRATE@
hosted = false
state = 0
got = 0
longs = 0
dones = 0
fours = 0
told = false
values = 0
mplay_init_tcpip("")
mplay_session_mode(migrate)
if (mplay_session_find() > 0) {
    ok = mplay_session_join(0, "player")
    show_debug_message("joined " + string(ok) + " with status " + string(mplay_session_status()))
} else {
    ok = mplay_session_create("net test", n, "host")
    hosted = true
    show_debug_message("created " + string(ok) + " with status " + string(mplay_session_status()))
}
)osc";

// The step script drains every waiting message each step and counts those with ids 1 to 4; id 1
// counts only when its value equals the sender's id and the sender has a name. It then advances a
// state machine: 0 waits for all n players, writes its shared value and sends its id to everybody
// and a 40000-character string to "host"; 1 waits for the others' ids and values, and for n-1 long
// strings unless the runner has joined (status 2); 2 waits for every "done"; 3 only happens in
// migrate mode for the joiners; 4 leaves and ends the game.
const char* kStep = R"osc(while (mplay_message_receive(0)) {
    if (mplay_message_id() == 1) {
        if (mplay_message_value() == mplay_message_player() && mplay_message_name() != "(unknown)") got += 1
    }
    if (mplay_message_id() == 2) {
        if (string_length(mplay_message_value()) == 32000) longs += 1
    }
    if (mplay_message_id() == 3) dones += 1
    if (mplay_message_id() == 4) fours += 1
}
if (state == 0) {
    if (mplay_player_find() == n) {
        me = mplay_player_id(0)
        show_debug_message("players " + string(n) + ", own id first " + string(me == mplay_player_id(0) && me != mplay_player_id(1)))
        mplay_data_write(me, "value of " + string(me))
        mplay_message_send_guaranteed(0, 1, me)
        mplay_message_send_guaranteed("host", 2, string_repeat("a", 40000))
        state = 1
    }
} else if (state == 1) {
    values = 0
    for (i = 1; i < n; i += 1) {
        v = mplay_data_read(mplay_player_id(i))
        if (is_string(v)) {
            if (v == "value of " + string(mplay_player_id(i))) values += 1
        }
    }
    if (got == n - 1 && values == n - 1 && (mplay_session_status() == 2 || longs == n - 1)) {
        mplay_message_send_guaranteed(0, 3, "done")
        state = 2
    }
} else if (state == 2) {
    if (dones == n - 1) {
        show_debug_message("messages " + string(got) + ", values " + string(values) + ", long strings " + string(longs))
        if (migrate && !hosted) state = 3 else state = 4
    }
} else if (state == 3) {
    // The host has gone: the one with the lowest id hosts from now on.
    // The two stay until each has seen the other get there.
    if (!told && mplay_player_find() == n - 1) {
        show_debug_message("after the host left: players " + string(n - 1))
        if (mplay_session_status() == 1) show_debug_message("hosting now, found " + string(mplay_session_find()))
        mplay_message_send_guaranteed(0, 4, "migrated")
        told = true
    }
    if (told && fours == n - 2) state = 4
} else if (state == 4) {
    mplay_end()
    show_debug_message("left, status " + string(mplay_session_status()) + " " + string(mplay_connect_status()))
    game_end()
}
)osc";

// The search restarts from the beginning after each replacement, so `to` must not contain `from`;
// here the replacements are digits, which never contain the placeholders.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
    return text;
}

// A file that cannot be opened gives an empty string, so a runner that wrote nothing still yields
// comparable output.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs several copies of the packed game as child processes, each in its own folder under one
// temporary directory named after this process. Start must be called with indices 0, 1, 2, … in
// order, because Finish finds runner i's output in folder "run" + i by its position in m_pids.
class CRunners {
  public:
    // Packs the text project in `project` (see WriteTestGame).
    explicit CRunners(const fs::path& project)
        : m_dir(fs::temp_directory_path() / ("orvana-net-run-" + std::to_string(getpid())))
    {
        // Clears a folder left under the same name, so old outputs never mix in.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        const std::string pack = std::string(ORVANA_BINARY) + " pack " + project.string() + " -o " +
                                 (m_dir / "game").string() + " -q";
        // `packed` is true only when the pack command exits with status 0; it is false when the
        // binary is missing or packing fails.
        packed = std::system(pack.c_str()) == 0;
    }
    ~CRunners()
    {
        // Runners still tracked are killed and reaped; after Finish the list is empty, so only an
        // early exit, such as a failed ASSERT, reaches this.
        for (pid_t pid : m_pids) kill(pid, SIGKILL);
        for (pid_t pid : m_pids) waitpid(pid, nullptr, 0);
        fs::remove_all(m_dir);
    }

    void Start(int index)
    {
        const fs::path work = m_dir / ("run" + std::to_string(index));
        fs::create_directories(work);
        const pid_t pid = fork();
        if (pid == 0) {
            // In the child, the working folder and the two redirected streams are the files that
            // Finish reads back.
            chdir(work.c_str());
            freopen((work / "out").c_str(), "w", stdout);
            freopen((work / "err").c_str(), "w", stderr);
            const std::string game = (m_dir / "game").string();
            execl(ORVANA_BINARY, ORVANA_BINARY, "run", "--headless", "--fast", "--log", "--seed", "1",
                  "--steps", "3000000", game.c_str(), static_cast<char*>(nullptr));
            // _exit is reached only when execl fails; it skips the child's copy of the
            // destructors, which would otherwise remove the shared directory.
            _exit(127);
        }
        m_pids.push_back(pid);
    }

    // Waits for every runner (at most `seconds`), then gives their outputs.
    std::vector<std::string> Finish(int seconds)
    {
        // The millisecond count is compared by unsigned subtraction, so the time limit holds even
        // if the counter wraps around.
        const uint32_t start = NetMilliseconds();
        std::vector<bool> done(m_pids.size(), false);
        for (size_t left = m_pids.size(); left > 0 && NetMilliseconds() - start < uint32_t(seconds) * 1000;) {
            for (size_t i = 0; i < m_pids.size(); ++i) {
                // WNOHANG only polls; each child is reaped once here and marked done so that it is
                // not waited for again.
                if (!done[i] && waitpid(m_pids[i], nullptr, WNOHANG) == m_pids[i]) {
                    done[i] = true;
                    --left;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::vector<std::string> outputs;
        for (size_t i = 0; i < m_pids.size(); ++i) {
            // A runner past the limit is killed, and "(still running)" goes between its stdout and
            // stderr, so an exact comparison against the expected text fails and shows where the
            // runner stopped.
            if (!done[i]) {
                kill(m_pids[i], SIGKILL);
                waitpid(m_pids[i], nullptr, 0);
            }
            const fs::path work = m_dir / ("run" + std::to_string(i));
            outputs.push_back(Slurp(work / "out") + (done[i] ? "" : "(still running)\n") +
                              Slurp(work / "err"));
        }
        // Emptying the list stops the destructor from signalling process ids that were already
        // reaped.
        m_pids.clear();
        return outputs;
    }

    bool packed = false;

  private:
    fs::path m_dir;
    std::vector<pid_t> m_pids;
};

// The test game for `players`, written into a fresh folder.
class CTestGame {
  public:
    // Writes the three project files; the folder prefix differs from the CRunners one, so both
    // folders of this process exist side by side.
    CTestGame(int players, bool migrate)
        : dir(fs::temp_directory_path() / ("orvana-net-game-" + std::to_string(getpid())))
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "game.toml") << kGameToml;
        std::ofstream(dir / "create.osc")
            << Replace(Replace(kCreate, "@N@", std::to_string(players)), "@MIGRATE@", migrate ? "1" : "0");
        std::ofstream(dir / "step.osc") << kStep;
    }
    ~CTestGame() { fs::remove_all(dir); }
    fs::path dir;
};

// Starts the host, waits until its session can be found, then the others.
std::vector<std::string> PlayProject(const fs::path& project, const TNetGuid& game, int players,
                                     uint16_t port)
{
    // The discovery address is set before any fork, so every runner inherits it and all of them
    // look for sessions on the same test port.
    setenv("ORVANA_NET_DISCOVERY", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
    CRunners runners(project);
    EXPECT_TRUE(runners.packed);
    runners.Start(0);
    CNetSession finder;
    SetUpClient(finder, port);
    finder.SetGame(game);
    bool hosting = false;
    // Polls for up to 20 seconds until the host's session can be found, so the joiners never start
    // before a session exists.
    for (uint32_t start = NetMilliseconds(); !hosting && NetMilliseconds() - start < 20000;)
        hosting = !finder.Find().empty();
    EXPECT_TRUE(hosting);
    for (int i = 1; i < players; ++i) runners.Start(i);
    return runners.Finish(120);
}

std::vector<std::string> Play(int players, bool migrate, uint16_t port)
{
    CTestGame game(players, migrate);
    return PlayProject(game.dir, kTestGame, players, port);
}

// Builds one runner's exact output. Only the host counts long strings, since only "host" is sent
// them; `extra` goes before the leaving line. For example, Expected(2, true) is "created 1 with
// status 1\nplayers 2, own id first 1\nmessages 1, values 1, long strings 1\nleft, status 0 0\n".
std::string Expected(int players, bool host, const std::string& extra = "")
{
    const std::string n = std::to_string(players);
    return std::string(host ? "created 1 with status 1\n" : "joined 1 with status 2\n") + "players " + n +
           ", own id first 1\nmessages " + std::to_string(players - 1) + ", values " +
           std::to_string(players - 1) + ", long strings " + (host ? std::to_string(players - 1) : "0") +
           "\n" + extra + "left, status 0 0\n";
}

TEST(Runners, TwoPlayTogether)
{
    // Each test passes a different number to TestPort, so the sessions of different tests use
    // different ports.
    const std::vector<std::string> out = Play(2, false, TestPort(11));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], Expected(2, true));
    EXPECT_EQ(out[1], Expected(2, false));
}

TEST(Runners, EightPlayTogether)
{
    const std::vector<std::string> out = Play(8, false, TestPort(12));
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[0], Expected(8, true));
    for (size_t i = 1; i < out.size(); ++i) EXPECT_EQ(out[i], Expected(8, false)) << "runner " << i;
}

// The host leaves first; of the two left, the one who joined first (either,
// as they start together) hosts from then on and can be found.
TEST(Runners, HostMigratesWhenTheHostLeaves)
{
    const std::vector<std::string> out = Play(3, true, TestPort(13));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], Expected(3, true));
    const std::string left = "after the host left: players 2\n";
    const std::string hosting = Expected(3, false, left + "hosting now, found 1\n");
    const std::string joined = Expected(3, false, left);
    // Either joiner may become the new host, so both assignments are accepted, and both outputs
    // are printed on failure.
    EXPECT_TRUE((out[1] == hosting && out[2] == joined) || (out[1] == joined && out[2] == hosting))
        << out[1] << "----\n"
        << out[2];
}

// Two runners play the example game to its end, in lockstep: both see the
// same game, move for move.
TEST(Runners, TwoPlayTheCoinDuelExample)
{
    // The example folder is found three levels above the test data directory.
    const fs::path example =
        fs::path(ORVANA_TEST_DATA).parent_path().parent_path().parent_path() / "examples" / "coin_duel";
    const TNetGuid guid = {0xc0, 0xd1, 0xe2, 0xf3, 0x04, 0x15, 0x26, 0x37,
                           0x48, 0x59, 0x6a, 0x7b, 0x8c, 0x9d, 0xad, 0xbe};
    const std::vector<std::string> out = PlayProject(example, guid, 2, TestPort(14));
    ASSERT_EQ(out.size(), 2u);
    // The exact score and step count hold because every runner is started with "--seed 1".
    const std::string result = "host 5 : 4 guest after 516 steps\n";
    EXPECT_EQ(out[0], "hosting, waiting for a player\nplaying against guest\nyou win\n" + result);
    EXPECT_EQ(out[1], "joined Coin duel\nplaying against host\nyou lose\n" + result);
}

}  // namespace
