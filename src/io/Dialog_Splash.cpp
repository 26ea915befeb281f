#include "io/Dialog_Splash.h"

#include <algorithm>
#include <cmath>

#include "io/Dialog_Answers.h"
#include "io/Support_Rtf.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Image.h"

RSplashSettings g_SplashSettings;

namespace {

std::string Where(int32_t delay)
{
    const RSplashSettings& s = g_SplashSettings;
    std::string where = s.fullscreen ? "full screen" : s.main ? "in the game window" : "in a window";
    if (delay >= 1) where += ", " + std::to_string(delay) + " ms";
    return where;
}

// The plain form until splashes have a window of their own.
void ShowPlainSplash(const std::string& text)
{
    ShowButtonsWindow(g_SplashSettings.caption, text, {"", "OK", ""});
}

}  // namespace

void ResetSplashSettings()
{
    g_SplashSettings = RSplashSettings{};
}

RSplashFit FitSplash(int32_t w, int32_t h, int32_t pw, int32_t ph, double scale)
{
    double s = scale;
    if (s <= 0) s = (w > 0 && h > 0) ? std::min(double(pw) / w, double(ph) / h) : 1.0;
    const int32_t cw = int32_t(std::nearbyint(w * s));
    const int32_t ch = int32_t(std::nearbyint(h * s));
    return {(pw - cw) / 2, (ph - ch) / 2, cw, ch};
}

bool ShowSplashImage(const std::string& path, int32_t delay)
{
    const std::string native = NativePath(path);
    if (!FileExists(native)) return false;
    RPixelImage image;
    std::vector<uint8_t> bytes;
    const bool decoded = ReadWholeFile(native, bytes) &&
                         DecodeImage(ImageFormatFromName(native), bytes.data(), bytes.size(), 0, image);
    // A file that is no picture shows an empty splash, as a picture view with
    // nothing loaded would.
    const std::string what = decoded ? std::to_string(image.width) + "x" + std::to_string(image.height)
                                     : std::string("not a picture");
    if (ScriptedDialogs()) {
        PrintDialogLine("splash image", path + " (" + what + ", " + Where(delay) + ")", "closed");
        return true;
    }
    ShowPlainSplash(path + " (" + what + ")");
    return true;
}

bool ShowSplashText(const std::string& path, int32_t delay)
{
    const std::string native = NativePath(path);
    if (!FileExists(native)) return false;
    std::vector<uint8_t> bytes;
    ReadWholeFile(native, bytes);
    std::string plain =
        RtfPlainText(ReadRtf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    if (ScriptedDialogs()) {
        if (plain.size() > 200) plain = plain.substr(0, 200) + "...";
        PrintDialogLine("splash text", path + " (" + Where(delay) + "): " + plain, "closed");
        return true;
    }
    ShowPlainSplash(plain);
    return true;
}
