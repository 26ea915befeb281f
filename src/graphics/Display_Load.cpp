/*
 * Builds the loading window's picture in memory and paints it into a platform picture window.
 * MakeLoadLayout decodes the settings' pictures and derives the bar geometry once.
 * ComposeLoadWindow then redraws the whole picture for each progress value, layering the panel,
 * the load picture, the bar back, the filled front and the debug label in that order.
 * ShowLoadWindow creates the single window held in g_load, and SetLoadProgress and CloseLoadWindow
 * act on it only while it exists.
 */
#include "graphics/Display_Load.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "common/Game_Settings.h"
#include "platform/Platform_Font.h"
#include "platform/Platform_PictureWindow.h"

namespace {

// The panel colour of a window without a picture of its own.
constexpr uint32_t kPanelPixel = 0xFFF0F0F0u;
// Bar colours for a progress bar whose pictures the game did not give.
constexpr uint32_t kDefaultBackPixel = 0xFFC8C8C8u, kDefaultFrontPixel = 0xFF3060C0u;
// Every bar picture is stretched or cut to this height.
constexpr int32_t kBarHeight = 16;

struct RLoadWindow {
    TPictureWindow window;
    RLoadLayout layout;
};
// The stage text's label: transparent, over the bar, the text centred vertically.
constexpr int32_t kLabelLeft = 32, kLabelWidth = 273, kLabelHeight = 17;
// The one open loading window; null when closed, when head-less, or when creation failed.
std::unique_ptr<RLoadWindow> g_load;

TBitmap32 Decode(const RStoredImage& stored)
{
    TBitmap32 picture;
    // A null or empty stored image gives an empty bitmap, and one that fails to load is freed, so
    // callers only ever test Empty().
    if (stored && !stored->empty() && !picture.LoadBmp(*stored)) picture.Free();
    return picture;
}

TBitmap32 Stretched(const TBitmap32& source, int32_t w, int32_t h)
{
    TBitmap32 out = source;
    // A source already at the requested size is returned as an unchanged copy.
    if (out.Width() != w || out.Height() != h) out.Resize(w, h, 1);
    return out;
}

void FillRect(TBitmap32& canvas, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t pixel)
{
    // Both ranges are clamped to the canvas, so a rectangle partly outside fills only the overlap,
    // and one fully outside fills nothing.
    for (int32_t row = std::max(y, 0); row < std::min(y + h, canvas.Height()); ++row)
        for (int32_t col = std::max(x, 0); col < std::min(x + w, canvas.Width()); ++col)
            canvas.Row(row)[col] = pixel;
}

void DrawLabel(TBitmap32& canvas, int32_t top, const std::string& text)
{
    static TPlatformFont font;
    // The font is opened on first use and kept; while it cannot open, each call tries again and
    // draws no text.
    if (!font.IsOpen() && !font.Open("MS Sans Serif", 8, false, false)) return;
    int32_t x = kLabelLeft;
    // Centres the line in the label box, e.g. a line height of 13 gives y = top + 2.
    const int32_t y = top + (kLabelHeight - font.LineHeight()) / 2;
    for (unsigned char c : text) {
        // Text is cut at the label's right edge rather than wrapped; a character starting just
        // before the edge can still reach past it.
        if (x >= kLabelLeft + kLabelWidth) break;
        font.DrawChar(canvas.Pixels(), canvas.Width(), canvas.Height(), x, y, c, 0x000000);
        x += font.CharAdvance(c);
    }
}

TBitmap32 ComposeBar(const RLoadLayout& layout, int32_t percent)
{
    TBitmap32 canvas;
    canvas.SetSizeAndFill(layout.width, layout.height, kPanelPixel);
    if (!layout.image.Empty()) canvas.CopyRect(0, 0, layout.image, 0, 0, layout.width, layout.height);
    // Without a bar, or with a bar width below 1, the picture is only the panel and load picture.
    if (!layout.show_bar || layout.bar_width < 1) return canvas;
    const int32_t left = layout.bar_left, top = layout.bar_top;
    if (layout.back.Empty())
        FillRect(canvas, left, top, layout.bar_width, kBarHeight, kDefaultBackPixel);
    else
        canvas.CopyRect(left, top, Stretched(layout.back, layout.bar_width, kBarHeight), 0, 0,
                        layout.bar_width, kBarHeight);
    // E.g. a bar width of 284 at 50 percent fills 142 pixels.
    const int32_t filled = LoadBarFill(layout.bar_width, percent);
    // At 0 percent only the back of the bar shows.
    if (filled < 1) return canvas;
    if (layout.front.Empty())
        FillRect(canvas, left, top, filled, kBarHeight, kDefaultFrontPixel);
    else if (layout.scale_front)
        canvas.CopyRect(left, top, Stretched(layout.front, filled, kBarHeight), 0, 0, filled, kBarHeight);
    else
        // The picture keeps its size; the filled part shows as much of its left side as fits.
        canvas.CopyRect(left, top, layout.front, 0, 0, std::min(filled, layout.front.Width()),
                        std::min(kBarHeight, layout.front.Height()));
    return canvas;
}

}  // namespace

RLoadLayout MakeLoadLayout(const RGameSettings& settings, bool debug)
{
    RLoadLayout layout;
    layout.image = Decode(settings.load_image);
    layout.show_bar = settings.show_progress_bar;
    if (layout.show_bar) {
        layout.back = Decode(settings.progress_back_image);
        layout.front = Decode(settings.progress_front_image);
    }
    layout.scale_front = settings.scale_progress_bar;
    // The stage text needs both debug mode and a shown bar.
    layout.show_text = debug && settings.show_progress_bar;
    if (!layout.image.Empty()) {
        layout.width = layout.image.Width();
        layout.height = layout.image.Height();
    }
    // The bar sits 32 pixels above the bottom and keeps its left margin on the right.
    layout.bar_top = layout.height - 32;
    layout.bar_width = layout.width - 2 * layout.bar_left;
    return layout;
}

uint32_t LoadKeyPixel(const RLoadLayout& layout)
{
    if (layout.image.Empty()) return kPanelPixel;
    return layout.image.GetPixel(0, layout.image.Height() - 1);
}

int32_t LoadBarFill(int32_t bar_width, int32_t percent)
{
    // With the default rounding mode, halves go to even: width 10 at 25 percent is 2.5, which
    // gives 2.
    return int32_t(std::nearbyint(double(bar_width) * percent / 100));
}

TBitmap32 ComposeLoadWindow(const RLoadLayout& layout, int32_t percent, const std::string& text)
{
    TBitmap32 canvas = ComposeBar(layout, percent);
    if (layout.show_text) DrawLabel(canvas, layout.bar_top, text);
    return canvas;
}

void ShowLoadWindow(const RGameSettings& settings, bool debug, bool headless)
{
    // A second call while a window is open changes nothing, so the first window and its layout
    // stay.
    if (headless || g_load) return;
    auto load = std::make_unique<RLoadWindow>();
    load->layout = MakeLoadLayout(settings, debug);
    // If creation fails, `load` is dropped and g_load stays null, so later progress calls do
    // nothing.
    if (!load->window.Create(load->layout.width, load->layout.height, nullptr, settings.load_transparent))
        return;
    if (settings.load_transparent) {
        if (load->window.Shaped())
            load->window.SetColourKey(LoadKeyPixel(load->layout));
        else
            std::fprintf(
                stderr,
                "orvana: [load window] the video driver has no shaped windows; the loading window is "
                "shown without its transparent colour\n");
    }
    // E.g. an alpha of 128 gives an opacity of about 0.502.
    if (settings.load_alpha < 255) load->window.SetOpacity(settings.load_alpha / 255.0);
    // g_load must be set before SetLoadProgress, which returns at once while it is null.
    g_load = std::move(load);
    SetLoadProgress(0, "Loading");
    g_load->window.Show();
    SetLoadProgress(0, "Loading");
}

void SetLoadProgress(int32_t percent, const std::string& text)
{
    if (!g_load) return;
    // The whole picture is composed again on every call; nothing is kept from the previous frame.
    const TBitmap32 picture = ComposeLoadWindow(g_load->layout, percent, text);
    g_load->window.Paint(picture.Pixels(), picture.Width(), picture.Height());
}

void CloseLoadWindow()
{
    // Destroys the window and the layout's decoded pictures together.
    g_load.reset();
}

bool LoadWindowOpen()
{
    return g_load != nullptr;
}
