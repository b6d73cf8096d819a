#include "platform/TextCache.h"
#include "platform/Forms.h"
#include "platform/SurfaceImage.h"
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

// A font as the surfaces asked for it, made once: its fields, the screen resolution they
// were turned into pixels at, and the toolkit's font and metrics.
struct tFontSlot {
    std::string name;
    double size = 0;
    bool bold = false;
    int twips = 0;
    QFont font;
    std::optional<QFontMetrics> metrics;
    tTextFontMetrics m;
};
constexpr size_t MAX_FONTS = 64; // more distinct fonts than the game uses start afresh
std::vector<tFontSlot> fonts;

// A run of set pixels, from the top left of the line box.
struct tRun {
    int32_t dy, dx, n;
};

struct tLine {
    std::string key;
    size_t font = 0;
    int advance = 0;
    bool laidOut = false; // runs made (a line asked only for its width has none yet)
    bool painter = false; // drawn by the painter every time
    std::vector<tRun> runs;
    size_t bytes = 0;
};

std::list<tLine> lines; // the most recently used first
std::unordered_map<std::string, std::list<tLine>::iterator> byKey;
size_t heldBytes = 0;
size_t maxLines = TEXTCACHE_MAX_LINES, maxBytes = TEXTCACHE_MAX_BYTES;

size_t bytesOf(const tLine& l) {
    return sizeof(tLine) + 2 * l.key.size() + l.runs.capacity() * sizeof(tRun) + 64;
}

void clearLines() {
    lines.clear();
    byKey.clear();
    heldBytes = 0;
}

size_t fontSlot(const Font& f) {
    const int twips = TwipsPerPixelX();
    for (size_t i = 0; i < fonts.size(); ++i) {
        const tFontSlot& s = fonts[i];
        if (s.size == f.size && s.bold == f.bold && s.twips == twips && s.name == f.name) return i;
    }
    if (fonts.size() >= MAX_FONTS) {
        fonts.clear();
        clearLines(); // lines name their font by its place
    }
    tFontSlot s;
    s.name = f.name;
    s.size = f.size;
    s.bold = f.bold;
    s.twips = twips;
    s.font = QtFont(f);
    s.metrics.emplace(s.font);
    s.m.ascent = s.metrics->ascent();
    s.m.height = s.metrics->height();
    fonts.push_back(std::move(s));
    return fonts.size() - 1;
}

void evict() {
    while (lines.size() > 1 && (lines.size() > maxLines || heldBytes > maxBytes)) {
        heldBytes -= lines.back().bytes;
        byKey.erase(lines.back().key);
        lines.pop_back();
    }
}

void resize(tLine& l) {
    heldBytes -= l.bytes;
    l.bytes = bytesOf(l);
    heldBytes += l.bytes;
}

tLine& lineOf(const Font& f, const std::string& text) {
    const size_t font = fontSlot(f);
    // The key is made in one buffer kept from call to call: a line printed again (nearly
    // every one) costs no allocation.
    static std::string key;
    key.assign(reinterpret_cast<const char*>(&font), sizeof font);
    key += text;
    auto it = byKey.find(key);
    if (it != byKey.end()) {
        lines.splice(lines.begin(), lines, it->second);
        return lines.front();
    }
    tLine l;
    l.key = key;
    l.font = font;
    l.advance = fonts[font].metrics->horizontalAdvance(QString::fromStdString(text));
    lines.push_front(std::move(l));
    byKey.emplace(key, lines.begin());
    resize(lines.front());
    evict();
    return lines.front();
}

void paint(QImage& im, int x, int y, const tFontSlot& s, const QString& text, const QColor& c) {
    QPainter p(&im);
    p.setFont(s.font);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setPen(c);
    p.drawText(x, y + s.m.ascent, text);
}

// The line drawn once on a clear image with room around it on every side, its covered
// pixels taken as runs. Partly covered pixels, or ink on the image's rim (a glyph reaching
// further than the room), leave the line to the painter.
void layOut(tLine& l, const std::string& text) {
    l.laidOut = true;
    const tFontSlot& s = fonts[l.font];
    const int pad = std::max(8, s.m.height);
    const int w = l.advance + 2 * pad, h = s.m.height + 2 * pad;
    if (w > 32767 || l.advance < 0) {
        l.painter = true;
        return;
    }
    QImage im(w, h, QImage::Format_ARGB32_Premultiplied);
    im.fill(0);
    paint(im, pad, pad, s, QString::fromStdString(text), QColor(255, 255, 255));
    for (int y = 0; y < h && !l.painter; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(im.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint32_t a = row[x] >> 24;
            if (a == 0) continue;
            if (a != 255 || x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                l.painter = true;
                break;
            }
            int end = x + 1;
            while (end < w && (row[end] >> 24) == 255) ++end;
            l.runs.push_back({y - pad, x - pad, end - x});
            x = end - 1;
        }
    }
    if (l.painter) l.runs.clear();
    l.runs.shrink_to_fit();
    resize(l);
    evict();
}

} // namespace

tTextFontMetrics TextFontMetrics(const Font& f) {
    return fonts[fontSlot(f)].m;
}

int TextAdvance(const Font& f, const std::string& text) {
    return lineOf(f, text).advance;
}

int TextDraw(QImage& im, int x, int y, const Font& f, const std::string& text, uint32_t colour) {
    tLine& l = lineOf(f, text);
    if (!l.laidOut) layOut(l, text);
    const int height = fonts[l.font].m.height;
    if (l.painter) {
        paint(im, x, y, fonts[l.font], QString::fromStdString(text), QtColour(colour));
        return height;
    }
    const uint32_t px = Pixel(colour);
    const int w = im.width(), h = im.height();
    // The rows from one look-up: each scanLine would check for sharing again.
    uchar* const bits = im.bits();
    const qsizetype stride = im.bytesPerLine();
    for (const tRun& r : l.runs) {
        const int ty = y + r.dy;
        if (ty < 0 || ty >= h) continue;
        const int x0 = std::max(0, x + r.dx), x1 = std::min(w, x + r.dx + r.n);
        if (x0 >= x1) continue;
        uint32_t* row = reinterpret_cast<uint32_t*>(bits + ty * stride);
        std::fill(row + x0, row + x1, px);
    }
    return height;
}

void TextCacheLimits(size_t lineCount, size_t bytes) {
    maxLines = lineCount;
    maxBytes = bytes;
    evict();
}

size_t TextCacheLines() {
    return lines.size();
}

size_t TextCacheBytes() {
    return heldBytes;
}

void TextCacheClear() {
    clearLines();
    fonts.clear();
}

void PrintByPainter(Surface& s, const std::string& text) {
    QImage& im = s.image()->img;
    QPainter p(&im);
    QFont f = QtFont(s.font);
    p.setFont(f);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setPen(QtColour(s.foreColor));
    QFontMetrics fm(f);
    p.drawText(s.currentX, s.currentY + fm.ascent(), QString::fromStdString(text));
    s.currentX = 0;
    s.currentY += fm.height();
}
