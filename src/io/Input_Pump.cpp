#include "io/Input_Pump.h"

#include <cstdio>

#include "io/Input_Record.h"
#include "script/Run_State.h"

namespace {

TWindowEventPump g_pump = nullptr;
void (*g_otherEvents)(const RWindowEvent&) = nullptr;
int64_t (*g_steps)() = nullptr;
int64_t g_pumpCount = 0;
bool g_joysticks = false;
std::vector<RInputMessage> g_synthesised;
bool g_warnedOutOfStep = false;

// A device message: recorded first, so that a recording holds exactly what
// the game saw, even when applying it ends the game.
void Deliver(const RInputMessage& m)
{
    if (Recording()) RecordEntry({g_pumpCount, g_steps ? g_steps() : 0, m});
    ApplyInputMessage(m);
}

void DeliverWindowEvent(const RWindowEvent& e)
{
    std::vector<RInputMessage> messages;
    TranslateWindowEvent(e, messages);
    if (messages.empty()) {
        if (g_otherEvents) g_otherEvents(e);
        return;
    }
    // A replay feeds its own input; the real devices are not heard. Closing
    // the window still ends the run, as the one way to stop watching.
    if (Replaying()) {
        if (e.kind == RWindowEvent::Quit) g_RunState.room_change = ROOM_CHANGE_END;
        return;
    }
    for (const RInputMessage& m : messages) Deliver(m);
}

void PollJoysticks()
{
    for (int32_t i = 0; i < 2; ++i) {
        RJoystickState now = ReadJoystick(i);
        if (now == g_Input.joysticks[i]) continue;
        RInputMessage m;
        m.kind = RInputMessage::Joystick;
        m.a = i;
        m.joystick = now;
        Deliver(m);
    }
}

// A game that takes its steps differently from the recorded run (changed
// since, or played without --fast where time matters) gets the input at other
// steps; saying so once is more use than a run that quietly differs.
void WarnWhenOutOfStep(const RReplayEntry& e)
{
    if (g_warnedOutOfStep || !g_steps || g_steps() == e.step) return;
    g_warnedOutOfStep = true;
    std::fprintf(stderr,
                 "orvana: the replay is out of step with the game: input recorded after step %lld arrives "
                 "after step %lld\n",
                 static_cast<long long>(e.step), static_cast<long long>(g_steps()));
}

int32_t EngineButton(int32_t window_button)
{
    switch (window_button) {
        case 1:
            return 1;
        case 2:
            return 3;
        case 3:
            return 2;
        default:
            return 0;
    }
}

}  // namespace

void SetWindowEventPump(TWindowEventPump pump)
{
    g_pump = pump;
}

bool WindowEventPumpInstalled()
{
    return g_pump != nullptr;
}

void SetOtherWindowEventHandler(void (*handler)(const RWindowEvent&))
{
    g_otherEvents = handler;
}

void RepaintGameWindow()
{
    RWindowEvent exposed;
    exposed.kind = RWindowEvent::Exposed;
    if (g_otherEvents) g_otherEvents(exposed);
}

bool OtherWindowEventHandlerInstalled()
{
    return g_otherEvents != nullptr;
}

void SetStepCounter(int64_t (*steps)())
{
    g_steps = steps;
}

bool StepCounterInstalled()
{
    return g_steps != nullptr;
}

void TranslateWindowEvent(const RWindowEvent& e, std::vector<RInputMessage>& out)
{
    RInputMessage m;
    switch (e.kind) {
        case RWindowEvent::KeyDown:
        case RWindowEvent::KeyUp: {
            m.kind = e.kind == RWindowEvent::KeyDown ? RInputMessage::KeyDown : RInputMessage::KeyUp;
            m.a = VirtualKeyOf(e.a, e.b, g_Input.numlock);
            m.b = SidedVirtualKey(e.a);
            if (m.a == 0) return;
            out.push_back(m);
            if (const uint8_t c = ControlCharOfKey(m.a); c != 0 && m.kind == RInputMessage::KeyDown) {
                RInputMessage typed;
                typed.kind = RInputMessage::Char;
                typed.a = c;
                out.push_back(typed);
            }
            return;
        }
        case RWindowEvent::Text:
            for (char c : TextToCodePage(e.text)) {
                m.kind = RInputMessage::Char;
                m.a = uint8_t(c);
                out.push_back(m);
            }
            return;
        case RWindowEvent::MouseMove:
        case RWindowEvent::MouseDown:
        case RWindowEvent::MouseUp: {
            // A click also says where it happened, so the position is brought up to date first.
            m.kind = RInputMessage::MouseMove;
            m.a = e.a;
            m.b = e.b;
            out.push_back(m);
            if (e.kind == RWindowEvent::MouseMove) return;
            RInputMessage click;
            click.kind =
                e.kind == RWindowEvent::MouseDown ? RInputMessage::MouseDown : RInputMessage::MouseUp;
            click.a = EngineButton(e.button);
            if (click.a != 0) out.push_back(click);
            return;
        }
        case RWindowEvent::MouseWheel:
            if (e.b == 0) return;
            m.kind = RInputMessage::Wheel;
            m.a = e.b > 0 ? 1 : -1;
            out.push_back(m);
            return;
        case RWindowEvent::FocusGained:
        case RWindowEvent::FocusLost:
            m.kind = RInputMessage::Focus;
            m.a = e.kind == RWindowEvent::FocusGained;
            out.push_back(m);
            return;
        case RWindowEvent::Quit:
            m.kind = RInputMessage::Close;
            out.push_back(m);
            return;
        default:
            return;
    }
}

namespace {
void (*g_roundHook)() = nullptr;
}  // namespace

void SetMessageRoundHook(void (*hook)())
{
    g_roundHook = hook;
}

bool MessageRoundHookInstalled()
{
    return g_roundHook != nullptr;
}

void ProcessMessages()
{
    ++g_pumpCount;
    if (g_pump) g_pump(DeliverWindowEvent);
    if (Replaying()) {
        std::vector<RReplayEntry> recorded;
        TakeReplayMessages(g_pumpCount, recorded);
        for (const RReplayEntry& e : recorded) {
            WarnWhenOutOfStep(e);
            Deliver(e.message);
        }
    } else if (g_joysticks) {
        PollJoysticks();
    }
    // Applying may queue more (a game's close-button event can press keys); those wait a round.
    std::vector<RInputMessage> synthesised;
    synthesised.swap(g_synthesised);
    for (const RInputMessage& m : synthesised) {
        ApplyInputMessage(m);
        // A synthesised key types its character as a real one would, with the
        // shift state of the moment it arrives.
        if (m.kind != RInputMessage::KeyDown) continue;
        if (const uint8_t c = CharOfKey(m.a, g_Input.physical[VK_SHIFT])) {
            RInputMessage typed;
            typed.kind = RInputMessage::Char;
            typed.a = c;
            ApplyInputMessage(typed);
        }
    }
    if (g_roundHook) g_roundHook();
}

int64_t PumpCount()
{
    return g_pumpCount;
}

void QueueSynthesisedMessage(const RInputMessage& message)
{
    g_synthesised.push_back(message);
}

void AttachInput(bool joysticks)
{
    g_pumpCount = 0;
    g_synthesised.clear();
    g_warnedOutOfStep = false;
    g_Input = RInputState();
    IoClear();
    ResetKeyMap();
    g_Input.numlock = Replaying() ? ReplayHeader().numlock : SystemNumLock();
    g_joysticks = joysticks && !Replaying() && StartJoysticks();
}

void DetachInput()
{
    if (g_joysticks) StopJoysticks();
    g_joysticks = false;
}
