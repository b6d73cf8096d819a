// Persistent bitmaps and the raster copies between them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct Font {
    std::string name = "ＭＳ ゴシック";
    double size = 9; // points
    bool bold = false;
};

// Raster operations of the copies.
enum RasterOp { ROP_COPY, ROP_AND, ROP_XOR };

struct SurfaceImage; // the toolkit's image

// A drawing surface with a persistent bitmap. The bitmap exists only once something is
// drawn into it (or a picture is loaded); until then it reads as the back colour.
// Clearing fills it with the back colour and puts the picture back.
class Surface {
  public:
    Surface(int width = 32, int height = 32);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const { return w_; }
    int Height() const { return h_; }
    // New size; what is drawn is kept where it still fits.
    void Resize(int width, int height);
    bool Allocated() const;

    uint32_t backColor = 0;
    uint32_t foreColor = 0;
    Font font;
    int currentX = 0, currentY = 0;

    void Cls();
    // Prints at the current position in the fore colour, transparently, then moves the
    // position to the start of the next line.
    void Print(const std::string& text);
    // Width and height in pixels of a text in the current font.
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    // Outline of the rectangle with corners (x1, y1) and (x2, y2), corners inclusive.
    void Box(int x1, int y1, int x2, int y2, uint32_t colour);
    void FillBox(int x1, int y1, int x2, int y2, uint32_t colour);
    void Line(int x1, int y1, int x2, int y2, uint32_t colour);
    void PSet(int x, int y, uint32_t colour);
    // &HBBGGRR at (x, y); -1 outside the surface.
    int64_t Point(int x, int y) const;

    // The picture: loaded from a file (BMP, GIF, JPEG); an empty or unreadable path
    // gives no picture. The surface grows to the picture's size when it is smaller
    // and autoSize is set.
    void LoadPicture(const std::string& winPath);
    void ClearPicture();
    bool HasPicture() const;
    bool autoSize = false;

    // Saves the bitmap as PNG (screenshots and tests).
    bool SaveImage(const std::string& hostPath) const;

    // Bumped whenever the bitmap changes, so a shown surface knows to repaint.
    uint64_t generation() const { return gen_; }
    SurfaceImage* image(); // allocates
    const SurfaceImage* imageIfAny() const;

  private:
    void ensure();
    int w_, h_;
    std::unique_ptr<SurfaceImage> img_;
    std::unique_ptr<SurfaceImage> pic_;
    uint64_t gen_ = 0;
    friend void RasterCopy(Surface&, int, int, int, int, Surface&, int, int, int, int, RasterOp);
};

// Copies (sx, sy, sw, sh) of src onto (dx, dy, dw, dh) of dst with the operation; the
// source is stretched when the sizes differ, a negative width or height mirrors.
// Source and target may be the same surface. Everything clips to the surfaces.
void RasterCopy(Surface& dst, int dx, int dy, int dw, int dh, Surface& src, int sx, int sy, int sw,
                int sh, RasterOp op);
inline void BitBlt(Surface& dst, int dx, int dy, int w, int h, Surface& src, int sx, int sy,
                   RasterOp op) {
    RasterCopy(dst, dx, dy, w, h, src, sx, sy, w, h, op);
}
