#include "platform/Surface.h"
#include "platform/Files.h"
#include "platform/SurfaceImage.h"
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

QFont QtFont(const Font& f) {
    QString family = QString::fromStdString(f.name);
    if (family.isEmpty() || family.contains(QString::fromUtf8("ゴシック")) || family == "MS Gothic")
        family = "IPAGothic";
    QFont q(family);
    q.setPixelSize(std::max(1, int(std::lround(f.size * 96.0 / 72.0))));
    q.setBold(f.bold);
    q.setStyleStrategy(QFont::NoAntialias);
    return q;
}

Surface::Surface(int width, int height) : w_(std::max(1, width)), h_(std::max(1, height)) {}
Surface::~Surface() = default;

bool Surface::Allocated() const { return img_ != nullptr; }
bool Surface::HasPicture() const { return pic_ != nullptr; }

void Surface::ensure() {
    if (img_) return;
    img_ = std::make_unique<SurfaceImage>();
    img_->img = QImage(w_, h_, QImage::Format_RGB32);
    img_->img.fill(Pixel(backColor));
    if (pic_) {
        QPainter p(&img_->img);
        p.drawImage(0, 0, pic_->img);
    }
}

SurfaceImage* Surface::image() {
    ensure();
    ++gen_;
    return img_.get();
}

const SurfaceImage* Surface::imageIfAny() const { return img_.get(); }

void Surface::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == w_ && height == h_) return;
    w_ = width;
    h_ = height;
    if (!img_) return;
    QImage grown(w_, h_, QImage::Format_RGB32);
    grown.fill(Pixel(backColor));
    QPainter p(&grown);
    p.drawImage(0, 0, img_->img);
    p.end();
    img_->img = std::move(grown);
    ++gen_;
}

void Surface::Cls() {
    currentX = currentY = 0;
    ++gen_;
    if (!pic_) {
        img_.reset(); // an empty surface needs no bitmap
        return;
    }
    img_.reset();
    ensure();
}

void Surface::Print(const std::string& text) {
    QImage& im = image()->img;
    QPainter p(&im);
    QFont f = QtFont(font);
    p.setFont(f);
    p.setPen(QtColour(foreColor));
    QFontMetrics fm(f);
    p.drawText(currentX, currentY + fm.ascent(), QString::fromStdString(text));
    currentX = 0;
    currentY += fm.height();
}

int Surface::TextWidth(const std::string& text) const {
    return QFontMetrics(QtFont(font)).horizontalAdvance(QString::fromStdString(text));
}

int Surface::TextHeight(const std::string&) const { return QFontMetrics(QtFont(font)).height(); }

namespace {
void hline(QImage& im, int x1, int x2, int y, uint32_t px) {
    if (y < 0 || y >= im.height()) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, im.width() - 1);
    auto* row = reinterpret_cast<uint32_t*>(im.scanLine(y));
    for (int x = x1; x <= x2; ++x) row[x] = px;
}
void vline(QImage& im, int x, int y1, int y2, uint32_t px) {
    if (x < 0 || x >= im.width()) return;
    if (y1 > y2) std::swap(y1, y2);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, im.height() - 1);
    for (int y = y1; y <= y2; ++y) reinterpret_cast<uint32_t*>(im.scanLine(y))[x] = px;
}
} // namespace

void Surface::Box(int x1, int y1, int x2, int y2, uint32_t colour) {
    QImage& im = image()->img;
    uint32_t px = Pixel(colour);
    hline(im, x1, x2, y1, px);
    hline(im, x1, x2, y2, px);
    vline(im, x1, y1, y2, px);
    vline(im, x2, y1, y2, px);
}

void Surface::FillBox(int x1, int y1, int x2, int y2, uint32_t colour) {
    QImage& im = image()->img;
    uint32_t px = Pixel(colour);
    if (y1 > y2) std::swap(y1, y2);
    for (int y = y1; y <= y2; ++y) hline(im, x1, x2, y, px);
}

void Surface::Line(int x1, int y1, int x2, int y2, uint32_t colour) {
    QImage& im = image()->img;
    if (y1 == y2) return hline(im, x1, x2, y1, Pixel(colour));
    if (x1 == x2) return vline(im, x1, y1, y2, Pixel(colour));
    QPainter p(&im);
    p.setPen(QtColour(colour));
    p.drawLine(x1, y1, x2, y2);
}

void Surface::PSet(int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    reinterpret_cast<uint32_t*>(image()->img.scanLine(y))[x] = Pixel(colour);
}

int64_t Surface::Point(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return -1;
    if (!img_) {
        if (pic_ && x < pic_->img.width() && y < pic_->img.height())
            return BGR(pic_->img.pixel(x, y));
        return BGR(Pixel(backColor));
    }
    return BGR(reinterpret_cast<const uint32_t*>(img_->img.constScanLine(y))[x]);
}

void Surface::LoadPicture(const std::string& winPath) {
    pic_.reset();
    if (!winPath.empty()) {
        QImageReader reader(QString::fromStdString(HostPath(winPath)));
        QImage loaded = reader.read();
        if (!loaded.isNull()) {
            pic_ = std::make_unique<SurfaceImage>();
            pic_->img = std::move(loaded);
            if (autoSize) Resize(pic_->img.width(), pic_->img.height());
        }
    }
    // A new picture replaces what the surface showed.
    img_.reset();
    if (pic_) ensure();
    ++gen_;
}

void Surface::ClearPicture() {
    pic_.reset();
    ++gen_;
}

bool Surface::SaveImage(const std::string& hostPath) const {
    if (img_) return img_->img.save(QString::fromStdString(hostPath), "PNG");
    QImage blank(w_, h_, QImage::Format_RGB32);
    blank.fill(Pixel(backColor));
    if (pic_) {
        QPainter p(&blank);
        p.drawImage(0, 0, pic_->img);
    }
    return blank.save(QString::fromStdString(hostPath), "PNG");
}

namespace {
inline uint32_t combine(uint32_t d, uint32_t s, RasterOp op) {
    switch (op) {
    case ROP_AND: return d & s;
    case ROP_XOR: return (d ^ s) | 0xFF000000u;
    default: return s;
    }
}
} // namespace

void RasterCopy(Surface& dst, int dx, int dy, int dw, int dh, Surface& src, int sx, int sy, int sw,
                int sh, RasterOp op) {
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
    // An unallocated source reads as its back colour (and its picture, if any).
    QImage srcCopy;
    const QImage* s;
    if (!src.img_ && !src.pic_) {
        srcCopy = QImage(1, 1, QImage::Format_RGB32);
        srcCopy.fill(Pixel(src.backColor));
        s = nullptr;
    }
    uint32_t srcFill = Pixel(src.backColor);
    bool constant = !src.img_ && !src.pic_;
    if (!constant) src.ensure();
    QImage& d = dst.image()->img;
    if (!constant) {
        if (&src == &dst) {
            srcCopy = src.img_->img.copy();
            s = &srcCopy;
        } else {
            s = &src.img_->img;
        }
    } else {
        s = nullptr;
    }
    int adw = std::abs(dw), adh = std::abs(dh), asw = std::abs(sw), ash = std::abs(sh);
    int dxs = dw > 0 ? 1 : -1, dys = dh > 0 ? 1 : -1;
    int sxs = sw > 0 ? 1 : -1, sys = sh > 0 ? 1 : -1;
    bool plain = adw == asw && adh == ash && dxs == sxs && dys == sys && dxs > 0 && dys > 0;
    const int W = d.width(), H = d.height();
    if (plain && s) {
        // The common case: a straight copy, clipped to both surfaces.
        int x0 = std::max({0, -dx, -sx}), y0 = std::max({0, -dy, -sy});
        int x1 = std::min({adw, W - dx, s->width() - sx}), y1 = std::min({adh, H - dy, s->height() - sy});
        for (int j = y0; j < y1; ++j) {
            auto* drow = reinterpret_cast<uint32_t*>(d.scanLine(dy + j)) + dx;
            auto* srow = reinterpret_cast<const uint32_t*>(s->constScanLine(sy + j)) + sx;
            switch (op) {
            case ROP_COPY: std::memcpy(drow + x0, srow + x0, size_t(x1 - x0) * 4); break;
            case ROP_AND:
                for (int i = x0; i < x1; ++i) drow[i] &= srow[i];
                break;
            case ROP_XOR:
                for (int i = x0; i < x1; ++i) drow[i] = (drow[i] ^ srow[i]) | 0xFF000000u;
                break;
            }
        }
        return;
    }
    for (int j = 0; j < adh; ++j) {
        int ty = dy + j * dys;
        if (ty < 0 || ty >= H) continue;
        int ys = sy + int((long long)j * ash / adh) * sys;
        if (s && (ys < 0 || ys >= s->height())) continue;
        auto* drow = reinterpret_cast<uint32_t*>(d.scanLine(ty));
        const uint32_t* srow = s ? reinterpret_cast<const uint32_t*>(s->constScanLine(ys)) : nullptr;
        for (int i = 0; i < adw; ++i) {
            int tx = dx + i * dxs;
            if (tx < 0 || tx >= W) continue;
            uint32_t sp = srcFill;
            if (srow) {
                int xs = sx + int((long long)i * asw / adw) * sxs;
                if (xs < 0 || xs >= s->width()) continue;
                sp = srow[xs];
            }
            drow[tx] = combine(drow[tx], sp, op);
        }
    }
}
