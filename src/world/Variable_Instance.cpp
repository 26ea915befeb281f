/*
 * Binds the script's built-in variable names to getter and setter functions that read and write
 * either an instance's fields or the global records g_Score, g_InputVariables and
 * g_WorldVariables. Every accessor has the same shape: it takes the instance, a flat index and a
 * value, and it returns true. Templates over member pointers produce one accessor per field.
 * RegisterInstanceVariables and RegisterWorldVariables pass each name, its getter, its setter or
 * nullptr, and a flag to RegisterBuiltinVariable. In every registration here, that flag is true
 * exactly when a setter is given.
 */
#include "world/Variable_Instance.h"

#include <cmath>

#include "platform/Platform_Clock.h"
#include "platform/Platform_Files.h"
#include "script/Code_Error.h"
#include "script/Code_Instance.h"
#include "script/Support_Date.h"
#include "script/Variable_BuiltIn.h"
#include "world/Event_Main.h"
#include "world/Instance_Class.h"
#include "world/Instance_List.h"

// The definitions behind the extern declarations in the header. The GLOBAL accessors below reach
// their fields through the object's address.
RInputVariables g_InputVariables;
RScoreState g_Score;

// Keeps the old value so that only a crossing from above 0 to 0 or below fires the event. For
// example, 1 to 0 performs EV_NO_MORE_LIVES, but 0 to -1 and -1 to -5 do not. The initial value of
// -1 therefore never fires by itself.
void SetGameLives(int32_t lives)
{
    const int32_t old = g_Score.lives;
    g_Score.lives = lives;
    // The new value is stored before the event is performed, so handlers of the event already read
    // the new lives.
    if (old > 0 && lives <= 0) PerformForAll(EV_OTHER, EV_NO_MORE_LIVES);
}

// Works like SetGameLives, but for the real-valued health, which starts at 100. For example, a
// write of 0.5 and then 0 fires EV_NO_MORE_HEALTH only on the second write.
void SetGameHealth(double health)
{
    const double old = g_Score.health;
    g_Score.health = health;
    if (old > 0 && health <= 0) PerformForAll(EV_OTHER, EV_NO_MORE_HEALTH);
}
RWorldVariables g_WorldVariables;

namespace {

// Gives the string of a string value. Any other value yields a default RString, so string-typed
// setters never read a number's text.
RString TextOf(const RValue& v)
{
    return v.IsString() ? v.str : RString();
}

// ---- Plain instance fields ------------------------------------------------------------------

template <double CInstance::*F>
bool GetReal(CInstance* i, int32_t, RValue& r)
{
    // The field is chosen at compile time by the member pointer F. The unused int32_t argument is
    // the flat index, which only array variables such as alarm use.
    r.SetReal(i->*F);
    return true;
}
template <double CInstance::*F>
bool SetReal(CInstance* i, int32_t, const RValue& v)
{
    // The real part of the value is stored directly, with no conversion, unlike SetInt, which goes
    // through ValueToInt.
    i->*F = v.real;
    return true;
}
template <int32_t CInstance::*F>
bool GetInt(CInstance* i, int32_t, RValue& r)
{
    // Integer fields are still handed back to the script as reals.
    r.SetReal(i->*F);
    return true;
}
template <int32_t CInstance::*F>
bool SetInt(CInstance* i, int32_t, const RValue& v)
{
    i->*F = ValueToInt(v);
    return true;
}
template <bool CInstance::*F>
bool GetBool(CInstance* i, int32_t, RValue& r)
{
    // Booleans are read as 1 or 0.
    r.SetReal(i->*F ? 1 : 0);
    return true;
}
template <bool CInstance::*F>
bool SetBool(CInstance* i, int32_t, const RValue& v)
{
    // ValueToBool decides the truth of the value, so a boolean field takes whatever that function
    // counts as true.
    i->*F = ValueToBool(v);
    return true;
}
// Fields whose writes go through a setter of the instance.
template <void (CInstance::*S)(double)>
bool SetThrough(CInstance* i, int32_t, const RValue& v)
{
    (i->*S)(v.real);
    // The instance's own setter receives the raw real, so any work tied to the change, such as the
    // effect of speed on hspeed, happens there rather than in this file.
    return true;
}
template <void (CInstance::*S)(int32_t)>
bool SetIntThrough(CInstance* i, int32_t, const RValue& v)
{
    (i->*S)(ValueToInt(v));
    return true;
}

// Each axis is written through SetPosition with the other coordinate unchanged, so a single-axis
// write does the same work as a full move.
bool SetX(CInstance* i, int32_t, const RValue& v)
{
    i->SetPosition(v.real, i->y);
    return true;
}
bool SetY(CInstance* i, int32_t, const RValue& v)
{
    i->SetPosition(i->x, v.real);
    return true;
}

// The flat index of alarm[n] is bounded to the alarm array. Any index outside 0 to
// INSTANCE_ALARMS-1 reads and writes alarm 0, so a negative index never reaches GetAlarm or
// SetAlarm.
int32_t AlarmIndex(int32_t flat)
{
    return flat >= 0 && flat < INSTANCE_ALARMS ? flat : 0;
}
bool GetAlarm(CInstance* i, int32_t flat, RValue& r)
{
    r.SetReal(i->GetAlarm(AlarmIndex(flat)));
    return true;
}
bool SetAlarm(CInstance* i, int32_t flat, const RValue& v)
{
    // Alarm values are whole steps, so the value passes through ValueToInt first.
    i->SetAlarm(AlarmIndex(flat), ValueToInt(v));
    return true;
}

// Reads as -1 while the image is animating, meaning any nonzero image_speed, and otherwise as the
// frame it stands on. For example, speed 0 on frame 3 reads 3.
bool GetImageSingle(CInstance* i, int32_t, RValue& r)
{
    r.SetReal(i->image_speed != 0 ? -1 : i->image_index);
    return true;
}
// A value of 0 or more pins that frame and stops the animation. A negative value restarts
// animation at speed 1 and leaves image_index as it was.
bool SetImageSingle(CInstance* i, int32_t, const RValue& v)
{
    if (v.real >= 0) {
        i->image_index = v.real;
        i->image_speed = 0;
    } else {
        i->image_speed = 1;
    }
    return true;
}

// Read-only. The count comes from the instance rather than from a stored field.
bool GetImageNumber(CInstance* i, int32_t, RValue& r)
{
    r.SetReal(i->ImageCount());
    return true;
}

// Sprite measures scaled by the instance; 0 without a sprite.
template <int32_t RSpriteShape::*M, double CInstance::*Scale>
bool GetSpriteMeasure(CInstance* i, int32_t, RValue& r)
{
    // Each measure is multiplied by the matching scale. For example, a width of 32 with
    // image_xscale 2 reads 64, and an xorigin of 16 with xscale -1 reads -16. An index that
    // LookupSpriteShape does not find reads 0.
    RSpriteShape shape;
    r.SetReal(LookupSpriteShape(i->sprite_index, shape) ? shape.*M * (i->*Scale) : 0.0);
    return true;
}

// ---- Globals -----------------------------------------------------------------------------------

bool GetInstanceCount(CInstance*, int32_t, RValue& r)
{
    // Counts the current instance list at the moment of reading, so the value follows creations
    // and destructions within a step.
    r.SetReal(CurrentInstances().Count());
    return true;
}
bool GetInstanceId(CInstance*, int32_t flat, RValue& r)
{
    // The flat index selects the n-th entry of the current list. An index for which At returns
    // null reads SELECT_NOONE instead of an id.
    const CInstance* i = CurrentInstances().At(flat);
    r.SetReal(i ? i->id : SELECT_NOONE);
    return true;
}

// A field of one of the global records, named by the record and the member
// (every compiler takes those as template arguments; a pointer to the field
// itself not every one does).
template <auto* Object, auto Member>
bool GetGlobal(CInstance*, int32_t, RValue& r)
{
    // The global's type picks the conversion. A std::string becomes a string value, and every
    // other type, bool included, becomes a real through double(). For example, true reads 1.
    const auto& field = Object->*Member;
    using T = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<T, std::string>)
        r.SetString(RString(field));
    else
        r.SetReal(double(field));
    return true;
}
template <auto* Object, auto Member>
bool SetGlobal(CInstance*, int32_t, const RValue& v)
{
    // The setter converts according to the field's type. Strings take TextOf, so a non-string
    // value stores the text of a default RString. Booleans take ValueToBool, doubles take the raw
    // real, and every other type takes ValueToInt cast to that type.
    auto& field = Object->*Member;
    using T = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<T, std::string>)
        field = TextOf(v).str();
    else if constexpr (std::is_same_v<T, bool>)
        field = ValueToBool(v);
    else if constexpr (std::is_same_v<T, double>)
        field = v.real;
    else
        field = T(ValueToInt(v));
    return true;
}
// Expands to the two template arguments the accessors need. For example, GLOBAL(g_Score, lives)
// becomes &g_Score, &RScoreState::lives, with the record type taken from the object's declared
// type.
#define GLOBAL(object, member) &object, &std::remove_reference_t<decltype(object)>::member

bool SetLives(CInstance*, int32_t, const RValue& v)
{
    // Routed through SetGameLives instead of SetGlobal so that a script write that runs out of
    // lives performs the event.
    SetGameLives(ValueToInt(v));
    return true;
}
bool SetHealth(CInstance*, int32_t, const RValue& v)
{
    SetGameHealth(v.real);
    return true;
}
bool SetShowScore(CInstance*, int32_t, const RValue& v)
{
    g_Score.show_score = ValueToBool(v);
    // Marks that a script wrote show_score, whatever the value written.
    g_Score.show_score_set = true;
    return true;
}

bool SetLastChar(CInstance*, int32_t, const RValue& v)
{
    const RString text = TextOf(v);
    // Only the first byte of a non-empty text is kept, so "abc" stores "a". An empty text, or a
    // value that is not a string, leaves the last char as it was.
    if (text.size() > 0) g_InputVariables.keyboard_lastchar = std::string(1, text.view()[0]);
    return true;
}

bool GetCurrentTime(CInstance*, int32_t, RValue& r)
{
    // ClockMicros is divided by 1000 to give milliseconds, which are then cut to 32 bits. For
    // example, 5,000,000,000 µs reads 5,000,000. After 2^32 ms, about 49.7 days, the value wraps
    // back toward 0.
    r.SetReal(double(uint32_t(uint64_t(ClockMicros() / 1000))));
    return true;
}

template <int32_t RDateParts::*Part>
bool GetDatePart(CInstance*, int32_t, RValue& r)
{
    // Each read takes the clock and decodes it again, so every date variable reflects the moment
    // of its own read.
    r.SetReal(DecodeDate(CurrentDateTime()).*Part);
    return true;
}
bool GetWeekday(CInstance*, int32_t, RValue& r)
{
    r.SetReal(DayOfWeek(CurrentDateTime()));
    return true;
}

template <int32_t RErrorContext::*F>
bool GetContext(CInstance*, int32_t, RValue& r)
{
    // The event variables come from g_ErrorContext, the record that also describes where an error
    // happened. They report whatever that record holds when the read happens.
    r.SetReal(g_ErrorContext.*F);
    return true;
}

bool GetErrorOccurred(CInstance*, int32_t, RValue& r)
{
    r.SetReal(g_ErrorState.occurred ? 1 : 0);
    return true;
}
bool SetErrorOccurred(CInstance*, int32_t, const RValue& v)
{
    // Any value of 0.5 or more sets the flag, so 0.4 clears it and 1 sets it.
    g_ErrorState.occurred = v.real >= 0.5;
    return true;
}
bool GetErrorLast(CInstance*, int32_t, RValue& r)
{
    r.SetString(RString(g_ErrorState.last));
    return true;
}
bool SetErrorLast(CInstance*, int32_t, const RValue& v)
{
    g_ErrorState.last = TextOf(v).str();
    return true;
}

bool GetWorkingDirectory(CInstance*, int32_t, RValue& r)
{
    r.SetString(RString(GameFolder()));  // where the game's relative names resolve
    return true;
}
bool GetVersion(CInstance*, int32_t, RValue& r)
{
    // A fixed number, the same 800 used as the trigger record version.
    r.SetReal(800);
    return true;
}

}  // namespace

void RegisterInstanceVariables()
{
    using C = CInstance;
    // The last argument is true exactly where a setter is given. Read-only variables pass nullptr
    // and false.
    RegisterBuiltinVariable("x", GetReal<&C::x>, SetX, true);
    RegisterBuiltinVariable("y", GetReal<&C::y>, SetY, true);
    RegisterBuiltinVariable("xprevious", GetReal<&C::xprevious>, SetReal<&C::xprevious>, true);
    RegisterBuiltinVariable("yprevious", GetReal<&C::yprevious>, SetReal<&C::yprevious>, true);
    RegisterBuiltinVariable("xstart", GetReal<&C::xstart>, SetReal<&C::xstart>, true);
    RegisterBuiltinVariable("ystart", GetReal<&C::ystart>, SetReal<&C::ystart>, true);
    RegisterBuiltinVariable("hspeed", GetReal<&C::hspeed>, SetThrough<&C::SetHSpeed>, true);
    RegisterBuiltinVariable("vspeed", GetReal<&C::vspeed>, SetThrough<&C::SetVSpeed>, true);
    RegisterBuiltinVariable("direction", GetReal<&C::direction>, SetThrough<&C::SetDirection>, true);
    RegisterBuiltinVariable("speed", GetReal<&C::speed>, SetThrough<&C::SetSpeed>, true);
    RegisterBuiltinVariable("friction", GetReal<&C::friction>, SetReal<&C::friction>, true);
    RegisterBuiltinVariable("gravity", GetReal<&C::gravity>, SetReal<&C::gravity>, true);
    RegisterBuiltinVariable("gravity_direction", GetReal<&C::gravity_direction>,
                            SetReal<&C::gravity_direction>, true);
    RegisterBuiltinVariable("object_index", GetInt<&C::object_index>, nullptr, false);
    RegisterBuiltinVariable("id", GetInt<&C::id>, nullptr, false);
    // One registration covers every alarm[n]. The flat index reaches GetAlarm and SetAlarm through
    // AlarmIndex.
    RegisterBuiltinVariable("alarm", GetAlarm, SetAlarm, true);
    RegisterBuiltinVariable("solid", GetBool<&C::solid>, SetBool<&C::solid>, true);
    RegisterBuiltinVariable("visible", GetBool<&C::visible>, SetBool<&C::visible>, true);
    RegisterBuiltinVariable("persistent", GetBool<&C::persistent>, SetBool<&C::persistent>, true);
    RegisterBuiltinVariable("depth", GetReal<&C::depth>, SetReal<&C::depth>, true);
    RegisterBuiltinVariable("bbox_left", GetInt<&C::bbox_left>, nullptr, false);
    RegisterBuiltinVariable("bbox_right", GetInt<&C::bbox_right>, nullptr, false);
    RegisterBuiltinVariable("bbox_top", GetInt<&C::bbox_top>, nullptr, false);
    RegisterBuiltinVariable("bbox_bottom", GetInt<&C::bbox_bottom>, nullptr, false);
    // Writes to sprite_index and mask_index go through the instance's setters, while path_index
    // and the bbox fields are read-only here.
    RegisterBuiltinVariable("sprite_index", GetInt<&C::sprite_index>, SetIntThrough<&C::SetSprite>, true);
    RegisterBuiltinVariable("image_index", GetReal<&C::image_index>, SetReal<&C::image_index>, true);
    RegisterBuiltinVariable("image_single", GetImageSingle, SetImageSingle, true);
    RegisterBuiltinVariable("image_number", GetImageNumber, nullptr, false);
    // Width pairs with the x scale and height with the y scale. The offsets pair the same way.
    RegisterBuiltinVariable("sprite_width", GetSpriteMeasure<&RSpriteShape::width, &C::image_xscale>, nullptr,
                            false);
    RegisterBuiltinVariable("sprite_height", GetSpriteMeasure<&RSpriteShape::height, &C::image_yscale>,
                            nullptr, false);
    RegisterBuiltinVariable("sprite_xoffset", GetSpriteMeasure<&RSpriteShape::xorigin, &C::image_xscale>,
                            nullptr, false);
    RegisterBuiltinVariable("sprite_yoffset", GetSpriteMeasure<&RSpriteShape::yorigin, &C::image_yscale>,
                            nullptr, false);
    RegisterBuiltinVariable("image_xscale", GetReal<&C::image_xscale>, SetThrough<&C::SetXScale>, true);
    RegisterBuiltinVariable("image_yscale", GetReal<&C::image_yscale>, SetThrough<&C::SetYScale>, true);
    RegisterBuiltinVariable("image_angle", GetReal<&C::image_angle>, SetThrough<&C::SetAngle>, true);
    RegisterBuiltinVariable("image_alpha", GetReal<&C::image_alpha>, SetReal<&C::image_alpha>, true);
    RegisterBuiltinVariable("image_blend", GetInt<&C::image_blend>, SetInt<&C::image_blend>, true);
    RegisterBuiltinVariable("image_speed", GetReal<&C::image_speed>, SetReal<&C::image_speed>, true);
    RegisterBuiltinVariable("mask_index", GetInt<&C::mask_index>, SetIntThrough<&C::SetMask>, true);
    RegisterBuiltinVariable("path_index", GetInt<&C::path_index>, nullptr, false);
    RegisterBuiltinVariable("path_position", GetReal<&C::path_position>, SetThrough<&C::SetPathPosition>,
                            true);
    RegisterBuiltinVariable("path_positionprevious", GetReal<&C::path_positionprevious>,
                            SetThrough<&C::SetPathPositionPrevious>, true);
    RegisterBuiltinVariable("path_speed", GetReal<&C::path_speed>, SetReal<&C::path_speed>, true);
    RegisterBuiltinVariable("path_scale", GetReal<&C::path_scale>, SetReal<&C::path_scale>, true);
    RegisterBuiltinVariable("path_orientation", GetReal<&C::path_orientation>, SetReal<&C::path_orientation>,
                            true);
    RegisterBuiltinVariable("path_endaction", GetInt<&C::path_endaction>, SetInt<&C::path_endaction>, true);
    RegisterBuiltinVariable("timeline_index", GetInt<&C::timeline_index>, SetInt<&C::timeline_index>, true);
    RegisterBuiltinVariable("timeline_position", GetReal<&C::timeline_position>,
                            SetReal<&C::timeline_position>, true);
    RegisterBuiltinVariable("timeline_speed", GetReal<&C::timeline_speed>, SetReal<&C::timeline_speed>, true);
    RegisterBuiltinVariable("timeline_running", GetBool<&C::timeline_running>, SetBool<&C::timeline_running>,
                            true);
    RegisterBuiltinVariable("timeline_loop", GetBool<&C::timeline_loop>, SetBool<&C::timeline_loop>, true);
}

void RegisterWorldVariables()
{
    // score has no side effects and uses the generic setter. lives and health use the event-firing
    // setters above.
    RegisterBuiltinVariable("score", GetGlobal<GLOBAL(g_Score, score)>, SetGlobal<GLOBAL(g_Score, score)>,
                            true);
    RegisterBuiltinVariable("lives", GetGlobal<GLOBAL(g_Score, lives)>, SetLives, true);
    RegisterBuiltinVariable("health", GetGlobal<GLOBAL(g_Score, health)>, SetHealth, true);
    RegisterBuiltinVariable("game_id", GetGlobal<GLOBAL(g_WorldVariables, game_id)>, nullptr, false);
    RegisterBuiltinVariable("working_directory", GetWorkingDirectory, nullptr, false);
    RegisterBuiltinVariable("temp_directory", GetGlobal<GLOBAL(g_WorldVariables, temp_directory)>, nullptr,
                            false);
    RegisterBuiltinVariable("program_directory", GetGlobal<GLOBAL(g_WorldVariables, program_directory)>,
                            nullptr, false);
    RegisterBuiltinVariable("instance_count", GetInstanceCount, nullptr, false);
    RegisterBuiltinVariable("instance_id", GetInstanceId, nullptr, false);
    RegisterBuiltinVariable("view_current", GetGlobal<GLOBAL(g_WorldVariables, view_current)>, nullptr,
                            false);
    RegisterBuiltinVariable("mouse_x", GetGlobal<GLOBAL(g_InputVariables, mouse_x)>, nullptr, false);
    RegisterBuiltinVariable("mouse_y", GetGlobal<GLOBAL(g_InputVariables, mouse_y)>, nullptr, false);
    RegisterBuiltinVariable("mouse_button", GetGlobal<GLOBAL(g_InputVariables, mouse_button)>,
                            SetGlobal<GLOBAL(g_InputVariables, mouse_button)>, true);
    RegisterBuiltinVariable("mouse_lastbutton", GetGlobal<GLOBAL(g_InputVariables, mouse_lastbutton)>,
                            SetGlobal<GLOBAL(g_InputVariables, mouse_lastbutton)>, true);
    RegisterBuiltinVariable("keyboard_key", GetGlobal<GLOBAL(g_InputVariables, keyboard_key)>,
                            SetGlobal<GLOBAL(g_InputVariables, keyboard_key)>, true);
    RegisterBuiltinVariable("keyboard_lastkey", GetGlobal<GLOBAL(g_InputVariables, keyboard_lastkey)>,
                            SetGlobal<GLOBAL(g_InputVariables, keyboard_lastkey)>, true);
    // Reads the stored one-character string, but writes go through SetLastChar, which keeps only
    // the first byte.
    RegisterBuiltinVariable("keyboard_lastchar", GetGlobal<GLOBAL(g_InputVariables, keyboard_lastchar)>,
                            SetLastChar, true);
    RegisterBuiltinVariable("keyboard_string", GetGlobal<GLOBAL(g_InputVariables, keyboard_string)>,
                            SetGlobal<GLOBAL(g_InputVariables, keyboard_string)>, true);
    RegisterBuiltinVariable("cursor_sprite", GetGlobal<GLOBAL(g_WorldVariables, cursor_sprite)>,
                            SetGlobal<GLOBAL(g_WorldVariables, cursor_sprite)>, true);
    // The read is generic, but the write goes through SetShowScore so that show_score_set is
    // recorded.
    RegisterBuiltinVariable("show_score", GetGlobal<GLOBAL(g_Score, show_score)>, SetShowScore, true);
    RegisterBuiltinVariable("show_lives", GetGlobal<GLOBAL(g_Score, show_lives)>,
                            SetGlobal<GLOBAL(g_Score, show_lives)>, true);
    RegisterBuiltinVariable("show_health", GetGlobal<GLOBAL(g_Score, show_health)>,
                            SetGlobal<GLOBAL(g_Score, show_health)>, true);
    RegisterBuiltinVariable("caption_score", GetGlobal<GLOBAL(g_Score, caption_score)>,
                            SetGlobal<GLOBAL(g_Score, caption_score)>, true);
    RegisterBuiltinVariable("caption_lives", GetGlobal<GLOBAL(g_Score, caption_lives)>,
                            SetGlobal<GLOBAL(g_Score, caption_lives)>, true);
    RegisterBuiltinVariable("caption_health", GetGlobal<GLOBAL(g_Score, caption_health)>,
                            SetGlobal<GLOBAL(g_Score, caption_health)>, true);
    RegisterBuiltinVariable("current_time", GetCurrentTime, nullptr, false);
    RegisterBuiltinVariable("current_year", GetDatePart<&RDateParts::year>, nullptr, false);
    RegisterBuiltinVariable("current_month", GetDatePart<&RDateParts::month>, nullptr, false);
    RegisterBuiltinVariable("current_day", GetDatePart<&RDateParts::day>, nullptr, false);
    RegisterBuiltinVariable("current_weekday", GetWeekday, nullptr, false);
    RegisterBuiltinVariable("current_hour", GetDatePart<&RDateParts::hour>, nullptr, false);
    RegisterBuiltinVariable("current_minute", GetDatePart<&RDateParts::minute>, nullptr, false);
    RegisterBuiltinVariable("current_second", GetDatePart<&RDateParts::second>, nullptr, false);
    RegisterBuiltinVariable("event_type", GetContext<&RErrorContext::event_type>, nullptr, false);
    RegisterBuiltinVariable("event_number", GetContext<&RErrorContext::event_number>, nullptr, false);
    RegisterBuiltinVariable("event_object", GetContext<&RErrorContext::object>, nullptr, false);
    RegisterBuiltinVariable("event_action", GetContext<&RErrorContext::action>, nullptr, false);
    RegisterBuiltinVariable("secure_mode", GetGlobal<GLOBAL(g_WorldVariables, secure_mode)>, nullptr, false);
    RegisterBuiltinVariable("debug_mode", GetGlobal<GLOBAL(g_WorldVariables, debug_mode)>, nullptr, false);
    RegisterBuiltinVariable("error_occurred", GetErrorOccurred, SetErrorOccurred, true);
    RegisterBuiltinVariable("error_last", GetErrorLast, SetErrorLast, true);
    RegisterBuiltinVariable("orvana_version", GetVersion, nullptr, false);
}
