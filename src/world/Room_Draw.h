#pragma once

#include <cstdint>
#include <string>

// Drawing one frame of the current room: the views (or the whole room), and
// in each the background colour, the background layers, the tiles, the
// instances and the particle systems merged in depth order, the foregrounds
// and the cursor sprite; then the window caption.

// The whole frame into the current target; the caller presents it. With
// `follow` the views first follow their objects (screen_redraw); the main
// loop has them follow before it asks for the frame.
void DrawFrame(bool follow);
// Hands the views to the window's view map (cleared when views are off).
void UpdateViewMap();
// Draws what falls in the room rectangle with the current viewport and projection.
void DrawRegion(double left, double top, double right, double bottom);

// The window caption from the room caption and the score, lives and health.
std::string FrameCaption();

// Stable insertion sort of the current room's tiles, highest depth first;
// nothing when they are in order already.
void SortTiles();

// The particle systems, when they exist: the highest depth of the systems
// that draw themselves, the next lower depth below a depth, and drawing those
// at a depth. Without them the merged pass draws only tiles and instances.
struct RParticleDrawHooks {
    double (*highest_depth)() = nullptr;
    double (*next_depth)(double depth) = nullptr;
    void (*draw_at)(double depth) = nullptr;
};
void SetParticleDrawHooks(const RParticleDrawHooks& hooks);
bool ParticleDrawHooksInstalled();

// Sizes the drawing region to the room, or to the ports of its visible views.
void FitRegionToRoom();
// Shows the drawn frame and begins the next; the window appears with the
// first frame of the game, not before.
void ShowFrame();
// Draws the room without following the views: the last frame a transition starts from.
void DrawFrameForTransition();
