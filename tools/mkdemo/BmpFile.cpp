/*
 * Turns images into complete BMP files held in a string, and splits a transparent sprite into
 * picture and mask. Both encoders follow one path: convert to RGB32, append header and palette,
 * then append the rows from the bottom up. EncodeBmp8 first counts the colours and calls MedianCut
 * only when more than 255 besides black are present. Black is kept out of that count and goes to
 * entry 0, which fits the black that SplitSprite puts outside a sprite.
 */
#include "tools/mkdemo/BmpFile.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// Low byte first, as BMP files need; bits above the lower 16 are dropped.
void Put16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// File header and BITMAPINFOHEADER for a bottom-up bitmap with a palette.
std::string Header(int w, int h, int bits, int colours, uint32_t imageBytes) {
    // The pixels start after the 14-byte file header, the 40-byte info header and four bytes per
    // palette entry: 1078 for 256 colours, 62 for two. The palette itself is left to the caller,
    // which must append exactly `colours` entries.
    uint32_t offset = 14 + 40 + 4 * uint32_t(colours);
    std::string s;
    s += "BM";
    Put32(s, offset + imageBytes);
    Put32(s, 0);
    Put32(s, offset);
    Put32(s, 40);
    Put32(s, uint32_t(w));
    Put32(s, uint32_t(h));
    Put16(s, 1);
    Put16(s, uint32_t(bits));
    Put32(s, 0); // no compression
    Put32(s, imageBytes);
    Put32(s, 2835); // 72 dpi
    Put32(s, 2835);
    Put32(s, uint32_t(colours));
    Put32(s, 0);
    return s;
}

struct Entry {
    uint32_t rgb;
    uint32_t count;
    int channel(int c) const { return int((rgb >> (16 - 8 * c)) & 0xFF); }
};

// Median cut over the distinct colours; returns the palette and fills `index` with the
// palette entry of every colour.
std::vector<uint32_t> MedianCut(std::vector<Entry>& colours, int maxColours,
                                std::unordered_map<uint32_t, uint8_t>& index, int firstIndex) {
    // A box is the half-open slice [begin, end) of `colours`. A split sorts only inside its own
    // slice, so the other boxes stay valid.
    struct Box {
        size_t begin, end;
        int axis = 0;
        int range = 0;
        uint64_t weight = 0;
    };
    auto measure = [&](Box& b) {
        std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
        b.weight = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            for (int c = 0; c < 3; ++c) {
                lo[size_t(c)] = std::min(lo[size_t(c)], colours[i].channel(c));
                hi[size_t(c)] = std::max(hi[size_t(c)], colours[i].channel(c));
            }
            b.weight += colours[i].count;
        }
        // Starting at -1 lets red set the axis even in a one-colour box; on equal spreads the
        // earlier channel stays.
        b.range = -1;
        for (int c = 0; c < 3; ++c)
            if (hi[size_t(c)] - lo[size_t(c)] > b.range)
                b.range = hi[size_t(c)] - lo[size_t(c)], b.axis = c;
    };
    std::vector<Box> boxes{{0, colours.size()}};
    measure(boxes[0]);
    while (int(boxes.size()) < maxColours) {
        // Split the box whose spread, weighted by its pixels, is largest.
        size_t best = boxes.size();
        double bestScore = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].end - boxes[i].begin < 2 || boxes[i].range == 0) continue;
            double score = double(boxes[i].range) * std::sqrt(double(boxes[i].weight));
            if (score > bestScore) bestScore = score, best = i;
        }
        if (best == boxes.size()) break;
        Box b = boxes[best];
        int axis = b.axis;
        // Equal channel values fall back on the whole rgb value, so the order, and with it the
        // cut, depends on the colours alone.
        std::stable_sort(colours.begin() + long(b.begin), colours.begin() + long(b.end),
                         [axis](const Entry& x, const Entry& y) {
                             return x.channel(axis) < y.channel(axis) ||
                                    (x.channel(axis) == y.channel(axis) && x.rgb < y.rgb);
                         });
        // Walks to half the pixels but leaves at least one colour on each side. With counts 5, 1,
        // 1, 1 half is 4, the first colour already exceeds it, and `cut` is moved from begin to
        // begin + 1.
        uint64_t half = b.weight / 2, acc = 0;
        size_t cut = b.begin;
        while (cut < b.end - 1 && acc + colours[cut].count <= half) acc += colours[cut++].count;
        if (cut == b.begin) cut = b.begin + 1;
        Box left{b.begin, cut}, right{cut, b.end};
        measure(left);
        measure(right);
        boxes[best] = left;
        boxes.push_back(right);
    }
    std::vector<uint32_t> palette;
    for (const Box& b : boxes) {
        uint64_t sum[3] = {0, 0, 0};
        for (size_t i = b.begin; i < b.end; ++i)
            for (int c = 0; c < 3; ++c)
                sum[c] += uint64_t(colours[i].channel(c)) * colours[i].count;
        // The pixel-weighted mean of the box, rounded to nearest by adding half the weight.
        uint32_t rgb = 0;
        for (int c = 0; c < 3; ++c)
            rgb = (rgb << 8) | uint32_t((sum[c] + b.weight / 2) / std::max<uint64_t>(1, b.weight));
        // The id must fit a byte: firstIndex 1 and at most 255 boxes give 1 to 255.
        uint8_t id = uint8_t(firstIndex + int(palette.size()));
        for (size_t i = b.begin; i < b.end; ++i) index[colours[i].rgb] = id;
        palette.push_back(rgb);
    }
    return palette;
}

} // namespace

std::string EncodeBmp8(const QImage& source) {
    QImage img = source.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    std::unordered_map<uint32_t, uint32_t> histogram;
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            uint32_t rgb = row[x] & 0xFFFFFF;
            if (rgb != 0) ++histogram[rgb];
        }
    }
    std::vector<Entry> colours;
    colours.reserve(histogram.size());
    for (const auto& [rgb, count] : histogram) colours.push_back({rgb, count});
    // The hash map has no fixed iteration order; sorting makes the palette independent of it.
    std::sort(colours.begin(), colours.end(),
              [](const Entry& a, const Entry& b) { return a.rgb < b.rgb; });

    std::unordered_map<uint32_t, uint8_t> index;
    index[0] = 0;
    std::vector<uint32_t> palette{0};
    // 255 and not 256, because black already holds entry 0.
    if (colours.size() <= 255) {
        for (const Entry& e : colours) {
            index[e.rgb] = uint8_t(palette.size());
            palette.push_back(e.rgb);
        }
    } else {
        std::vector<uint32_t> cut = MedianCut(colours, 255, index, 1);
        palette.insert(palette.end(), cut.begin(), cut.end());
    }
    palette.resize(256, 0);

    // Rows are padded to a multiple of four bytes: a width of 5 gives 8.
    const uint32_t stride = (uint32_t(w) + 3) & ~3u;
    std::string out = Header(w, h, 8, 256, stride * uint32_t(h));
    // Palette entries are stored as blue, green, red and a zero byte.
    for (uint32_t rgb : palette) {
        out += char(rgb & 0xFF);
        out += char((rgb >> 8) & 0xFF);
        out += char((rgb >> 16) & 0xFF);
        out += char(0);
    }
    std::string row(stride, '\0');
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) row[size_t(x)] = char(index[line[x] & 0xFFFFFF]);
        out += row;
    }
    return out;
}

std::string EncodeBmp1(const QImage& source) {
    QImage img = source.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    // Whole groups of 32 pixels: a width of 33 needs 8 bytes.
    const uint32_t stride = ((uint32_t(w) + 31) / 32) * 4;
    std::string out = Header(w, h, 1, 2, stride * uint32_t(h));
    Put32(out, 0x000000);
    Put32(out, 0xFFFFFF);
    std::string row(stride, '\0');
    for (int y = h - 1; y >= 0; --y) {
        // The loop below only sets bits, so those of the previous row must be cleared.
        std::fill(row.begin(), row.end(), '\0');
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < w; ++x)
            if (qGray(line[x]) >= 128)
                row[size_t(x / 8)] = char(uint8_t(row[size_t(x / 8)]) | (0x80 >> (x % 8)));
        out += row;
    }
    return out;
}

SpritePair SplitSprite(const QImage& argbIn, int threshold) {
    // ARGB32 holds colours not multiplied by alpha, so a half-transparent edge pixel keeps its
    // full colour when its alpha is dropped.
    QImage argb = argbIn.convertToFormat(QImage::Format_ARGB32);
    SpritePair p{QImage(argb.size(), QImage::Format_RGB32),
                 QImage(argb.size(), QImage::Format_RGB32)};
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QRgb* s = reinterpret_cast<QRgb*>(p.sprite.scanLine(y));
        QRgb* m = reinterpret_cast<QRgb*>(p.mask.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(in[x]) >= threshold) {
                // Opaque enough: the full colour; pure black would read as "outside".
                int r = qRed(in[x]), g = qGreen(in[x]), b = qBlue(in[x]);
                if (r + g + b == 0) r = g = b = 8;
                s[x] = qRgb(r, g, b);
                m[x] = qRgb(0, 0, 0);
            } else {
                s[x] = qRgb(0, 0, 0);
                m[x] = qRgb(255, 255, 255);
            }
        }
    }
    return p;
}
