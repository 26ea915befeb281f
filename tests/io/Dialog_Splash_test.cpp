#include "io/Dialog_Splash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/Display_Window.h"
#include "io/Dialog_Answers.h"
#include "io/Dialog_Info.h"
#include "io/Dialog_Panel.h"
#include "io/Dialog_RichView.h"
#include "io/Input_Pump.h"
#include "io/golden_image.h"
#include "platform/Platform_Window.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;

// 40 × 20: four quadrants of colour, so a stretched copy shows where each went.
RPixelImage Quadrants()
{
    RPixelImage p{40, 20, std::vector<uint32_t>(800)};
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x)
            p.pixels[size_t(y * 40 + x)] = y < 10 ? (x < 20 ? kRed : kGreen) : (x < 20 ? kBlue : kYellow);
    return p;
}

RPixelImage Panel(int32_t w, int32_t h, const RPixelImage& picture, double scale, int32_t colour)
{
    RPixelImage panel{w, h, std::vector<uint32_t>(size_t(w * h))};
    PaintSplashPicture(panel.pixels.data(), w, h, colour, picture,
                       FitSplash(picture.width, picture.height, w, h, scale));
    return panel;
}

uint32_t At(const RPixelImage& p, int32_t x, int32_t y)
{
    return p.pixels[size_t(y * p.width + x)];
}

}  // namespace

TEST(SplashPicture, FittedKeepsProportionsAndIsCentred)
{
    // Fitted into 100 × 100: 100 × 50 from y = 25, the rest in the splash colour (blue-grey 0x604020).
    const RPixelImage panel = Panel(100, 100, Quadrants(), -1, 0x604020);
    EXPECT_EQ(At(panel, 50, 10), 0xFF204060u);
    EXPECT_EQ(At(panel, 50, 90), 0xFF204060u);
    EXPECT_EQ(At(panel, 0, 25), kRed);
    EXPECT_EQ(At(panel, 99, 25), kGreen);
    EXPECT_EQ(At(panel, 0, 74), kBlue);
    EXPECT_EQ(At(panel, 99, 74), kYellow);
    EXPECT_EQ(At(panel, 0, 24), 0xFF204060u);
    EXPECT_EQ(At(panel, 0, 75), 0xFF204060u);
}

TEST(SplashPicture, ScaleOneIsNotStretchedAndOtherScalesAre)
{
    const RPixelImage picture = Quadrants();
    // Scale 1: the picture's own pixels, centred at (30, 40).
    const RPixelImage same = Panel(100, 100, picture, 1, 0);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x)
            ASSERT_EQ(At(same, 30 + x, 40 + y), At(picture, x, y)) << x << "," << y;
    EXPECT_EQ(At(same, 29, 40), 0xFF000000u);
    EXPECT_EQ(At(same, 70, 40), 0xFF000000u);

    // Scale 2.5: 100 × 50 whatever the panel, cut where it does not fit.
    const RPixelImage big = Panel(60, 60, picture, 2.5, 0);
    EXPECT_EQ(At(big, 0, 5), kRed);  // the panel's left edge is 20 pixels into the picture
    EXPECT_EQ(At(big, 59, 54), kYellow);
    EXPECT_EQ(At(big, 0, 4), 0xFF000000u);  // above the picture (it starts at y = 5)
}

TEST(SplashPicture, SeeThroughPixelsBlendWithTheSplashColour)
{
    const RPixelImage half{1, 1, {0x80FFFFFF}};
    const RPixelImage panel = Panel(4, 4, half, -1, 0x000000);
    EXPECT_EQ(At(panel, 2, 2), 0xFF808080u);
}

TEST(SplashPicture, GoldenWithCloseButton)
{
    RPixelImage panel = Panel(160, 120, Quadrants(), -1, 0x402000);
    PaintCloseButton(panel.pixels.data(), panel.width, panel.height, panel.width - kCloseButtonSize, 0);
    ExpectMatchesGolden(panel, "splash_fitted_close.png");

    // The button's cross is black down both diagonals; its face is grey.
    const int32_t x0 = panel.width - kCloseButtonSize;
    EXPECT_EQ(At(panel, x0 + 8, 8), 0xFF000000u);
    EXPECT_EQ(At(panel, x0 + 23 - 8, 8), 0xFF000000u);
    EXPECT_EQ(At(panel, x0 + 4, 12), 0xFFD4D0C8u);
    // It is cut at the panel's edges rather than written outside them.
    std::vector<uint32_t> tiny(10 * 10, 0);
    PaintCloseButton(tiny.data(), 10, 10, -5, -5);
    EXPECT_EQ(tiny[0], 0xFFD4D0C8u);
}

TEST(InfoWindow, GoldenWithScrollBar)
{
    std::string text =
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue160;}\\pard\\qc\\fs32\\b\\cf1 How to "
        "play\\b0\\cf0\\par\\pard\\fs20 ";
    for (int i = 1; i <= 12; ++i)
        text += "Line " + std::to_string(i) + ": steer with the arrows, fire with space.\\par ";
    text += "}";
    CRichView view;
    view.SetDocument(ReadRtf(text));
    RPixelImage top{240, 160, std::vector<uint32_t>(240 * 160)};
    PaintGameInformation(view, top.pixels.data(), 240, 160, 0, 0xE1FFFF);
    ExpectMatchesGolden(top, "info_window.png");

    // The text is taller than the window: the bar's thumb moves down when scrolled.
    auto thumb_top = [](const RPixelImage& p) {
        for (int32_t y = 0; y < p.height; ++y)
            if (p.pixels[size_t(y * p.width + p.width - 5)] == 0xFFC8C8C8u) return y;
        return -1;
    };
    RPixelImage scrolled = top;
    PaintGameInformation(view, scrolled.pixels.data(), 240, 160, view.ContentHeight() - 160, 0xE1FFFF);
    EXPECT_GE(thumb_top(top), 0);
    EXPECT_GT(thumb_top(scrolled), thumb_top(top) + 40);

    // A short text has no bar: the background runs to the right edge.
    CRichView small;
    small.SetDocument(ReadRtf("short"));
    RPixelImage plain{240, 160, std::vector<uint32_t>(240 * 160)};
    PaintGameInformation(small, plain.pixels.data(), 240, 160, 0, 0xE1FFFF);
    EXPECT_EQ(plain.pixels[size_t(80 * 240 + 235)], 0xFFFFFFE1u);
}

namespace {

// What the message rounds saw while a splash waited in the game window.
struct RSeen {
    int32_t rounds = 0;
    int32_t colour = -1;
    bool in_game_window = false;
    bool after_escape = false;  // still showing after Escape was released
};
RSeen g_seen;

std::string WritePicture()
{
    const std::string path = ::testing::TempDir() + "splash_picture.png";
    EXPECT_TRUE(WriteWholeFile(path, EncodePng(Quadrants())));
    return path;
}

class SplashWindow : public ::testing::Test {
  protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(TPlatformWindow::StartVideo(true, &error)) << error;
        SetScriptedDialogs(false);
        ResetSplashSettings();
        g_seen = RSeen{};
    }
    void TearDown() override
    {
        SetMessageRoundHook(nullptr);
        EndSplash();
    }
};

}  // namespace

TEST_F(SplashWindow, GameWindowTakesTheSplashColourAndGetsItsOwnBack)
{
    SetWindowColour(0x123456);
    g_SplashSettings.colour = 0x00FF00;
    SetMessageRoundHook([] {
        ++g_seen.rounds;
        g_seen.colour = WindowColour();
        g_seen.in_game_window = SplashInGameWindow();
    });
    ASSERT_TRUE(ShowSplashImage(WritePicture(), 50));  // returns when its delay has passed
    EXPECT_GT(g_seen.rounds, 0);
    EXPECT_EQ(g_seen.colour, 0x00FF00);
    EXPECT_TRUE(g_seen.in_game_window);
    EXPECT_EQ(WindowColour(), 0x123456);
    EXPECT_FALSE(SplashInGameWindow());
}

TEST_F(SplashWindow, EscapeEndsItOnlyWithStopKeyAndTheCloseRequestAlways)
{
    const std::string picture = WritePicture();
    // Stop key on: Escape released in the game window ends the splash.
    SetMessageRoundHook([] { SplashKey(27); });
    ASSERT_TRUE(ShowSplashImage(picture, 0));
    EXPECT_FALSE(SplashInGameWindow());

    // Stop key off: Escape does nothing, the close request (0) still ends it.
    g_SplashSettings.stop_key = false;
    SetMessageRoundHook([] {
        if (g_seen.rounds++ == 0) {
            SplashKey(27);
            g_seen.after_escape = SplashInGameWindow();
        } else {
            SplashKey(0);
        }
    });
    ASSERT_TRUE(ShowSplashImage(picture, 0));
    EXPECT_TRUE(g_seen.after_escape);
    EXPECT_FALSE(SplashInGameWindow());
}

TEST_F(SplashWindow, InformationWaitsInTheGameWindowOrWithFreezeAndElseRunsBeside)
{
    const RInfoSettings kept = g_InfoSettings;
    g_InfoSettings.text = "{\\rtf1 How to play}";
    g_InfoSettings.in_game_window = true;
    SetMessageRoundHook([] {
        ++g_seen.rounds;
        g_seen.in_game_window = InfoInGameWindow();
        CloseGameInformation();
    });
    ShowGameInformation();
    EXPECT_EQ(g_seen.rounds, 1);
    EXPECT_TRUE(g_seen.in_game_window);
    EXPECT_FALSE(InfoInGameWindow());

    // A window of its own without freeze: the call returns before any round.
    g_seen = RSeen{};
    g_InfoSettings.in_game_window = false;
    g_InfoSettings.freeze_game = false;
    ShowGameInformation();
    EXPECT_EQ(g_seen.rounds, 0);
    EXPECT_FALSE(InfoInGameWindow());
    CloseGameInformation();

    // With freeze it waits for the close.
    g_InfoSettings.freeze_game = true;
    ShowGameInformation();
    EXPECT_EQ(g_seen.rounds, 1);
    g_InfoSettings = kept;
}
