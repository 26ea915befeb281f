/*
 * Turns SDL keyboard and joystick input into the virtual-key codes, code-page bytes and joystick
 * states the engine expects. A key's virtual-key code comes from the key code for letters and from
 * scancode ranges and the two tables otherwise, with Num Lock choosing between a keypad key's two
 * codes. Typed characters are derived from virtual-key codes, and UTF-8 text is decoded and mapped
 * into the 8-bit page by CodePageByte. The joystick functions share g_joysticksStarted and
 * g_joysticks: ReadJoystick returns only "not existing" until StartJoysticks has run, and
 * StopJoysticks closes both slots and shuts the subsystem.
 */
#include "platform/Platform_Input.h"

#include <SDL.h>

#include <algorithm>

namespace {

// Looked up linearly, first match first; left and right modifiers share one code here, and their
// sided codes come from SidedVirtualKey.
struct RKeyCode {
    SDL_Scancode scancode;
    int32_t vk;
};

// Keys whose code does not depend on Num Lock or the layout.
const RKeyCode kFixedKeys[] = {
    {SDL_SCANCODE_BACKSPACE, 8},      {SDL_SCANCODE_TAB, 9},          {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, 13},      {SDL_SCANCODE_LSHIFT, 16},      {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LCTRL, 17},         {SDL_SCANCODE_RCTRL, 17},       {SDL_SCANCODE_LALT, 18},
    {SDL_SCANCODE_RALT, 18},          {SDL_SCANCODE_PAUSE, 19},       {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_ESCAPE, 27},        {SDL_SCANCODE_SPACE, 32},       {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_PAGEDOWN, 34},      {SDL_SCANCODE_END, 35},         {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_LEFT, 37},          {SDL_SCANCODE_UP, 38},          {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_DOWN, 40},          {SDL_SCANCODE_SELECT, 41},      {SDL_SCANCODE_EXECUTE, 43},
    {SDL_SCANCODE_PRINTSCREEN, 44},   {SDL_SCANCODE_INSERT, 45},      {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_HELP, 47},          {SDL_SCANCODE_LGUI, 91},        {SDL_SCANCODE_RGUI, 92},
    {SDL_SCANCODE_APPLICATION, 93},   {SDL_SCANCODE_SLEEP, 95},       {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_PLUS, 107},      {SDL_SCANCODE_KP_MINUS, 109},   {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144}, {SDL_SCANCODE_SCROLLLOCK, 145}, {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_EQUALS, 187},       {SDL_SCANCODE_COMMA, 188},      {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_PERIOD, 190},       {SDL_SCANCODE_SLASH, 191},      {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_LEFTBRACKET, 219},  {SDL_SCANCODE_BACKSLASH, 220},  {SDL_SCANCODE_NONUSHASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_APOSTROPHE, 222}, {SDL_SCANCODE_NONUSBACKSLASH, 226},
};

// The keypad keys that type digits with Num Lock on and move without it:
// {scancode, code with Num Lock, code without}.
struct RKeypadKey {
    SDL_Scancode scancode;
    int32_t on, off;
};
// With Num Lock on, KP_8 gives 104; with it off, 38.
const RKeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_0, 96, 45},  {SDL_SCANCODE_KP_1, 97, 35},       {SDL_SCANCODE_KP_2, 98, 40},
    {SDL_SCANCODE_KP_3, 99, 34},  {SDL_SCANCODE_KP_4, 100, 37},      {SDL_SCANCODE_KP_5, 101, VK_CLEAR},
    {SDL_SCANCODE_KP_6, 102, 39}, {SDL_SCANCODE_KP_7, 103, 36},      {SDL_SCANCODE_KP_8, 104, 38},
    {SDL_SCANCODE_KP_9, 105, 33}, {SDL_SCANCODE_KP_PERIOD, 110, 46},
};

// Unicode of the code page's bytes 0x80..0x9F; 0 where the page has no character.
const uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// ASCII and 0xA0..0xFF pass through unchanged; any other code is searched in kHighControls, a
// match at index i becoming byte 0x80 + i, and anything unmatched, 0x80..0x9F included, becomes
// '?'.
uint8_t CodePageByte(uint32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return uint8_t(code);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == code) return uint8_t(0x80 + i);
    return '?';
}

// Whether this module started SDL's joystick subsystem, so that Start and Stop each act once; the
// slots hold joysticks 0 and 1, null when none is open.
bool g_joysticksStarted = false;
SDL_Joystick* g_joysticks[2] = {nullptr, nullptr};

// SDL's axes run -32768..32767; the game expects 0..65535.
int32_t AxisPosition(SDL_Joystick* joystick, int axis)
{
    // An axis the device lacks reads 32767, the same centre RJoystickState defaults to.
    if (axis >= SDL_JoystickNumAxes(joystick)) return 32767;
    // -32768 becomes 0, 0 becomes 32768, and 32767 becomes 65535.
    return int32_t(SDL_JoystickGetAxis(joystick, axis)) + 32768;
}

int32_t HatAngle(Uint8 hat)
{
    // Hundredths of a degree clockwise from up; centred or any other hat value gives
    // JOYSTICK_CENTRED.
    switch (hat) {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return 4500;
        case SDL_HAT_RIGHT:
            return 9000;
        case SDL_HAT_RIGHTDOWN:
            return 13500;
        case SDL_HAT_DOWN:
            return 18000;
        case SDL_HAT_LEFTDOWN:
            return 22500;
        case SDL_HAT_LEFT:
            return 27000;
        case SDL_HAT_LEFTUP:
            return 31500;
        default:
            return JOYSTICK_CENTRED;
    }
}

}  // namespace

int32_t VirtualKeyOf(int32_t scancode, int32_t keycode, bool numlock)
{
    // Letters come from the key code first, so the layout decides them; a letter key whose key
    // code is not a Latin letter falls back to its position on the next line.
    if (keycode >= 'a' && keycode <= 'z') return keycode - 'a' + 'A';
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + scancode - SDL_SCANCODE_A;
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + scancode - SDL_SCANCODE_1;
    if (scancode == SDL_SCANCODE_0) return '0';
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return VK_F1 + scancode - SDL_SCANCODE_F1;
    // F13 gives 124 and F24 gives 135.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return 124 + scancode - SDL_SCANCODE_F13;
    // Num Lock matters only for keys found in kKeypad.
    for (const RKeypadKey& k : kKeypad)
        if (k.scancode == scancode) return numlock ? k.on : k.off;
    for (const RKeyCode& k : kFixedKeys)
        if (k.scancode == scancode) return k.vk;
    return 0;
}

int32_t SidedVirtualKey(int32_t scancode)
{
    switch (scancode) {
        case SDL_SCANCODE_LSHIFT:
            return VK_LSHIFT;
        case SDL_SCANCODE_RSHIFT:
            return VK_RSHIFT;
        case SDL_SCANCODE_LCTRL:
            return VK_LCONTROL;
        case SDL_SCANCODE_RCTRL:
            return VK_RCONTROL;
        case SDL_SCANCODE_LALT:
            return VK_LMENU;
        case SDL_SCANCODE_RALT:
            return VK_RMENU;
        default:
            return 0;
    }
}

uint8_t ControlCharOfKey(int32_t virtual_key)
{
    switch (virtual_key) {
        case VK_BACK:
        case VK_TAB:
        case VK_RETURN:
        case VK_ESCAPE:
            return uint8_t(virtual_key);
        default:
            return 0;
    }
}

uint8_t CharOfKey(int32_t virtual_key, bool shift)
{
    const int32_t k = virtual_key;
    // Letters are lower case unless shift is held.
    if (k >= 'A' && k <= 'Z') return uint8_t(shift ? k : k - 'A' + 'a');
    // Top-row digits type only without shift; with shift they give 0 here.
    if (k >= '0' && k <= '9' && !shift) return uint8_t(k);
    // Keypad digits 96..105 type '0'..'9' whatever the shift state: 100 gives '4'.
    if (k >= 96 && k <= 105) return uint8_t('0' + k - 96);
    switch (k) {
        case 32:
            return ' ';
        case 106:
            return '*';
        case 107:
            return '+';
        case 109:
            return '-';
        case 110:
            return '.';
        case 111:
            return '/';
        default:
            return ControlCharOfKey(k);
    }
}

// Decodes each sequence from its lead byte; a bad lead byte, a sequence cut off by the end, or a
// bad continuation byte each give one '?' and advance one byte, so a valid character after it is
// still decoded.
std::string TextToCodePage(std::string_view utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t lead = uint8_t(utf8[i]);
        // Number of continuation bytes the lead byte announces, -1 for a byte that cannot start a
        // sequence.
        const int extra = lead < 0x80             ? 0
                          : (lead & 0xE0) == 0xC0 ? 1
                          : (lead & 0xF0) == 0xE0 ? 2
                          : (lead & 0xF8) == 0xF0 ? 3
                                                  : -1;
        // With 2 bytes left and lead 0xE2 (extra 2), 0 + 2 >= 2, so the sequence is cut off.
        if (extra < 0 || i + size_t(extra) >= utf8.size()) {
            out += '?';
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F and 0x07 for one, two and three
        // continuation bytes. For C3 A9, code is 3 << 6 | 0x29 = 0xE9, which passes through as
        // byte 0xE9.
        uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const uint8_t next = uint8_t(utf8[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) ok = false;
            code = (code << 6) | (next & 0x3F);
        }
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        out += char(CodePageByte(code));
        i += size_t(extra) + 1;
    }
    return out;
}

bool SystemNumLock()
{
    // Modifier state is asked only once the video subsystem is running.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return (SDL_GetModState() & KMOD_NUM) != 0;
}

bool StartJoysticks()
{
    if (!g_joysticksStarted) {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
        g_joysticksStarted = true;
    }
    // Device i goes into slot i; a failed open leaves the slot null, to be retried by a later call
    // or read.
    for (int i = 0; i < 2; ++i)
        if (!g_joysticks[i] && i < SDL_NumJoysticks()) g_joysticks[i] = SDL_JoystickOpen(i);
    return true;
}

void StopJoysticks()
{
    // Clearing the slots lets a later StartJoysticks open the devices afresh.
    if (!g_joysticksStarted) return;
    for (SDL_Joystick*& j : g_joysticks) {
        if (j) SDL_JoystickClose(j);
        j = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    g_joysticksStarted = false;
}

RJoystickState ReadJoystick(int32_t index)
{
    RJoystickState s;
    // Before StartJoysticks, or for an index other than 0 or 1, the default state is returned: not
    // existing, axes centred.
    if (!g_joysticksStarted || index < 0 || index > 1) return s;
    // Refreshes the device state so the reads below are current.
    SDL_JoystickUpdate();
    SDL_Joystick*& j = g_joysticks[index];
    // A joystick plugged in (again) while the game runs is taken up at the next read.
    if (j && !SDL_JoystickGetAttached(j)) {
        SDL_JoystickClose(j);
        j = nullptr;
    }
    if (!j && index < SDL_NumJoysticks()) j = SDL_JoystickOpen(index);
    if (!j) return s;
    s.exists = true;
    if (const char* name = SDL_JoystickName(j)) s.name = std::string(name).substr(0, 32);
    // Buttons are capped at 32 so that every bit shift below fits in the mask.
    s.axes = std::min(SDL_JoystickNumAxes(j), int(JOYSTICK_AXES));
    s.buttons = std::min(SDL_JoystickNumButtons(j), 32);
    s.has_pov = SDL_JoystickNumHats(j) > 0;
    // All six positions are filled; axes past the device's count read centred.
    for (int a = 0; a < JOYSTICK_AXES; ++a) s.pos[a] = AxisPosition(j, a);
    for (int b = 0; b < s.buttons; ++b)
        if (SDL_JoystickGetButton(j, b)) s.button_mask |= 1u << b;
    // Only the first hat is read.
    if (s.has_pov) s.pov = HatAngle(SDL_JoystickGetHat(j, 0));
    return s;
}
