// The colour sets: in the colour-blind-safe set every two colours that tell states apart
// stay apart for a viewer with deuteranopia or protanopia. Vision is simulated with the
// full-severity matrices of Machado, Oliveira and Fernandes (2009) on linear sRGB; the
// difference is CIEDE2000 (Sharma, Wu and Dalal's formulation) in CIELAB under D65.
#include "game/media/modCOLOURS.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {
using Matrix = std::array<std::array<double, 3>, 3>;
constexpr Matrix NORMAL = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix PROTANOPIA = {{{0.152286, 1.052583, -0.204868},
                                {0.114503, 0.786281, 0.099216},
                                {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix DEUTERANOPIA = {{{0.367322, 0.860646, -0.227968},
                                  {0.280085, 0.672501, 0.047413},
                                  {-0.011820, 0.042940, 0.968881}}};
// The least CIEDE2000 difference between two state colours of the safe set.
constexpr double MIN_DELTA_E = 20.0;

struct Lab {
    double L, a, b;
};

double linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// &HBBGGRR as a viewer with the matrix's vision sees it, in CIELAB.
Lab seen(uint32_t bgr, const Matrix& m) {
    double in[3] = {linear((bgr & 0xFF) / 255.0), linear((bgr >> 8 & 0xFF) / 255.0),
                    linear((bgr >> 16 & 0xFF) / 255.0)};
    double rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
    double X = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
    double Y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    double Z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
    auto f = [](double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    double fx = f(X / 0.95047), fy = f(Y), fz = f(Z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double deg(double r) {
    return r * 180 / M_PI;
}
double rad(double d) {
    return d * M_PI / 180;
}

double ciede2000(Lab p, Lab q) {
    double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b), cm = (c1 + c2) / 2;
    double g = 0.5 * (1 - std::sqrt(std::pow(cm, 7) / (std::pow(cm, 7) + std::pow(25.0, 7))));
    double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    auto hue = [](double b, double a) {
        double h = deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    double dL = q.L - p.L, dC = c2p - c1p, dh = 0;
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    double dH = 2 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2));
    double lm = (p.L + q.L) / 2, cmp = (c1p + c2p) / 2, hm = h1 + h2;
    if (c1p * c2p != 0)
        hm = std::abs(h1 - h2) <= 180 ? hm / 2 : (hm < 360 ? (hm + 360) / 2 : (hm - 360) / 2);
    double t = 1 - 0.17 * std::cos(rad(hm - 30)) + 0.24 * std::cos(rad(2 * hm)) +
               0.32 * std::cos(rad(3 * hm + 6)) - 0.20 * std::cos(rad(4 * hm - 63));
    double dTheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
    double rc = 2 * std::sqrt(std::pow(cmp, 7) / (std::pow(cmp, 7) + std::pow(25.0, 7)));
    double sl = 1 + 0.015 * std::pow(lm - 50, 2) / std::sqrt(20 + std::pow(lm - 50, 2));
    double sc = 1 + 0.045 * cmp, sh = 1 + 0.015 * cmp * t;
    double rt = -std::sin(rad(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) +
                     rt * (dC / sc) * (dH / sh));
}

double difference(uint32_t x, uint32_t y, const Matrix& m) {
    return ciede2000(seen(x, m), seen(y, m));
}

// The pairs a player must tell apart: a gauge's life and damage; a plot's wins, losses
// and the line between them.
struct Pair {
    const char* name;
    uint32_t tPalette::*x;
    uint32_t tPalette::*y;
};
constexpr Pair PAIRS[] = {{"gauge/damage", &tPalette::nGauge, &tPalette::nDamage},
                          {"win/loss", &tPalette::nWin, &tPalette::nLoss},
                          {"win/line", &tPalette::nWin, &tPalette::nPlotLine},
                          {"loss/line", &tPalette::nLoss, &tPalette::nPlotLine}};
} // namespace

// The formula against the published test pairs of Sharma et al. (2005).
TEST(Colours, TheDifferenceFormulaMatchesItsPublishedPairs) {
    struct Case {
        Lab p, q;
        double want;
    } cases[] = {{{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
                 {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
                 {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
                 {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644}};
    for (const Case& c : cases) EXPECT_NEAR(ciede2000(c.p, c.q), c.want, 1e-4);
    // Grey stays grey for every simulated viewer.
    for (const Matrix* m : {&NORMAL, &PROTANOPIA, &DEUTERANOPIA})
        EXPECT_LT(std::abs(seen(0x808080, *m).a) + std::abs(seen(0x808080, *m).b), 0.5);
}

TEST(Colours, TheSafeSetKeepsEveryStatePairApart) {
    const tPalette& safe = ColourPalette(COLOURSET_SAFE);
    for (const Pair& p : PAIRS)
        for (const Matrix* m : {&NORMAL, &PROTANOPIA, &DEUTERANOPIA}) {
            double d = difference(safe.*p.x, safe.*p.y, *m);
            EXPECT_GE(d, MIN_DELTA_E) << p.name;
        }
    // The game's own green win and yellow line merge for a protanope: why the set exists.
    const tPalette& game = ColourPalette(COLOURSET_GAME);
    EXPECT_LT(difference(game.nWin, game.nPlotLine, PROTANOPIA), MIN_DELTA_E / 2);
    EXPECT_EQ(&ColourPalette(7), &game); // an unknown set is the game's
}
