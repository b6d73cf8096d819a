// Lines of text as the surfaces print them, kept once laid out (platform-internal). The
// game's text is drawn without antialiasing, so a line is the set of pixels its glyphs cover:
// kept as runs of them, printing the same line again fills those runs in the colour, the
// very pixels the toolkit's painter gives. The newest lines are kept, bounded in count and
// bytes; a line the toolkit draws with partly covered pixels (no such font in the game) is
// never kept and is drawn by the painter each time.
#pragma once
#include "platform/Surface.h"
#include <cstddef>
#include <cstdint>
#include <string>

class QImage;

// The font's ascent and line height in pixels.
struct tTextFontMetrics {
    int ascent = 0;
    int height = 0;
};
tTextFontMetrics TextFontMetrics(const Font& f);
// The advance of a line of text in pixels.
int TextAdvance(const Font& f, const std::string& text);
// Prints a line with the top of its line box at (x, y), in colour (&HBBGGRR), transparently;
// what falls outside the image is left out. Gives the font's line height.
int TextDraw(QImage& im, int x, int y, const Font& f, const std::string& text, uint32_t colour);

// Bounds of the cache, and what it holds (tests and benchmarks).
constexpr size_t TEXTCACHE_MAX_LINES = 2048;
constexpr size_t TEXTCACHE_MAX_BYTES = 4u << 20;
void TextCacheLimits(size_t lines, size_t bytes); // the bounds above unless a test sets others
size_t TextCacheLines();
size_t TextCacheBytes();
void TextCacheClear();

// Prints on the surface as Print does, straight through the toolkit's painter with a font and
// metrics made for the call, the cache unused: what the cache's pixels are held to (tests).
void PrintByPainter(Surface& s, const std::string& text);
