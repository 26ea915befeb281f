// The multiplayer family: connections, sessions, players, shared values and
// messages. Failures show only in the results (0, "" or the real 0).

#include "net/Function_Multiplayer.h"

#include "net/Net_Play.h"
#include "platform/Platform_Net.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"

namespace {

// Supplies the game's identifier to each TCP/IP init; stays empty until
// RegisterMultiplayerFunctions stores a provider.
std::function<TNetGuid()> g_gameGuid;

// Each builtin below reaches the play object through this accessor.
CNetPlay& Play()
{
    return NetPlay();
}

// Scripts see success as the real 1 and failure as the real 0.
void SetFlag(RValue& result, bool ok)
{
    result.SetReal(ok ? 1 : 0);
}

// IPX, modem and serial links are not offered on this platform: they fail as
// when the service lacks them.
BUILTIN(F_MplayInitUnavailable) {}

BUILTIN(F_MplayInitTcpip)
{
    // The identifier is fetched again on each init and set before connecting; with no provider,
    // SetGame is not called.
    if (g_gameGuid) Play().SetGame(g_gameGuid());
    SetFlag(result, Play().InitTcpip(ArgText(args[0])));
}

BUILTIN(F_MplayConnectStatus)
{
    result.SetReal(Play().ConnectStatus());
}

BUILTIN(F_MplayEnd)
{
    Play().End();
}

BUILTIN(F_MplaySessionMode)
{
    // Any positive argument selects true; zero and negative values select false, as in
    // mplay_data_mode.
    Play().SetSessionMode(ArgInt(args[0]) > 0);
}

BUILTIN(F_MplaySessionCreate)
{
    SetFlag(result, Play().SessionCreate(ArgText(args[0]), ArgInt(args[1]), ArgText(args[2])));
}

BUILTIN(F_MplaySessionFind)
{
    result.SetReal(Play().SessionFind());
}

BUILTIN(F_MplaySessionName)
{
    // The index is passed on as given, and the returned name is converted to the script's string
    // type.
    result.SetString(RString(Play().SessionName(ArgInt(args[0]))));
}

BUILTIN(F_MplaySessionJoin)
{
    SetFlag(result, Play().SessionJoin(ArgInt(args[0]), ArgText(args[1])));
}

BUILTIN(F_MplaySessionStatus)
{
    result.SetReal(Play().SessionStatus());
}

BUILTIN(F_MplaySessionEnd)
{
    Play().SessionEnd();
}

BUILTIN(F_MplayPlayerFind)
{
    result.SetReal(Play().PlayerFind());
}

BUILTIN(F_MplayPlayerName)
{
    result.SetString(RString(Play().PlayerName(ArgInt(args[0]))));
}

BUILTIN(F_MplayPlayerId)
{
    result.SetReal(Play().PlayerId(ArgInt(args[0])));
}

BUILTIN(F_MplayDataWrite)
{
    // The value is passed as the raw script value rather than converted to a real or a string.
    SetFlag(result, Play().DataWrite(ArgInt(args[0]), args[1]));
}

BUILTIN(F_MplayDataRead)
{
    // The stored value is copied into the result whole, not converted.
    result = Play().DataRead(ArgInt(args[0]));
}

BUILTIN(F_MplayDataMode)
{
    Play().SetDataMode(ArgInt(args[0]) > 0);
}

BUILTIN(F_MplayMessageSend)
{
    // Plain and guaranteed sends differ only in the final flag.
    SetFlag(result, Play().MessageSend(args[0], ArgInt(args[1]), args[2], false));
}

BUILTIN(F_MplayMessageSendGuaranteed)
{
    SetFlag(result, Play().MessageSend(args[0], ArgInt(args[1]), args[2], true));
}

BUILTIN(F_MplayMessageReceive)
{
    SetFlag(result, Play().MessageReceive(args[0]));
}

BUILTIN(F_MplayMessageId)
{
    // These builtins read fields of the play object's current message and take no arguments.
    result.SetReal(Play().CurrentMessage().id);
}

BUILTIN(F_MplayMessageValue)
{
    result = Play().CurrentMessage().value;
}

BUILTIN(F_MplayMessagePlayer)
{
    result.SetReal(Play().CurrentMessage().sender);
}

BUILTIN(F_MplayMessageName)
{
    result.SetString(RString(Play().MessageName()));
}

BUILTIN(F_MplayMessageCount)
{
    result.SetReal(Play().MessageCount(ArgInt(args[0])));
}

BUILTIN(F_MplayMessageClear)
{
    Play().MessageClear(ArgInt(args[0]));
}

BUILTIN(F_MplayIpAddress)
{
    result.SetString(RString(NetLocalAddressText()));
}

// Each entry gives the script name, the builtin and its argument count; the unavailable links keep
// their own counts although their builtin ignores every argument.
const RFunctionEntry kMultiplayerFunctions[] = {
    {"mplay_init_ipx", F_MplayInitUnavailable, 0},
    {"mplay_init_tcpip", F_MplayInitTcpip, 1},
    {"mplay_init_modem", F_MplayInitUnavailable, 2},
    {"mplay_init_serial", F_MplayInitUnavailable, 5},
    {"mplay_connect_status", F_MplayConnectStatus, 0},
    {"mplay_end", F_MplayEnd, 0},
    {"mplay_session_mode", F_MplaySessionMode, 1},
    {"mplay_session_create", F_MplaySessionCreate, 3},
    {"mplay_session_find", F_MplaySessionFind, 0},
    {"mplay_session_name", F_MplaySessionName, 1},
    {"mplay_session_join", F_MplaySessionJoin, 2},
    {"mplay_session_status", F_MplaySessionStatus, 0},
    {"mplay_session_end", F_MplaySessionEnd, 0},
    {"mplay_player_find", F_MplayPlayerFind, 0},
    {"mplay_player_name", F_MplayPlayerName, 1},
    {"mplay_player_id", F_MplayPlayerId, 1},
    {"mplay_data_write", F_MplayDataWrite, 2},
    {"mplay_data_read", F_MplayDataRead, 1},
    {"mplay_data_mode", F_MplayDataMode, 1},
    {"mplay_message_send", F_MplayMessageSend, 3},
    {"mplay_message_send_guaranteed", F_MplayMessageSendGuaranteed, 3},
    {"mplay_message_receive", F_MplayMessageReceive, 1},
    {"mplay_message_id", F_MplayMessageId, 0},
    {"mplay_message_value", F_MplayMessageValue, 0},
    {"mplay_message_player", F_MplayMessagePlayer, 0},
    {"mplay_message_name", F_MplayMessageName, 0},
    {"mplay_message_count", F_MplayMessageCount, 1},
    {"mplay_message_clear", F_MplayMessageClear, 1},
    {"mplay_ipaddress", F_MplayIpAddress, 0},
};

}  // namespace

void RegisterMultiplayerFunctions(std::function<TNetGuid()> game_guid)
{
    // Stored before the family is registered, so the provider is in place by the time the
    // functions are registered.
    g_gameGuid = std::move(game_guid);
    RegisterFamily(kMultiplayerFunctions);
}
