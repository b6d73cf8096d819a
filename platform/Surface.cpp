#include "platform/Surface.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Lines.h"
#include "platform/SurfaceImage.h"
#include "platform/TextCache.h"
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <vector>

QFont QtFont(const Font& f) {
    QString name = QString::fromStdString(f.name);
    bool proportional = name.contains(QString::fromUtf8("Ｐ")) || name.contains("PGothic") ||
                        name.contains("PMincho");
    QString family = name;
    if (name.isEmpty() || name.contains(QString::fromUtf8("ゴシック")) || name.contains("Gothic"))
        family = proportional ? "IPAPGothic" : "IPAGothic";
    else if (name.contains(QString::fromUtf8("明朝")) || name.contains("Mincho"))
        family = proportional ? "IPAPMincho" : "IPAMincho";
    QFont q(family);
    // Points at the screen's resolution: 1440 twips make an inch, 72 points make an inch.
    q.setPixelSize(std::max(1, int(std::lround(f.size * 20.0 / TwipsPerPixelX()))));
    q.setBold(f.bold);
    q.setStyleStrategy(QFont::NoAntialias);
    return q;
}

void PaintSurface(QPainter& p, const Surface& s) {
    if (const SurfaceImage* im = s.imageIfAny()) {
        p.drawImage(0, 0, im->img);
        return;
    }
    p.fillRect(0, 0, s.Width(), s.Height(), QtColour(s.backColor));
    if (const SurfaceImage* pic = s.pictureIfAny()) p.drawImage(0, 0, pic->img);
}

namespace {
inline uint32_t* rowOf(QImage& im, int y) {
    return reinterpret_cast<uint32_t*>(im.scanLine(y));
}
inline const uint32_t* rowOf(const QImage& im, int y) {
    return reinterpret_cast<const uint32_t*>(im.constScanLine(y));
}

// Four pixels at a time (the compiler's vector type; plain integer code where the machine
// has no vectors), the rest one by one.
using Px4 = uint32_t __attribute__((vector_size(16)));
inline Px4 load4(const uint32_t* p) {
    Px4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(uint32_t* p, Px4 v) {
    std::memcpy(p, &v, sizeof v);
}
constexpr uint32_t OPAQUE = 0xFF000000u;

// n pixels of one colour, at the speed of the C library's fill of wide characters (which are
// 32-bit words here), as fast as memset: a plain loop of stores is half as fast on a whole
// screen.
static_assert(sizeof(wchar_t) == sizeof(uint32_t));
void fillRun(uint32_t* dp, uint32_t px, size_t n) {
    std::wmemset(reinterpret_cast<wchar_t*>(dp), static_cast<wchar_t>(px), n);
}

// Copies the overlapping part of `from` onto `to` at their common top left.
void copyOver(QImage& to, const QImage& from) {
    int w = std::min(to.width(), from.width()), h = std::min(to.height(), from.height());
    for (int y = 0; y < h; ++y) std::memcpy(rowOf(to, y), rowOf(from, y), size_t(w) * 4);
}
} // namespace

namespace {
uint64_t allChanges = 0;
uint64_t surfacesMade = 0;
// The changes a surface lists one by one; beyond them its older changes are forgotten.
constexpr size_t LISTED_CHANGES = 16;
} // namespace

uint64_t Surface::changes() {
    return allChanges;
}

Surface::Surface(int width, int height)
    : w_(std::max(1, width)), h_(std::max(1, height)), id_(++surfacesMade) {}
Surface::~Surface() = default;

bool Surface::Allocated() const {
    return img_ != nullptr;
}
bool Surface::HasPicture() const {
    return pic_ != nullptr;
}

void Surface::ensure() {
    if (img_) return;
    img_ = std::make_unique<SurfaceImage>();
    img_->img = QImage(w_, h_, QImage::Format_RGB32);
    img_->img.fill(Pixel(backColor));
    if (pic_) copyOver(img_->img, pic_->img);
}

SurfaceImage* Surface::image() {
    ensure();
    changed();
    return img_.get();
}

SurfaceImage* Surface::image(const SurfaceRect& r) {
    ensure();
    changed(r);
    return img_.get();
}

void Surface::changed() {
    gen_ = ++allChanges;
    changes_.clear();
    changesFloor_ = gen_;
}

void Surface::changed(SurfaceRect r) {
    gen_ = ++allChanges;
    r = {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, w_), std::min(r.y1, h_)};
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
    if (changes_.size() >= LISTED_CHANGES) {
        changesFloor_ = changes_.front().gen;
        changes_.erase(changes_.begin());
    }
    changes_.push_back({gen_, r});
}

bool Surface::ChangesSince(uint64_t since, std::vector<SurfaceRect>& rects) const {
    if (since < changesFloor_ || since > gen_) return false;
    for (const Change& c : changes_)
        if (c.gen > since) rects.push_back(c.r);
    return true;
}

const SurfaceImage* Surface::imageIfAny() const {
    return img_.get();
}
const SurfaceImage* Surface::pictureIfAny() const {
    return pic_.get();
}

void Surface::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == w_ && height == h_) return;
    w_ = width;
    h_ = height;
    changed();
    if (!img_) return;
    std::unique_ptr<SurfaceImage> old = std::move(img_);
    ensure(); // back colour and picture where the old drawing does not reach
    copyOver(img_->img, old->img);
}

void Surface::Cls() {
    currentX = currentY = 0;
    img_.reset(); // the surface reads as its picture on the back colour again
    changed();
}

void Surface::Print(const std::string& text) {
    const int height = TextDraw(image()->img, currentX, currentY, font, text, foreColor);
    currentX = 0;
    currentY += height;
}

int Surface::TextWidth(const std::string& text) const {
    return TextAdvance(font, text);
}

int Surface::TextHeight(const std::string&) const {
    return TextFontMetrics(font).height;
}

namespace {
void hline(QImage& im, int x1, int x2, int y, uint32_t px) {
    if (y < 0 || y >= im.height()) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, im.width() - 1);
    if (x1 <= x2) fillRun(rowOf(im, y) + x1, px, size_t(x2 - x1 + 1));
}
void vline(QImage& im, int x, int y1, int y2, uint32_t px) {
    if (x < 0 || x >= im.width()) return;
    if (y1 > y2) std::swap(y1, y2);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, im.height() - 1);
    if (y1 > y2) return;
    // The rows from one look-up: each scanLine would check for sharing again.
    uchar* row = reinterpret_cast<uchar*>(rowOf(im, y1) + x);
    const qsizetype stride = im.bytesPerLine();
    for (int y = y1; y <= y2; ++y, row += stride) *reinterpret_cast<uint32_t*>(row) = px;
}
} // namespace

void Surface::Box(int x1, int y1, int x2, int y2, uint32_t colour) {
    QImage& im = image(SurfaceRectOf(x1, y1, x2, y2))->img;
    uint32_t px = Pixel(colour);
    hline(im, x1, x2, y1, px);
    hline(im, x1, x2, y2, px);
    vline(im, x1, y1, y2, px);
    vline(im, x2, y1, y2, px);
}

void Surface::FillBox(int x1, int y1, int x2, int y2, uint32_t colour) {
    QImage& im = image(SurfaceRectOf(x1, y1, x2, y2))->img;
    uint32_t px = Pixel(colour);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 > x2) std::swap(x1, x2);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, im.height() - 1);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, im.width() - 1);
    if (y1 > y2 || x1 > x2) return;
    uchar* row = reinterpret_cast<uchar*>(rowOf(im, y1) + x1);
    const qsizetype stride = im.bytesPerLine();
    if (x1 == 0 && x2 == im.width() - 1 && stride == qsizetype(im.width()) * 4)
        return fillRun(reinterpret_cast<uint32_t*>(row), px, size_t(y2 - y1 + 1) * im.width());
    for (int y = y1; y <= y2; ++y, row += stride)
        fillRun(reinterpret_cast<uint32_t*>(row), px, size_t(x2 - x1 + 1));
}

void Surface::Line(int x1, int y1, int x2, int y2, uint32_t colour) {
    if (x1 != x2 && y1 != y2) {
        const tLineSeg slanted{x1, y1, x2, y2};
        return DrawLines(*this, {&slanted, 1}, colour);
    }
    QImage& im = image(SurfaceRectOf(x1, y1, x2, y2))->img;
    if (y1 == y2) return hline(im, x1, x2, y1, Pixel(colour));
    vline(im, x1, y1, y2, Pixel(colour));
}

void Surface::PSet(int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    rowOf(image({x, y, x + 1, y + 1})->img, y)[x] = Pixel(colour);
}

int64_t Surface::Point(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return -1;
    if (img_) return BGR(rowOf(img_->img, y)[x]);
    if (pic_ && x < pic_->img.width() && y < pic_->img.height()) return BGR(rowOf(pic_->img, y)[x]);
    return BGR(Pixel(backColor));
}

namespace {
// The most pixels a picture file may decode to (16 MB in the surface's format): twice the
// largest sheet the game uses.
constexpr int64_t MAX_PICTURE_PIXELS = 4 * 1024 * 1024;

bool withinCap(const QSize& size) {
    return size.isValid() && int64_t(size.width()) * size.height() <= MAX_PICTURE_PIXELS;
}

// Decodes a picture file, whatever format its bytes are in, held to the pixel cap at each
// step. The header's size is judged before anything is decoded (a kilobyte of run-length
// data can claim 5000 x 5000); a BMP stored top down announces a negative height, which
// is its height all the same. Some formats announce one size and decode another (an icon's
// directory says 16 x 16 and its embedded image is 5000 x 5000): the decoders' own
// allocation is held to the cap's bytes, and what comes out is judged again before it is
// converted. A picture larger than `clip` is read only as far as `clip` reaches.
// A null image when the file cannot be read or is too large.
QImage readPicture(const std::string& winPath, const QSize& clip = QSize()) {
    static const bool limited =
        (QImageReader::setAllocationLimit(int(MAX_PICTURE_PIXELS * 4 >> 20)), true);
    (void)limited;
    QImageReader reader(QString::fromStdString(HostPath(winPath)));
    QSize size = reader.size();
    if (size.height() < 0) size.setHeight(-size.height());
    if (!withinCap(size)) return QImage();
    if (clip.isValid() && (size.width() > clip.width() || size.height() > clip.height()))
        reader.setClipRect(QRect(0, 0, std::min(size.width(), clip.width()),
                                 std::min(size.height(), clip.height())));
    QImage loaded = reader.read();
    if (loaded.isNull() || !withinCap(loaded.size())) return QImage();
    return loaded.convertToFormat(QImage::Format_RGB32);
}
} // namespace

void Surface::LoadPicture(const std::string& winPath) {
    pic_.reset();
    img_.reset();
    changed();
    if (winPath.empty()) return;
    QImage loaded = readPicture(winPath, autoSize ? QSize() : QSize(w_, h_));
    if (loaded.isNull()) return;
    pic_ = std::make_unique<SurfaceImage>();
    pic_->img = std::move(loaded);
    if (autoSize) Resize(pic_->img.width(), pic_->img.height());
}

bool ReadPictureSize(const std::string& winPath, int& width, int& height) {
    QImage loaded = readPicture(winPath);
    if (loaded.isNull()) return false;
    width = loaded.width();
    height = loaded.height();
    return true;
}

void Surface::ClearPicture() {
    pic_.reset();
    changed();
}

bool Surface::SaveImage(const std::string& hostPath) const {
    QImage shown(w_, h_, QImage::Format_RGB32);
    QPainter p(&shown);
    PaintSurface(p, *this);
    p.end();
    return shown.save(QString::fromStdString(hostPath));
}

// What a copy reads from its source: the drawing, else the picture when it covers the whole
// surface, else the bare back colour. A picture smaller than its surface is read through a
// copy of the part that is read, the picture on the back colour, so that reading a surface
// never gives it a bitmap of its whole size. When source and target are one surface, the
// part that is read is copied first, so that the copy reads the pixels as they were before.
struct SourceView {
    const QImage* img = nullptr; // null: every pixel reads as `fill`
    QImage own;
    int ox = 0, oy = 0; // surface position of img's top left
    uint32_t fill = 0;

    SourceView(Surface& src, bool sameAsTarget, int x0, int y0, int x1, int y1) {
        fill = Pixel(src.backColor);
        if (!src.img_ && !src.pic_) return;
        if (!src.img_ && (src.pic_->img.width() < src.w_ || src.pic_->img.height() < src.h_)) {
            const QImage& pic = src.pic_->img;
            own = QImage(x1 - x0 + 1, y1 - y0 + 1, QImage::Format_RGB32);
            own.fill(fill);
            int w = std::min(x1 + 1, pic.width()) - x0, h = std::min(y1 + 1, pic.height()) - y0;
            for (int y = 0; y < h && w > 0; ++y)
                std::memcpy(rowOf(own, y), rowOf(pic, y0 + y) + x0, size_t(w) * 4);
            img = &own;
            ox = x0;
            oy = y0;
            return;
        }
        img = src.img_ ? &src.img_->img : &src.pic_->img;
        if (sameAsTarget) {
            own = img->copy(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
            img = &own;
            ox = x0;
            oy = y0;
        }
    }
    const uint32_t* row(int y) const { return rowOf(*img, y - oy); }
};

// A whole surface copied onto another of its size. A target without pixels of its own shares
// the source's (the first later change to either makes its own copy); a target with its own
// keeps them, and from its last whole copy from this source on, only what changed since on
// either side is copied again, when all of that is known.
void copyWhole(Surface& dst, Surface& src, const SourceView& view) {
    const QImage& from = *view.img;
    std::vector<SurfaceRect> parts;
    const bool own = dst.img_ && dst.img_->img.size() == from.size() && dst.img_->img.isDetached();
    // A source read through a copy of its picture on its back colour is not followed: the
    // back colour changes without a change of the surface.
    const bool known = own && view.img != &view.own && dst.baseId_ == src.id_ &&
                       src.ChangesSince(dst.baseGen_, parts) &&
                       dst.ChangesSince(dst.syncGen_, parts);
    QRegion changed; // a place changed on both sides, or twice, is copied once
    for (const SurfaceRect& r : parts) changed += QtRect(r);
    long area = 0;
    for (const QRect& r : changed) area += long(r.width()) * r.height();
    if (!own) {
        if (!dst.img_) dst.img_ = std::make_unique<SurfaceImage>();
        dst.changed();
        dst.img_->img = from;
    } else if (!known || area >= long(from.width()) * from.height()) {
        QImage& d = dst.image()->img; // its own pixels are kept for the next copy
        for (int y = 0; y < from.height(); ++y)
            std::memcpy(rowOf(d, y), view.row(y), size_t(from.width()) * 4);
    } else {
        for (const QRect& r : changed) {
            QImage& d = dst.image({r.left(), r.top(), r.right() + 1, r.bottom() + 1})->img;
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::memcpy(rowOf(d, y) + r.left(), view.row(y) + r.left(), size_t(r.width()) * 4);
        }
    }
    dst.baseId_ = src.id_;
    dst.baseGen_ = src.gen_;
    dst.syncGen_ = dst.gen_;
}

namespace {
// The target and source coordinates of every column (or row) that falls inside both
// surfaces; a negative extent runs backwards from its corner.
struct Step {
    int to, from;
};
std::vector<Step> axis(int d, int dn, int s, int sn, int dLimit, int sLimit) {
    std::vector<Step> m;
    int ad = std::abs(dn), as = std::abs(sn), dd = dn > 0 ? 1 : -1, sd = sn > 0 ? 1 : -1;
    m.reserve(size_t(ad));
    for (int i = 0; i < ad; ++i) {
        int t = d + i * dd, u = s + int((long long)i * as / ad) * sd;
        if (t >= 0 && t < dLimit && u >= 0 && u < sLimit) m.push_back({t, u});
    }
    return m;
}

inline uint32_t combine(uint32_t d, uint32_t s, RasterOp op) {
    switch (op) {
    case ROP_AND: return d & s;
    case ROP_XOR: return (d ^ s) | 0xFF000000u;
    default: return s;
    }
}

// One run of n pixels; a copy within one surface reads a copy of its source, so the runs
// never overlap.
void runOp(uint32_t* dp, const uint32_t* sp, size_t n, RasterOp op) {
    size_t i = 0;
    switch (op) {
    case ROP_COPY: std::memcpy(dp, sp, n * 4); break;
    case ROP_AND:
        for (; i + 4 <= n; i += 4) store4(dp + i, load4(dp + i) & load4(sp + i));
        for (; i < n; ++i) dp[i] &= sp[i];
        break;
    case ROP_XOR: {
        const Px4 opaque = {OPAQUE, OPAQUE, OPAQUE, OPAQUE};
        for (; i + 4 <= n; i += 4) store4(dp + i, (load4(dp + i) ^ load4(sp + i)) | opaque);
        for (; i < n; ++i) dp[i] = (dp[i] ^ sp[i]) | OPAQUE;
        break;
    }
    }
}
void runFill(uint32_t* dp, uint32_t fill, size_t n, RasterOp op) {
    switch (op) {
    case ROP_COPY: fillRun(dp, fill, n); break;
    case ROP_AND:
        for (size_t i = 0; i < n; ++i) dp[i] &= fill;
        break;
    case ROP_XOR:
        for (size_t i = 0; i < n; ++i) dp[i] = (dp[i] ^ fill) | OPAQUE;
        break;
    }
}

// Mask and sprite rows of n pixels in one pass: (d AND m) XOR s.
void runMasked(uint32_t* dp, const uint32_t* mp, const uint32_t* sp, size_t n) {
    size_t i = 0;
    const Px4 opaque = {OPAQUE, OPAQUE, OPAQUE, OPAQUE};
    for (; i + 4 <= n; i += 4)
        store4(dp + i, ((load4(dp + i) & load4(mp + i)) ^ load4(sp + i)) | opaque);
    for (; i < n; ++i) dp[i] = ((dp[i] & mp[i]) ^ sp[i]) | OPAQUE;
}

// The part of a w x h copy from (sx, sy) to (dx, dy) that lies inside both surfaces, as
// offsets [x0, x1) x [y0, y1) into the rectangle; false when nothing is left.
bool clipCopy(const Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx, int sy,
              int& x0, int& y0, int& x1, int& y1) {
    x0 = std::max({0, -dx, -sx});
    y0 = std::max({0, -dy, -sy});
    x1 = std::min({w, dst.Width() - dx, src.Width() - sx});
    y1 = std::min({h, dst.Height() - dy, src.Height() - sy});
    return x0 < x1 && y0 < y1;
}

// A copy without stretching or mirroring: the part inside both surfaces, row by row.
void plainCopy(Surface& dst, int dx, int dy, int w, int h, Surface& src, int sx, int sy,
               RasterOp op) {
    // Clip so that both the target and the source rectangles stay inside their surfaces.
    int x0, y0, x1, y1;
    if (!clipCopy(dst, dx, dy, w, h, src, sx, sy, x0, y0, x1, y1)) return;
    SourceView view(src, &src == &dst, sx + x0, sy + y0, sx + x1 - 1, sy + y1 - 1);
    bool whole = op == ROP_COPY && view.img && &src != &dst && dx == 0 && dy == 0 && sx == 0 &&
                 sy == 0 && w == dst.Width() && h == dst.Height() &&
                 view.img->size() == QSize(w, h) && view.img->format() == QImage::Format_RGB32 &&
                 x0 == 0 && y0 == 0 && x1 == w && y1 == h;
    if (whole) return copyWhole(dst, src, view);
    QImage& d = dst.image({dx + x0, dy + y0, dx + x1, dy + y1})->img;
    size_t n = size_t(x1 - x0);
    for (int y = y0; y < y1; ++y) {
        uint32_t* dp = rowOf(d, dy + y) + dx + x0;
        if (view.img)
            runOp(dp, view.row(sy + y) + (sx + x0 - view.ox), n, op);
        else
            runFill(dp, view.fill, n, op);
    }
}
} // namespace

void RasterCopy(Surface& dst, int dx, int dy, int dw, int dh, Surface& src, int sx, int sy, int sw,
                int sh, RasterOp op) {
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
    if (dw == sw && dh == sh && dw > 0 && dh > 0)
        return plainCopy(dst, dx, dy, dw, dh, src, sx, sy, op);
    std::vector<Step> cols = axis(dx, dw, sx, sw, dst.Width(), src.Width());
    std::vector<Step> rows = axis(dy, dh, sy, sh, dst.Height(), src.Height());
    if (cols.empty() || rows.empty()) return;
    auto [cx0, cx1] = std::minmax({cols.front().from, cols.back().from});
    auto [ry0, ry1] = std::minmax({rows.front().from, rows.back().from});
    SourceView view(src, &src == &dst, cx0, ry0, cx1, ry1);
    QImage& d = dst.image()->img;
    // Same width in the same direction: the columns form one run in both surfaces.
    bool run = std::abs(dw) == std::abs(sw) && dw > 0 && sw > 0;
    size_t n = cols.size();
    for (const Step& r : rows) {
        uint32_t* drow = rowOf(d, r.to);
        const uint32_t* srow = view.img ? view.row(r.from) : nullptr;
        if (run) {
            uint32_t* dp = drow + cols.front().to;
            const uint32_t* sp = srow ? srow + (cols.front().from - view.ox) : nullptr;
            if (sp)
                runOp(dp, sp, n, op);
            else
                runFill(dp, view.fill, n, op);
            continue;
        }
        for (const Step& c : cols) {
            uint32_t s = srow ? srow[c.from - view.ox] : view.fill;
            drow[c.to] = combine(drow[c.to], s, op);
        }
    }
}

void MaskedCopy(Surface& dst, int dx, int dy, int dw, int dh, Surface& mask, Surface& sprite,
                int sx, int sy, int sw, int sh) {
    int x0, y0, x1, y1;
    // Stretched, mirrored, mask and sprite of other sizes, or the target one of them: the two
    // copies one after the other.
    if (dw != sw || dh != sh || dw <= 0 || dh <= 0 || &dst == &mask || &dst == &sprite ||
        mask.Width() != sprite.Width() || mask.Height() != sprite.Height()) {
        RasterCopy(dst, dx, dy, dw, dh, mask, sx, sy, sw, sh, ROP_AND);
        RasterCopy(dst, dx, dy, dw, dh, sprite, sx, sy, sw, sh, ROP_XOR);
        return;
    }
    if (!clipCopy(dst, dx, dy, dw, dh, sprite, sx, sy, x0, y0, x1, y1)) return;
    SourceView m(mask, false, sx + x0, sy + y0, sx + x1 - 1, sy + y1 - 1);
    SourceView s(sprite, false, sx + x0, sy + y0, sx + x1 - 1, sy + y1 - 1);
    QImage& d = dst.image({dx + x0, dy + y0, dx + x1, dy + y1})->img;
    const size_t n = size_t(x1 - x0);
    std::vector<uint32_t> mFill, sFill; // a source without pixels reads as its back colour
    if (!m.img) mFill.assign(n, m.fill);
    if (!s.img) sFill.assign(n, s.fill);
    for (int y = y0; y < y1; ++y) {
        const uint32_t* mp = m.img ? m.row(sy + y) + (sx + x0 - m.ox) : mFill.data();
        const uint32_t* sp = s.img ? s.row(sy + y) + (sx + x0 - s.ox) : sFill.data();
        runMasked(rowOf(d, dy + y) + dx + x0, mp, sp, n);
    }
}
