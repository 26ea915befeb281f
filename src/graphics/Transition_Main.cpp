/*
 * Captures the last frame of the old room and the first frame of the new one in two surfaces, then
 * plays them together as a built-in or script-drawn transition. TransitionBegin makes the
 * old-frame surface the target and calls draw_frame into it, then leaves a new-frame surface as
 * the target so the next frame drawn lands there. TransitionPresent resets the target, draws steps
 * + 1 frames with the fraction running from 0 to 1, and frees both surfaces. Every function shares
 * the single g_transition record: step count, active kind, both surface ids, the custom-kind table
 * and the installed call.
 */
#include "graphics/Transition_Main.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "graphics/Display_Device.h"
#include "graphics/Draw_Main.h"
#include "graphics/Surface_Main.h"
#include "graphics/Texture_Draw.h"
#include "graphics/Texture_Main.h"
#include "script/Code_Error.h"

namespace {

// One custom kind's entry; a negative function marks an unused slot, which is what the table's
// resize fills new slots with.
struct RCustomTransition {
    int32_t function = -1;
    std::string name;
};

struct RTransitionState {
    int32_t steps = 80;
    // Kept even when the kind does not exist, so TransitionPending can tell from it that nothing
    // is to be shown.
    int32_t active = 0;  // the kind being shown; -1 after a failure
    // Surface ids, -1 when no surface is held.
    int32_t old_surface = -1, new_surface = -1;
    std::vector<RCustomTransition> custom;  // index = kind
    TTransitionCall call = nullptr;
} g_transition;

constexpr int32_t kWhite = 0xFFFFFF;

int32_t Round(double v)
{
    return int32_t(std::nearbyint(v));
}

// Draws the entire surface with its top-left at (x, y), unscaled and unrotated, at the given
// alpha; a missing surface draws nothing.
void DrawWhole(int32_t surface, double x, double y, double alpha = 1)
{
    if (!SurfaceExists(surface)) return;
    TextureDrawExt(SurfaceTexture(surface), kWhite, alpha, 0, x, y, 1, 1, 0, 0);
}

// The part (left, top, width, height) of a surface drawn in its own place.
void DrawInPlace(int32_t surface, double left, double top, double width, double height)
{
    // Source and destination rectangles are the same, so the part lands exactly where it sits in
    // the full frame; an empty part draws nothing.
    if (!SurfaceExists(surface) || width <= 0 || height <= 0) return;
    TextureDrawPartExt(SurfaceTexture(surface), kWhite, 1, 0, left, top, width, height, left, top, 1, 1);
}

// Kinds 1..4: the growing part of the new frame over the old one.
void CreateFrom(int32_t direction, int32_t o, int32_t n, int32_t w, int32_t h, double f)
{
    DrawWhole(o, 0, 0);
    // The new frame's revealed size, e.g. w = 640, f = 0.25 gives rw = 160.
    const int32_t rw = Round(w * f), rh = Round(h * f);
    // Direction 1 grows from the left edge, 2 from the right (x = w - rw), 3 from the top, 4 from
    // the bottom.
    switch (direction) {
        case 1:
            DrawInPlace(n, 0, 0, rw, h);
            break;
        case 2:
            DrawInPlace(n, w - rw, 0, rw, h);
            break;
        case 3:
            DrawInPlace(n, 0, 0, w, rh);
            break;
        case 4:
            DrawInPlace(n, 0, h - rh, w, rh);
            break;
        default:
            break;
    }
}

// Kinds 10..13: stripes of the new frame that grow until they meet.
void Interlaced(int32_t kind, int32_t o, int32_t n, int32_t w, int32_t h, double f)
{
    // c is the step the fraction stands for: steps = 80, f = 0.5 gives c = 40 and half = 40.
    const int32_t steps = g_transition.steps, half = steps / 2, c = Round(f * steps);
    // The last step shows the whole new frame.
    if (c == steps) {
        DrawWhole(n, 0, 0);
        return;
    }
    const int32_t direction = kind - 9;  // 1 left, 2 right, 3 top, 4 bottom
    // During the first half only stripes cover the old frame; after it a wipe in the same
    // direction also grows, e.g. c = 60, half = 40 gives a wipe fraction of 0.5.
    if (half >= c)
        DrawWhole(o, 0, 0);
    else
        CreateFrom(direction, o, n, w, h, double(c - half) / half);
    const bool vertical = direction <= 2;
    // Draws up to half + 1 stripes, each w/steps (or h/steps) thick and 2·w/steps apart.
    for (int32_t i = 0; i <= half; ++i) {
        const bool from_start = direction == 1 || direction == 3;
        // Directions 1 and 3 show stripes 0..c, directions 2 and 4 stripes half - c..half; with
        // half = 40 and c = 10, direction 2 shows stripes 30..40.
        if (from_start ? i > c : i < half - c) continue;
        if (vertical)
            DrawInPlace(n, Round(double(w) / steps * 2 * i), 0, Round(double(w) / steps), h);
        else
            DrawInPlace(n, 0, Round(double(h) / steps * 2 * i), w, Round(double(h) / steps));
    }
}

void Spin(int32_t n, int32_t w, int32_t h, double f, double t)
{
    if (!SurfaceExists(n)) return;
    // Subtracts the rotated half-size of the f-scaled frame so that its centre stays at (w/2, h/2)
    // while it turns and grows.
    const double x = w / 2.0 - (f * std::sin(t) * h) / 2 - (w * f * std::cos(t)) / 2;
    const double y = h / 2.0 - (h * f * std::cos(t)) / 2 + (f * std::sin(t) * w) / 2;
    TextureDrawExt(SurfaceTexture(n), kWhite, 1, t, x, y, f, f, 0, 0);
}

void DrawCustom(int32_t kind, int32_t w, int32_t h, double f)
{
    // A kind past the table's end has no entry.
    const RCustomTransition* custom =
        size_t(kind) < g_transition.custom.size() ? &g_transition.custom[size_t(kind)] : nullptr;
    if (!custom || custom->function < 0) {
        ShowError("Transition Function does not exist.", false);
        return;
    }
    // Without an installed call a defined custom kind draws nothing and shows no error.
    if (!g_transition.call) return;
    // Argument order is the one TTransitionCall promises: old surface, new surface, width, height,
    // fraction.
    RValue args[5] = {RValue(double(g_transition.old_surface)), RValue(double(g_transition.new_surface)),
                      RValue(double(w)), RValue(double(h)), RValue(f)};
    std::string error;
    if (!g_transition.call(custom->function, args, error))
        ShowError("ERROR in transition function " + custom->name + "\r" + error, false);
}

void FreeSurfaces()
{
    if (g_transition.old_surface >= 0) SurfaceDelete(g_transition.old_surface);
    if (g_transition.new_surface >= 0) SurfaceDelete(g_transition.new_surface);
    // Resetting both ids to -1 is what makes TransitionPending false afterwards.
    g_transition.old_surface = g_transition.new_surface = -1;
}

}  // namespace

int32_t TransitionSteps()
{
    return g_transition.steps;
}

void SetTransitionSteps(int32_t steps)
{
    // At least 1, so count / steps in TransitionPresent never divides by zero; 0 or a negative
    // count becomes 1.
    g_transition.steps = std::max(steps, 1);
}

bool TransitionDefine(int32_t kind, int32_t function, const std::string& name)
{
    if (kind < 1 || kind >= TRANSITION_CUSTOM_LIMIT) return false;
    // The table grows a thousand kinds at a time.
    if (size_t(kind) >= g_transition.custom.size())
        g_transition.custom.resize((size_t(kind) / 1000 + 1) * 1000);
    // Redefining a kind overwrites its entry.
    g_transition.custom[size_t(kind)] = {function, name};
    return true;
}

bool TransitionExists(int32_t kind)
{
    // Built-in kinds exist whether or not the table has an entry for them.
    if (kind >= 1 && kind <= TRANSITION_BUILTIN_KINDS) return true;
    return kind > 0 && size_t(kind) < g_transition.custom.size() &&
           g_transition.custom[size_t(kind)].function >= 0;
}

void SetTransitionCall(TTransitionCall call)
{
    g_transition.call = call;
}

bool TransitionCallInstalled()
{
    return g_transition.call != nullptr;
}

void TransitionBegin(int32_t kind, void (*draw_frame)())
{
    // A transition that never got its first frame (drawing was off) goes first.
    if (TransitionPending()) SurfaceTargetReset();
    FreeSurfaces();
    g_transition.active = kind;
    // An unknown kind or no device leaves no surfaces, so the next frame is drawn and presented
    // normally.
    if (!TransitionExists(kind) || !DrawDevice()) return;
    const int32_t w = DrawDevice()->AreaWidth(), h = DrawDevice()->AreaHeight();
    g_transition.old_surface = SurfaceNew(w, h);
    // A failure here marks the kind -1, which TransitionExists rejects, so nothing is pending.
    if (g_transition.old_surface < 0 || !SurfaceTargetSet(g_transition.old_surface)) {
        FreeSurfaces();
        g_transition.active = -1;
        return;
    }
    // Draws the current frame into the old-frame surface, which is the target at this point.
    if (draw_frame) draw_frame();
    g_transition.new_surface = SurfaceNew(w, h);
    if (g_transition.new_surface < 0 || !SurfaceTargetSet(g_transition.new_surface)) {
        // The old-frame surface is still the target, so the target is reset before both surfaces
        // are freed.
        SurfaceTargetReset();
        FreeSurfaces();
        g_transition.active = -1;
    }
}

bool TransitionPending()
{
    // Pending from a successful TransitionBegin until TransitionPresent or a later TransitionBegin
    // frees the surfaces.
    return g_transition.new_surface >= 0 && TransitionExists(g_transition.active);
}

void TransitionPresent()
{
    if (!TransitionPending()) {
        PresentFrame();
        return;
    }
    // Stops drawing into the new-frame surface so the steps below reach the screen.
    SurfaceTargetReset();
    const int32_t w = DrawDevice()->AreaWidth(), h = DrawDevice()->AreaHeight();
    const int32_t steps = g_transition.steps, kind = g_transition.active;
    // With steps = 80 this draws 81 frames at f = 0, 0.0125, …, 1.
    for (int32_t count = 0; count <= steps; ++count) {
        const double f = double(count) / steps;
        BeginScene();
        // A kind up to TRANSITION_BUILTIN_KINDS is always drawn built in, even if a custom
        // function is defined for it.
        if (kind <= TRANSITION_BUILTIN_KINDS)
            TransitionDrawBuiltin(kind, g_transition.old_surface, g_transition.new_surface, w, h, f);
        else
            DrawCustom(kind, w, h, f);
        WaitVerticalBlank();
        PresentFrame();
    }
    FreeSurfaces();
}

void TransitionDrawBuiltin(int32_t kind, int32_t o, int32_t n, int32_t w, int32_t h, double f)
{
    const int32_t rw = Round(w * f), rh = Round(h * f);
    switch (kind) {
        case 1:
        case 2:
        case 3:
        case 4:
            CreateFrom(kind, o, n, w, h, f);
            return;
        case 5:
            DrawWhole(o, 0, 0);
            // Kind 5 grows a centred part of the new frame: w = 640, f = 0.5 gives x = 160 and
            // width 320.
            DrawInPlace(n, Round((w - w * f) * 0.5), Round((h - h * f) * 0.5), rw, rh);
            return;
        case 6:
            DrawWhole(o, 0, 0);
            // Kinds 6..9 slide the new frame in over a still old frame, from the left, right, top
            // and bottom in turn.
            DrawWhole(n, rw - w, 0);
            return;
        case 7:
            DrawWhole(o, 0, 0);
            DrawWhole(n, w - rw, 0);
            return;
        case 8:
            DrawWhole(o, 0, 0);
            DrawWhole(n, 0, rh - h);
            return;
        case 9:
            DrawWhole(o, 0, 0);
            DrawWhole(n, 0, h - rh);
            return;
        case 10:
        case 11:
        case 12:
        case 13:
            Interlaced(kind, o, n, w, h, f);
            return;
        case 14:
            // Kinds 14..17 push the old frame out while the new one slides in behind it.
            DrawWhole(o, rw, 0);
            DrawWhole(n, rw - w, 0);
            return;
        case 15:
            DrawWhole(o, -rw, 0);
            DrawWhole(n, w - rw, 0);
            return;
        case 16:
            DrawWhole(o, 0, rh);
            DrawWhole(n, 0, rh - h);
            return;
        case 17:
            DrawWhole(o, 0, -rh);
            DrawWhole(n, 0, h - rh);
            return;
        case 18:
        case 19:
            DrawWhole(o, 0, 0);
            // Kinds 18 and 19 turn in opposite directions through one full turn by the angle
            // 2π·√f, so the spin is fastest at the start, while the scale grows with f.
            Spin(n, w, h, f, (kind == 18 ? 2 : -2) * std::numbers::pi * std::sqrt(f));
            return;
        case 20:
            DrawWhole(o, 0, 0);
            // Kind 20 cross-fades: the new frame at alpha f over the old one.
            DrawWhole(n, 0, 0, f);
            return;
        case 21:
            DrawClear(0xFF000000u);
            // Kind 21 fades the old frame out over the cleared target in the first half and the
            // new one in during the second: f = 0.75 gives the new frame alpha 0.5.
            if (f > 0.5)
                DrawWhole(n, 0, 0, 2 * f - 1);
            else
                DrawWhole(o, 0, 0, 1 - 2 * f);
            return;
        default:
            return;
    }
}

void TransitionReset()
{
    FreeSurfaces();
    // Replacing the whole record also drops the installed call.
    g_transition = RTransitionState{};
}
