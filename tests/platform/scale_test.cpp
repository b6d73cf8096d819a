// A window of game pixels shown enlarged: whole multiples with crisp pixels, clicks that
// land on the game pixel under the pointer, the player's keys for the scale and full screen,
// and the choice kept in keyduel.ini.
#include "common/modCOMMON.h"
#include "game/core/frmMAIN.h"
#include "game/core/modEXTRA.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/Lines.h"
#include "platform/TestSeams.h"
#include "tests/game/MainWindow.h"
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

namespace {
// KEYDUEL_SCALE set (or unset) for the life of the object; tests run with 1.
struct ScaleEnv {
    explicit ScaleEnv(const char* v) {
        if (v)
            setenv("KEYDUEL_SCALE", v, 1);
        else
            unsetenv("KEYDUEL_SCALE");
    }
    ~ScaleEnv() { setenv("KEYDUEL_SCALE", "1", 1); }
};

// A 60 × 40 window of game pixels with a 5 × 5 picture box at (10, 10), every pixel of the
// window's own bitmap a colour of its own.
struct PixelWindow : ::testing::Test {
    Form form;
    std::unique_ptr<PictureBox> box;
    std::vector<std::string> events;
    std::vector<std::pair<int, bool>> changes;
    void SetUp() override {
        form.SetKeyPreview(true);
        form.EnablePixelScaling();
        form.SetClientSize(60, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                form.surface().PSet(x, y, uint32_t(x * 4 | (y * 6) << 8 | 0x400000));
        box = std::make_unique<PictureBox>(&form);
        box->Move(10, 10, 5, 5);
        box->SetBackColor(0x0000FF);
        box->Cls();
        box->onMouseDown = [this](int) { events.push_back("box"); };
        form.onMouseDown = [this](int) { events.push_back("form"); };
        form.onKeyDown = [this](int k) { events.push_back("key " + std::to_string(k)); };
        form.onPixelScaleChange = [this](int s, bool full) { changes.push_back({s, full}); };
    }
    void show(int scale, bool full = false) {
        form.SetPixelScale(scale, full);
        form.Show();
        for (int i = 0; i < 10; ++i) ProcessPendingEvents();
    }
};
} // namespace

// At 3x every game pixel is a 3 × 3 block of its own colour, the window three times the
// game's size, and the program still sees its 60 × 40 pixels.
TEST_F(PixelWindow, EveryGamePixelIsABlockOfTheScale) {
    show(3);
    EXPECT_EQ(form.ShownScale(), 3);
    EXPECT_EQ(form.ClientWidth(), 60);
    EXPECT_EQ(form.ClientHeight(), 40);
    int w = 0, h = 0;
    std::vector<uint32_t> px = GrabShownWindow(form, w, h);
    ASSERT_EQ(w, 180);
    ASSERT_EQ(h, 120);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool inBox = x / 3 >= 10 && x / 3 < 15 && y / 3 >= 10 && y / 3 < 15;
            uint32_t want =
                inBox ? 0xFF0000 : uint32_t(((x / 3) * 4) << 16 | ((y / 3) * 6) << 8 | 0x40);
            if (px[size_t(y * w + x)] != want) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "pixels that are not their game pixel's colour";
}

// A click anywhere inside a game pixel's block lands on that pixel.
TEST_F(PixelWindow, ClicksLandOnTheGamePixelUnderThePointer) {
    show(2);
    struct Case {
        int x, y;
        const char* target;
    } cases[] = {
        {20, 20, "box"},  // game (10, 10), the box's first pixel
        {19, 20, "form"}, // game (9, 10)
        {29, 29, "box"},  // game (14, 14), the last pixel of the box
        {30, 29, "form"}, // game (15, 14)
        {0, 0, "form"},   {119, 79, "form"},
    };
    for (const Case& c : cases) {
        events.clear();
        SendShownMouse(form, HM_DOWN, c.x, c.y);
        SendShownMouse(form, HM_UP, c.x, c.y);
        ASSERT_EQ(events.size(), 1u) << c.x << "," << c.y;
        EXPECT_EQ(events[0], c.target) << c.x << "," << c.y;
    }
    // The program's own coordinates are mapped the same way.
    events.clear();
    SendHostMouse(form, HM_DOWN, 14, 14);
    SendHostMouse(form, HM_UP, 14, 14);
    EXPECT_EQ(events, std::vector<std::string>{"box"});
}

// A button of an enlarged window (the statistics window has one) takes a click inside its
// enlarged place, and not one beside it.
TEST_F(PixelWindow, AButtonTakesAClickInsideItsEnlargedPlace) {
    CommandButton button(&form);
    button.Move(30, 20, 20, 10); // shown at (60, 40) to (99, 59)
    button.SetCaption("OK");
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    show(2);
    for (auto [x, y, want] : {std::tuple{70, 50, 1}, {98, 58, 1}, {58, 50, 0}, {70, 62, 0}}) {
        clicks = 0;
        SendShownMouse(form, HM_DOWN, x, y);
        SendShownMouse(form, HM_UP, x, y);
        ProcessPendingEvents();
        EXPECT_EQ(clicks, want) << x << "," << y;
    }
}

// What the enlarged window shows is, pixel for pixel, what the toolkit draws of the unscaled
// window: pictures with and without a drawing, an outline, a hidden picture, a label over a
// picture, and a picture inside a picture; also after a small change inside one of them.
TEST_F(PixelWindow, TheEnlargedWindowShowsWhatTheWindowDraws) {
    PictureBox outlined(&form), hidden(&form), bare(&form);
    outlined.Move(20, 5, 30, 20);
    outlined.SetBackColor(0x00FF00);
    outlined.Cls();
    outlined.surface().FillBox(3, 3, 10, 10, 0x123456);
    outlined.SetBorder(true);
    PictureBox inner(&outlined);
    inner.Move(12, 8, 6, 6);
    inner.SetBackColor(0xFF00FF);
    inner.Cls();
    hidden.Move(0, 0, 60, 40);
    hidden.SetVisible(false);
    bare.Move(2, 28, 12, 8); // no drawing: its back colour shows
    bare.SetBackColor(0x00FFFF);
    Label label(&form);
    label.Move(40, 18, 15, 14); // half over the outlined picture
    label.SetBackColor(0xFFFFFF);
    label.SetForeColor(0x000000);
    label.SetCaption("Ab");
    show(2);
    auto same = [&] {
        int w = 0, h = 0, dw = 0, dh = 0;
        std::vector<uint32_t> shown = GrabShownWindow(form, w, h);
        std::vector<uint32_t> drawn = GrabUnscaledWindow(form, dw, dh);
        if (w != 120 || h != 80 || dw != 60 || dh != 40) return -1;
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (shown[size_t(y * w + x)] != drawn[size_t(y / 2 * dw + x / 2)]) ++wrong;
        return wrong;
    };
    EXPECT_EQ(same(), 0) << "shown pixels that differ from the window's own drawing";
    outlined.surface().PSet(5, 15, 0x0000FF);
    inner.surface().PSet(1, 1, 0x000000);
    for (int i = 0; i < 5; ++i) ProcessPendingEvents();
    EXPECT_EQ(same(), 0) << "after a small change";
}

// What reaches the screen after each kind of change, read as it stands with no fresh repaint
// of the whole window, is what the window draws: whatever part is repainted covers every
// changed pixel (a box, an outline, a point, lines, a plain, a stretched and a mirrored copy, one
// beneath a label, a text, a cleared picture).
TEST_F(PixelWindow, EachChangeReachesTheScreenWithoutAWholeRepaint) {
    PictureBox pic(&form);
    pic.Move(20, 5, 36, 30);
    pic.SetBackColor(0x00FF00);
    pic.Cls();
    pic.surface().FillBox(0, 0, 35, 29, 0x204060);
    Label label(&form);
    label.Move(30, 20, 20, 10); // over the picture
    label.SetBackColor(0xFFFFFF);
    label.SetCaption("Ab");
    show(2);
    Surface& s = pic.surface();
    Surface& f = form.surface();
    Surface other(36, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 36; ++x) other.PSet(x, y, uint32_t(x * 7 | (y * 8) << 16));
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a filled box, corners given backwards", [&] { s.FillBox(8, 7, 2, 3, 0xFF0000); }},
        {"an outline", [&] { s.Box(1, 1, 12, 9, 0x0000FF); }},
        {"a point", [&] { s.PSet(35, 29, 0xFFFF00); }},
        {"a level line, ends given backwards", [&] { s.Line(30, 4, 6, 4, 0xFF00FF); }},
        {"an upright line", [&] { s.Line(33, 2, 33, 27, 0x00FFFF); }},
        {"a slanted line", [&] { s.Line(2, 27, 17, 8, 0xFFFFFF); }},
        {"a slanted line out of the picture", [&] { s.Line(28, 20, 45, 40, 0x0080FF); }},
        {"lines drawn together",
         [&] {
             const tLineSeg lines[] = {{1, 1, 9, 20}, {12, 25, 12, 28}, {20, 3, 26, 3}};
             DrawLines(s, lines, 0x40C040);
         }},
        {"a plain copy", [&] { BitBlt(s, 20, 2, 10, 6, f, 0, 0, ROP_COPY); }},
        {"a stretched copy", [&] { RasterCopy(s, 3, 12, 12, 8, f, 0, 0, 4, 4, ROP_XOR); }},
        {"a mirrored copy", [&] { RasterCopy(s, 30, 10, -8, 5, f, 5, 5, 8, 5, ROP_COPY); }},
        {"a copy beneath the label", [&] { BitBlt(s, 12, 16, 6, 6, s, 0, 0, ROP_AND); }},
        {"a copy onto the window", [&] { BitBlt(f, 0, 30, 15, 8, s, 0, 0, ROP_COPY); }},
        {"a text",
         [&] {
             s.currentX = 2, s.currentY = 2;
             s.Print("W");
         }},
        {"a cleared drawing", [&] { s.Cls(); }},
        {"a box under the whole label", [&] { s.FillBox(5, 10, 35, 29, 0x808000); }},
        {"the label's caption", [&] { label.SetCaption("Cd"); }},
        {"the label's colours",
         [&] {
             label.SetForeColor(0x0000FF);
             label.SetBackColor(0x00FFFF);
         }},
        {"the label's font", [&] { label.SetFontSize(12); }},
        {"the label moved and grown", [&] { label.Move(24, 16, 26, 14); }},
        {"the label hidden", [&] { label.SetVisible(false); }},
        {"the label shown again", [&] { label.SetVisible(true); }},
        {"a whole copy onto the picture", [&] { BitBlt(s, 0, 0, 36, 30, other, 0, 0, ROP_COPY); }},
        {"the whole copy again after a point of its source",
         [&] {
             other.PSet(33, 3, 0xFF00FF);
             BitBlt(s, 0, 0, 36, 30, other, 0, 0, ROP_COPY);
         }},
        {"the whole copy again after a box on the picture",
         [&] {
             s.FillBox(1, 20, 6, 26, 0x00FFFF);
             BitBlt(s, 0, 0, 36, 30, other, 0, 0, ROP_COPY);
         }},
        {"the label's caption and the picture under it",
         [&] {
             label.SetCaption("Ef");
             s.FillBox(20, 10, 35, 29, 0x004080);
         }},
        {"the label's caption as the window is laid out again",
         [&] {
             label.SetCaption("Gh");
             form.SetPixelScale(2, false);
         }},
        {"the label's caption after that", [&] { label.SetCaption("Ij"); }},
        {"a point after that", [&] { s.PSet(0, 0, 0xFF8000); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        for (int i = 0; i < 5; ++i) ProcessPendingEvents();
        int w = 0, h = 0, dw = 0, dh = 0;
        std::vector<uint32_t> shown = GrabPresentedWindow(form, w, h);
        std::vector<uint32_t> drawn = GrabUnscaledWindow(form, dw, dh);
        ASSERT_EQ(w, 120) << what;
        ASSERT_EQ(h, 80) << what;
        ASSERT_EQ(dw, 60) << what;
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (shown[size_t(y * w + x)] != drawn[size_t(y / 2 * dw + x / 2)]) ++wrong;
        EXPECT_EQ(wrong, 0) << "stale pixels on screen after " << what;
    }
}

// A frame drawn in steps, with a yield inside the drawing after each, reaches the screen
// whole at the next plain yield; a drawing that never gets to one is still shown once its
// first change has waited a display frame (16 ms of the clock).
TEST_F(PixelWindow, ADrawingYieldHoldsTheFrameForTheNextYield) {
    SetManualClock();
    struct Back {
        ~Back() { ResetClock(); }
    } back;
    show(1);
    Surface& s = box->surface();
    auto shownAt = [&](int x, int y) {
        int w = 0, h = 0;
        std::vector<uint32_t> shown = GrabPresentedWindow(form, w, h);
        return w == 60 && h == 40 ? shown[size_t(y * w + x)] & 0xFFFFFF : 0xBAD;
    };
    const uint32_t before = shownAt(11, 11);
    s.PSet(1, 1, 0x00FF00);
    box->Refresh();
    for (int i = 0; i < 3; ++i) YieldWhileDrawing();
    EXPECT_EQ(shownAt(11, 11), before) << "the first step shown before the frame is done";
    s.PSet(2, 2, 0x00FF00);
    box->Refresh();
    YieldWhileDrawing();
    ProcessPendingEvents();
    EXPECT_EQ(shownAt(11, 11), 0x00FF00u);
    EXPECT_EQ(shownAt(12, 12), 0x00FF00u);

    s.PSet(3, 3, 0x00FF00);
    box->Refresh();
    YieldWhileDrawing();
    AdvanceClock(0.015);
    YieldWhileDrawing();
    EXPECT_NE(shownAt(13, 13), 0x00FF00u) << "held a display frame at most, not less";
    AdvanceClock(0.002);
    YieldWhileDrawing();
    EXPECT_EQ(shownAt(13, 13), 0x00FF00u) << "a change held past a display frame";
}

// Ctrl and + / - step the multiple within what fits; F11 and Alt+Enter switch full screen,
// where the picture is centred at the largest multiple with black bars. The program sees
// none of these keys; each change is reported once.
TEST_F(PixelWindow, KeysChangeTheScaleAndFullScreen) {
    show(2);
    const int most = form.MaxPixelScale();
    ASSERT_GE(most, 3) << "the offscreen screen is too small for this test";
    auto press = [&](const char* key) {
        SendHostKey(form, key, true);
        SendHostKey(form, key, false);
        for (int i = 0; i < 5; ++i) ProcessPendingEvents();
    };
    press("Ctrl+=");
    EXPECT_EQ(form.PixelScale(), 3);
    press("Ctrl+-");
    press("Ctrl+-");
    EXPECT_EQ(form.PixelScale(), 1);
    press("Ctrl+-"); // not below 1
    EXPECT_EQ(form.PixelScale(), 1);
    for (int i = 0; i < most + 2; ++i) press("Ctrl++");
    EXPECT_EQ(form.PixelScale(), most) << "not beyond what fits";

    press("F11");
    EXPECT_TRUE(form.IsFullScreen());
    int w = 0, h = 0;
    std::vector<uint32_t> px = GrabShownWindow(form, w, h);
    int s = form.ShownScale();
    EXPECT_EQ(s, std::min(w / 60, h / 40)) << w << "x" << h;
    int left = (w - 60 * s) / 2, top = (h - 40 * s) / 2;
    EXPECT_EQ(px[0], 0x000000u) << "the bars are black";
    EXPECT_EQ(px[size_t(h - 1) * size_t(w) + size_t(w - 1)], 0x000000u);
    EXPECT_EQ(px[size_t(top) * size_t(w) + size_t(left)], 0x000040u) << "game pixel (0, 0)";
    EXPECT_EQ(px[size_t(top + 11 * s) * size_t(w) + size_t(left + 11 * s)], 0xFF0000u);
    // A click in full screen finds the same game pixels.
    events.clear();
    SendShownMouse(form, HM_DOWN, 10 * s, 10 * s);
    SendShownMouse(form, HM_UP, 10 * s, 10 * s);
    EXPECT_EQ(events, std::vector<std::string>{"box"});

    press("Alt+Return");
    EXPECT_FALSE(form.IsFullScreen());
    EXPECT_EQ(form.ShownScale(), most);
    std::vector<std::pair<int, bool>> want = {{3, false}, {2, false}, {1, false}};
    for (int i = 2; i <= most; ++i) want.push_back({i, false});
    want.push_back({most, true});
    want.push_back({most, false});
    EXPECT_EQ(changes, want);
    for (const std::string& e : events) EXPECT_NE(e.rfind("key", 0), 0u) << e;
}

// The first show picks the largest multiple that fits the screen's available area, unless
// KEYDUEL_SCALE fixes it; also when the largest was asked for before the window had its size,
// as the game's window asks for it.
TEST(PixelScale, TheWindowOpensAtTheLargestMultipleThatFits) {
    struct Case {
        const char* env;
        int want; // 0: the largest that fits
    } cases[] = {{nullptr, 0}, {"2", 2}, {"1", 1}};
    for (const Case& c : cases) {
        ScaleEnv env(c.env);
        Form f;
        f.EnablePixelScaling();
        f.SetPixelScale(0, false);
        f.SetClientSize(100, 80);
        f.Show();
        int fits = f.MaxPixelScale();
        EXPECT_GE(fits, 2);
        EXPECT_EQ(f.PixelScale(), c.want ? c.want : fits) << (c.env ? c.env : "unset");
        EXPECT_EQ(f.ShownScale(), f.PixelScale());
        f.Hide();
    }
}

// Put in its place by the program before its first show, the window grows about the centre
// of that place to the multiple chosen at the show (give or take the frame the window system
// adds about it).
TEST(PixelScale, TheFirstShowGrowsAboutThePlaceTheProgramChose) {
    ScaleEnv env("2");
    Form f;
    f.EnablePixelScaling();
    f.SetPixelScale(0, false);
    f.SetClientSize(100, 80);
    f.MoveTo(300, 200); // its centre at (350, 240)
    f.Show();
    int left = 0, top = 0, w = 0, h = 0;
    ShownWindowPlace(f, left, top, w, h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 160);
    EXPECT_NEAR(left + w / 2, 350, 8);
    EXPECT_NEAR(top + h / 2, 240, 8);
    f.Hide();
}

// The game's window keeps the player's choice in keyduel.ini and opens with it again.
// A window may be given its caption before it is made a window of game pixels.
TEST(PixelScale, ACaptionGivenBeforeStaysTheWindows) {
    Form form;
    form.SetCaption("STATISTICS");
    form.EnablePixelScaling();
    EXPECT_EQ(form.Caption(), "STATISTICS");
}

TEST(PixelScale, TheGameWindowKeepsThePlayersChoice) {
    tFrmMAIN& m = ShownMainWindow();
    ClearKey();
    SendHostKey(m.form, "F11", true);
    SendHostKey(m.form, "F11", false);
    EXPECT_TRUE(m.form.IsFullScreen());
    EXPECT_EQ(GetExtraSetting("window", "fullscreen"), "1");
    EXPECT_EQ(GetExtraSetting("window", "scale"), std::to_string(m.form.PixelScale()));
    SendHostKey(m.form, "F11", true);
    SendHostKey(m.form, "F11", false);
    EXPECT_FALSE(m.form.IsFullScreen());
    EXPECT_EQ(GetExtraSetting("window", "fullscreen"), "0");
    EXPECT_EQ(gsInputQue, "") << "the game saw F11";
}
