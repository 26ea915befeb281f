/*
 * Shows one splash at a time (a picture, a rich text or a video), either in a panel window of its
 * own or covering the game window, as g_SplashSettings says at the moment of showing. Each
 * ShowSplash* function checks the file, prints a single line and returns under scripted dialogs,
 * and otherwise goes Prepare, content set-up, Adapt, StartTimer, then Show. All state lives in the
 * one RSplash that Splash returns, and Repaint composes the whole panel from it into a pixel
 * buffer. ServiceSplash drains the window's events, ends the splash on its timer or when a video
 * stops, and repaints for new video frames. EndSplash undoes what Prepare set up.
 */
#include "io/Dialog_Splash.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "graphics/Display_Window.h"
#include "io/Dialog_Answers.h"
#include "io/Dialog_Panel.h"
#include "io/Dialog_RichView.h"
#include "io/Support_Rtf.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Process.h"
#include "platform/Platform_Video.h"

// Read by Prepare, Adapt and Where at every show; the splash_set_* builtins change it, so a
// setting holds for every later splash until changed or reset.
RSplashSettings g_SplashSettings;

namespace {

using TClock = std::chrono::steady_clock;

// The text view's own colour, whatever the splash colour: the system's tooltip yellow.
constexpr int32_t kTextBackground = 0xE1FFFF;
// How often a video is asked whether it still plays.
constexpr auto kRewindPeriod = std::chrono::milliseconds(100);
// A video name this long or longer is refused, as the player of old did.
constexpr size_t kLongestVideoName = 126;

// Builds the placement part of a scripted line; full screen wins over main, and a delay below 1
// adds no time, e.g. main, not full screen, delay 3000 gives "in the game window, 3000 ms".
std::string Where(int32_t delay)
{
    const RSplashSettings& s = g_SplashSettings;
    std::string where = s.fullscreen ? "full screen" : s.main ? "in the game window" : "in a window";
    if (delay >= 1) where += ", " + std::to_string(delay) + " ms";
    return where;
}

// Chooses what Repaint draws and which keys, clicks and wheel moves HandleEvent gives to the
// content.
enum class EContent { Picture, Text, Video };

// The one splash: what it shows, where, and how it ends.
struct RSplash {
    // True from a successful Prepare until EndSplash; Repaint, ServiceSplash and
    // SplashInGameWindow do nothing for a splash that is not active.
    bool active = false;
    bool in_game_window = false;
    // The game window's colour before a main splash replaced it, put back by EndSplash.
    int32_t saved_colour = 0;
    EContent content = EContent::Picture;
    TPanelWindow window;
    // The real client size, read back after Create, Adapt and each Resized event rather than taken
    // from the settings.
    int32_t panel_w = 0, panel_h = 0;
    int32_t colour = 0;
    bool close_button = true, stop_key = true, stop_mouse = true;
    RPixelImage picture;
    // Where the picture or video frame lands in the panel; it stays all zero for a video whose
    // size never came, and then no frame is rendered and Adapt does nothing.
    RSplashFit fit{0, 0, 0, 0};
    CRichView text;
    // Text offset in pixels, kept by Scroll between 0 and content height minus panel height.
    int32_t scroll = 0;
    TVideoPlayer video;
    // Only meaningful while timed is true.
    TClock::time_point close_at{};
    bool timed = false;
    TClock::time_point next_rewind_check{};
    std::vector<uint32_t> pixels;
    // Repaint draws it only when its size equals fit.width × fit.height, so a frame not yet
    // rendered leaves the plain colour.
    std::vector<uint32_t> frame;  // the video's last frame, at the fitted size
};

// A function-local static, built on first use and shared by every function here; there is never
// more than this one splash.
RSplash& Splash()
{
    static RSplash splash;
    return splash;
}

// Passed to WaitWhile as the condition that keeps a waiting show blocked.
bool SplashActive()
{
    return Splash().active;
}

// The preparation every show starts with: where the panel goes, its size,
// the close button and the colours. False when no window can be opened.
bool Prepare()
{
    // Ends any earlier splash first, so its window and video are released and, for a main splash,
    // the colour saved below is the game's and not the previous splash's.
    EndSplash();
    RSplash& sp = Splash();
    const RSplashSettings& s = g_SplashSettings;
    RPanelWindowStyle style;
    sp.in_game_window = s.main;
    if (s.main) {
        // A main splash takes the cover style of the game window, so caption, border, on-top, full
        // screen, position and size settings are not used.
        style = GameWindowCover(s.cursor);
    } else {
        style.caption = s.caption;
        style.border = s.border;
        style.on_top = s.top;
        style.cursor = s.cursor;
        style.fullscreen = s.fullscreen;
        style.x = s.x;
        style.y = s.y;
        style.width = s.width;
        style.height = s.height;
    }
    std::string error;
    // On failure active stays false and nothing else changes; the callers still report success,
    // since the file existed.
    if (!sp.window.Create(style, &error)) return false;
    sp.window.ClientSize(sp.panel_w, sp.panel_h);
    sp.colour = s.colour;
    sp.close_button = s.close_button;
    sp.stop_key = s.stop_key;
    sp.stop_mouse = s.stop_mouse;
    sp.timed = false;
    sp.scroll = 0;
    // Only a splash in the game window changes the game window's colour.
    if (s.main) {
        sp.saved_colour = WindowColour();
        SetWindowColour(s.colour);
    }
    // Set last, so a failed Create leaves no half-made splash behind.
    sp.active = true;
    return true;
}

// With adapt, a window of its own takes the content's size.
void Adapt()
{
    RSplash& sp = Splash();
    const RSplashSettings& s = g_SplashSettings;
    // Only a window of its own that is not full screen adapts, and only when the content has a
    // size; e.g. a 320×200 picture at scale 2 makes the client 640×400 and the picture then starts
    // at 0,0.
    if (!s.adapt || s.main || s.fullscreen || sp.fit.width < 1 || sp.fit.height < 1) return;
    sp.window.SetClientSize(sp.fit.width, sp.fit.height);
    sp.window.ClientSize(sp.panel_w, sp.panel_h);
    sp.fit.x = sp.fit.y = 0;
}

void StartTimer(int32_t delay)
{
    RSplash& sp = Splash();
    // A delay below 1 means no timer: the splash lasts until the user or the video ends it.
    sp.timed = delay >= 1;
    if (sp.timed) sp.close_at = TClock::now() + std::chrono::milliseconds(delay);
}

void Repaint()
{
    RSplash& sp = Splash();
    if (!sp.active || sp.panel_w < 1 || sp.panel_h < 1) return;
    const int32_t w = sp.panel_w, h = sp.panel_h;
    // The buffer is rebuilt at the panel's current size on every repaint, so a resize needs
    // nothing more than this call.
    sp.pixels.assign(size_t(w) * size_t(h), PixelOfColour(sp.colour));
    switch (sp.content) {
        case EContent::Picture:
            PaintSplashPicture(sp.pixels.data(), w, h, sp.colour, sp.picture, sp.fit);
            break;
        case EContent::Text:
            sp.text.Paint(sp.pixels.data(), w, h, sp.scroll, kTextBackground);
            break;
        case EContent::Video:
            // The frame is already at the fitted size, so it is drawn one to one into the fit
            // rectangle over the splash colour.
            if (sp.frame.size() == size_t(sp.fit.width) * size_t(sp.fit.height))
                PaintSplashPicture(sp.pixels.data(), w, h, sp.colour,
                                   RPixelImage{sp.fit.width, sp.fit.height, sp.frame},
                                   {sp.fit.x, sp.fit.y, sp.fit.width, sp.fit.height});
            break;
    }
    // Drawn last so content never covers it; the square is the same one HandleEvent hit-tests for
    // a click.
    if (sp.close_button) PaintCloseButton(sp.pixels.data(), w, h, w - kCloseButtonSize, 0);
    sp.window.Paint(sp.pixels.data(), w, h);
}

// The last step of every show: the game window or interrupt waits for the
// end; a window of its own beside the game returns at once.
void Show()
{
    Repaint();
    // With the game window or interrupt set this blocks until the splash ends; otherwise it
    // returns with the splash still showing, and ServiceSplash has to be called for it to react.
    if (Splash().in_game_window || g_SplashSettings.interrupt) WaitWhile(SplashActive);
}

void Scroll(int32_t by)
{
    RSplash& sp = Splash();
    // E.g. content 1000 high in a 480 panel gives most 520, so at scroll 510 a down arrow stops at
    // 520; text shorter than the panel gives 0 and never scrolls.
    const int32_t most = std::max(sp.text.ContentHeight() - sp.panel_h, 0);
    sp.scroll = std::clamp(sp.scroll + by, 0, most);
    Repaint();
}

void HandleEvent(const RWindowEvent& e)
{
    RSplash& sp = Splash();
    switch (e.kind) {
        case RWindowEvent::Quit:
            EndSplash();
            break;
        case RWindowEvent::KeyDown: {
            const int32_t key = PanelKey(e);
            if (key == VK_ESCAPE && sp.stop_key) {
                EndSplash();
            } else if (sp.content == EContent::Text) {
                // Arrow keys move 20 pixels and page keys a whole panel height; these only apply
                // to text content.
                if (key == 38) Scroll(-20);          // up
                if (key == 40) Scroll(20);           // down
                if (key == 33) Scroll(-sp.panel_h);  // page up
                if (key == 34) Scroll(sp.panel_h);   // page down
            }
            break;
        }
        case RWindowEvent::MouseDown: {
            const bool on_close =
                sp.close_button && e.a >= sp.panel_w - kCloseButtonSize && e.b < kCloseButtonSize;
            // The text view takes its own clicks; the panel, picture and video surface stop the splash.
            if (on_close || (sp.stop_mouse && sp.content != EContent::Text)) EndSplash();
            break;
        }
        case RWindowEvent::MouseWheel:
            // Each unit of e.b moves 48 pixels, positive values toward the top.
            if (sp.content == EContent::Text) Scroll(-e.b * 48);
            break;
        case RWindowEvent::Resized:
            sp.window.ClientSize(sp.panel_w, sp.panel_h);
            Repaint();
            break;
        case RWindowEvent::Exposed:
            Repaint();
            break;
        default:
            break;
    }
}

}  // namespace

void ResetSplashSettings()
{
    // Back to the member initialisers of RSplashSettings.
    g_SplashSettings = RSplashSettings{};
}

RSplashFit FitSplash(int32_t w, int32_t h, int32_t pw, int32_t ph, double scale)
{
    double s = scale;
    // With no fixed scale the smaller of the two ratios keeps the whole picture inside the panel;
    // e.g. 320×200 on 640×480 gives ratios 2 and 2.4, so s = 2, size 640×400 at 0,40. An empty
    // picture falls back to 1 and yields a 0×0 fit.
    if (s <= 0) s = (w > 0 && h > 0) ? std::min(double(pw) / w, double(ph) / h) : 1.0;
    const int32_t cw = int32_t(std::nearbyint(w * s));
    const int32_t ch = int32_t(std::nearbyint(h * s));
    // A fixed scale larger than the panel gives negative x or y; PaintSplashPicture clips to the
    // panel.
    return {(pw - cw) / 2, (ph - ch) / 2, cw, ch};
}

void PaintSplashPicture(uint32_t* pixels, int32_t w, int32_t h, int32_t colour, const RPixelImage& picture,
                        const RSplashFit& fit)
{
    // The whole panel is cleared first, so an empty picture or fit leaves a plain coloured panel.
    std::fill(pixels, pixels + size_t(w) * size_t(h), PixelOfColour(colour));
    if (picture.width < 1 || picture.height < 1 || fit.width < 1 || fit.height < 1) return;
    // Clips the fit rectangle to the panel so only visible pixels are visited.
    const int32_t x0 = std::max(fit.x, 0), x1 = std::min(fit.x + fit.width, w);
    const int32_t y0 = std::max(fit.y, 0), y1 = std::min(fit.y + fit.height, h);
    for (int32_t y = y0; y < y1; ++y) {
        // Each target pixel takes the picture's pixel under its centre.
        const int32_t sy = int32_t((int64_t(y - fit.y) * 2 + 1) * picture.height / (int64_t(fit.height) * 2));
        const uint32_t* row = picture.pixels.data() + size_t(sy) * size_t(picture.width);
        uint32_t* out = pixels + size_t(y) * size_t(w);
        for (int32_t x = x0; x < x1; ++x) {
            const int32_t sx =
                int32_t((int64_t(x - fit.x) * 2 + 1) * picture.width / (int64_t(fit.width) * 2));
            const uint32_t p = row[sx];
            const uint32_t a = p >> 24;
            // Opaque source pixels are copied; others blend each channel with the panel pixel,
            // rounding by +127, and come out opaque; e.g. alpha 128 over black gives
            // (255×128+127)/255 = 128.
            if (a == 255) {
                out[x] = p;
                continue;
            }
            const uint32_t b = out[x];
            uint32_t mixed = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t c = ((p >> shift & 0xFF) * a + (b >> shift & 0xFF) * (255 - a) + 127) / 255;
                mixed |= c << shift;
            }
            out[x] = mixed;
        }
    }
}

bool ShowSplashImage(const std::string& path, int32_t delay)
{
    const std::string native = NativePath(path);
    // Only a missing file counts as failure; an unreadable or undecodable one still shows an empty
    // splash.
    if (!FileExists(native)) return false;
    RPixelImage image;
    std::vector<uint8_t> bytes;
    const bool decoded = ReadWholeFile(native, bytes) &&
                         DecodeImage(ImageFormatFromName(native), bytes.data(), bytes.size(), 0, image);
    // A file that is no picture shows an empty splash, as a picture view with
    // nothing loaded would.
    const std::string what = decoded ? std::to_string(image.width) + "x" + std::to_string(image.height)
                                     : std::string("not a picture");
    // A scripted run records the size or "not a picture" and the placement, and opens nothing.
    if (ScriptedDialogs()) {
        PrintDialogLine("splash image", path + " (" + what + ", " + Where(delay) + ")", "closed");
        return true;
    }
    if (!Prepare()) return true;
    RSplash& sp = Splash();
    sp.content = EContent::Picture;
    sp.picture = std::move(image);
    // Fitted to the panel as opened; Adapt may then shrink the window to the fitted size.
    sp.fit = FitSplash(sp.picture.width, sp.picture.height, sp.panel_w, sp.panel_h, g_SplashSettings.scale);
    Adapt();
    StartTimer(delay);
    Show();
    return true;
}

bool ShowSplashText(const std::string& path, int32_t delay)
{
    const std::string native = NativePath(path);
    if (!FileExists(native)) return false;
    std::vector<uint8_t> bytes;
    ReadWholeFile(native, bytes);
    RRtfDocument document =
        ReadRtf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (ScriptedDialogs()) {
        std::string plain = RtfPlainText(document);
        // The logged text is cut to its first 200 bytes, followed by "...".
        if (plain.size() > 200) plain = plain.substr(0, 200) + "...";
        PrintDialogLine("splash text", path + " (" + Where(delay) + "): " + plain, "closed");
        return true;
    }
    if (!Prepare()) return true;
    RSplash& sp = Splash();
    sp.content = EContent::Text;
    sp.text.SetDocument(std::move(document));
    // Laid out at the panel width; text splashes do not adapt the window.
    sp.text.Layout(sp.panel_w);
    StartTimer(delay);
    Show();
    return true;
}

bool ShowSplashVideo(const std::string& path, bool loop)
{
    // Checked on the name as the script gave it and before the file lookup, so 127 characters or
    // more fail even for an existing file.
    if (path.size() > kLongestVideoName) return false;
    const std::string native = NativePath(path);
    if (!FileExists(native)) return false;
    if (ScriptedDialogs()) {
        PrintDialogLine("splash video", path + " (" + Where(0) + (loop ? ", looping" : "") + ")", "closed");
        return true;
    }
    if (!Prepare()) return true;
    RSplash& sp = Splash();
    sp.content = EContent::Video;
    sp.frame.clear();
    // Cleared so a size from an earlier video cannot be used if this one never reports its own.
    sp.fit = {0, 0, 0, 0};
    // Sound plays when there is a device for it; the player falls back to none.
    if (sp.video.Open(native, loop, true, nullptr) && sp.video.WaitForSize(5000)) {
        sp.fit =
            FitSplash(sp.video.Width(), sp.video.Height(), sp.panel_w, sp.panel_h, g_SplashSettings.scale);
        Adapt();
    }
    // Videos have no delay; their end comes from these periodic checks, the first one period after
    // the show.
    sp.next_rewind_check = TClock::now() + kRewindPeriod;
    Show();
    return true;
}

bool ShowSplashWeb(const std::string& url)
{
    // rfind with position 0 only matches at the start, so these are prefix checks.
    const bool allowed =
        url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind("file:", 0) == 0;
    if (ScriptedDialogs()) {
        PrintDialogLine("splash web", url, allowed ? "opened" : "failed");
        return allowed;
    }
    // A disallowed address and an opening failure both end in the same message and false.
    if (allowed && OpenWithShell(url, "")) return true;
    ShowPlainMessage("Failed to display the webpage");
    return false;
}

bool SplashInGameWindow()
{
    return Splash().active && Splash().in_game_window;
}

void SplashKey(int32_t key)
{
    if (!SplashInGameWindow()) return;
    // Key 0, the close request, always ends the splash; Escape only while stop key is on.
    if (key == 0 || (key == VK_ESCAPE && Splash().stop_key)) EndSplash();
}

void EndSplash()
{
    RSplash& sp = Splash();
    // Makes repeat calls harmless; active is cleared before anything is torn down.
    if (!sp.active) return;
    sp.active = false;
    if (sp.in_game_window) SetWindowColour(sp.saved_colour);
    sp.in_game_window = false;
    sp.video.Close();
    sp.timed = false;
    sp.window.Destroy();
    // Picture and frame are released, while the text view keeps its document until the next
    // SetDocument.
    sp.picture = RPixelImage{};
    sp.frame.clear();
}

void ServiceSplash()
{
    RSplash& sp = Splash();
    if (!sp.active) return;
    std::vector<RWindowEvent> events;
    sp.window.TakeEvents(events);
    for (const RWindowEvent& e : events) {
        HandleEvent(e);
        // Stops at the event that ended the splash, so later events are not applied to a destroyed
        // window.
        if (!sp.active) return;
    }
    const TClock::time_point now = TClock::now();
    // Timer is checked after events, so a click or key in the same pass wins.
    if (sp.timed && now >= sp.close_at) return EndSplash();
    if (sp.content != EContent::Video) return;
    // Poll runs on every call, but a stopped video ends the splash only at a rewind check.
    const bool playing = sp.video.Poll();
    if (now >= sp.next_rewind_check) {
        sp.next_rewind_check = now + kRewindPeriod;
        // Looping is the player's own; a video that stopped has ended (or never played).
        if (!playing) return EndSplash();
    }
    // A frame is rendered only when a fitted size exists, and the panel repaints only when
    // rendering succeeds.
    if (sp.fit.width > 0 && sp.fit.height > 0 && sp.video.FrameWaiting()) {
        sp.frame.resize(size_t(sp.fit.width) * size_t(sp.fit.height));
        if (sp.video.RenderFrame(sp.frame.data(), sp.fit.width, sp.fit.height)) Repaint();
    }
}
