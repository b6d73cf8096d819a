// Persistent bitmaps and the raster copies between them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Font {
    std::string name = "ＭＳ ゴシック";
    double size = 9; // points
    bool bold = false;
};

// Raster operations of the copies.
enum RasterOp { ROP_COPY, ROP_AND, ROP_XOR };

struct SurfaceImage; // the toolkit's image
struct SourceView;   // what a copy reads (Surface.cpp)

// A rectangle of pixels, [x0, x1) x [y0, y1).
struct SurfaceRect {
    int x0, y0, x1, y1;
};
// The rectangle whose corner pixels are (x1, y1) and (x2, y2), given in either order.
inline SurfaceRect SurfaceRectOf(int x1, int y1, int x2, int y2) {
    return {x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, (x1 < x2 ? x2 : x1) + 1, (y1 < y2 ? y2 : y1) + 1};
}

// A drawing surface with a persistent bitmap. The bitmap exists only once something is
// drawn into it; until then the surface reads as its picture (when it has one) on its back
// colour. Clearing forgets the drawing, so the surface shows its picture again.
class Surface {
  public:
    Surface(int width = 32, int height = 32);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const { return w_; }
    int Height() const { return h_; }
    // New size (at least 1 x 1); what is drawn is kept where it still fits, new parts read as
    // the picture on the back colour.
    void Resize(int width, int height);
    // Whether the drawing bitmap exists (memory is spent only then).
    bool Allocated() const;

    uint32_t backColor = 0;
    uint32_t foreColor = 0;
    Font font;
    int currentX = 0, currentY = 0;

    // Forgets the drawing and puts the text position at (0, 0).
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
    // gives no picture. Loading replaces the drawing. The surface grows to the picture's
    // size when autoSize is set.
    void LoadPicture(const std::string& winPath);
    void ClearPicture();
    bool HasPicture() const;
    bool autoSize = false;

    // Saves what the surface shows; the extension of the name picks the format (PNG, BMP).
    bool SaveImage(const std::string& hostPath) const;

    // Platform-internal: what the window code needs to show a surface.
    // Bumped whenever what the surface shows changes, so a shown surface knows to repaint.
    uint64_t generation() const { return gen_; }
    // Bumped whenever any surface changes.
    static uint64_t changes();
    SurfaceImage* image(); // the drawing bitmap, allocated on first use; all of it changes
    SurfaceImage* image(const SurfaceRect& changed); // the same, only `changed` changes
    // Adds the rectangles changed after generation `since` to `rects`; false when they are not
    // all known any more (then any pixel may have changed).
    bool ChangesSince(uint64_t since, std::vector<SurfaceRect>& rects) const;
    const SurfaceImage* imageIfAny() const;
    const SurfaceImage* pictureIfAny() const;

  private:
    void ensure();
    void changed(); // any pixel
    void changed(SurfaceRect r);
    int w_, h_;
    std::unique_ptr<SurfaceImage> img_;
    std::unique_ptr<SurfaceImage> pic_;
    uint64_t gen_ = 0;
    // The last changes with their generations, oldest first; of the changes up to
    // changesFloor_ some are not listed.
    struct Change {
        uint64_t gen;
        SurfaceRect r;
    };
    std::vector<Change> changes_;
    uint64_t changesFloor_ = 0;
    // After a whole copy the drawing equals the pixels of the surface numbered baseId_ as
    // they were at its generation baseGen_, apart from its own changes after syncGen_: the
    // next whole copy from there copies only what changed on either side.
    uint64_t id_;
    uint64_t baseId_ = 0, baseGen_ = 0, syncGen_ = 0;
    friend struct SourceView;
    friend void copyWhole(Surface& dst, Surface& src, const SourceView& view);
};

// Decodes a picture file as LoadPicture would (the same formats and size cap) and gives its
// size; false when it cannot be read. Needs no window.
bool ReadPictureSize(const std::string& winPath, int& width, int& height);

// Copies (sx, sy, sw, sh) of src onto (dx, dy, dw, dh) of dst with the operation; the
// source is stretched when the sizes differ, a negative width or height mirrors (the
// rectangle then runs left or up from its given corner: left 999, width -1000 covers
// x = 999 down to 0). Source and target may be the same surface. Everything clips to the
// surfaces: pixels outside either are left alone.
void RasterCopy(Surface& dst, int dx, int dy, int dw, int dh, Surface& src, int sx, int sy, int sw,
                int sh, RasterOp op);
// A sprite: the mask copied with ROP_AND, then the sprite with ROP_XOR, from the same place of
// both (sx, sy, sw, sh) onto (dx, dy, dw, dh). The same pixels as the two RasterCopy calls;
// an unstretched copy onto a third surface takes one pass over the target.
void MaskedCopy(Surface& dst, int dx, int dy, int dw, int dh, Surface& mask, Surface& sprite,
                int sx, int sy, int sw, int sh);
inline void BitBlt(Surface& dst, int dx, int dy, int w, int h, Surface& src, int sx, int sy,
                   RasterOp op) {
    RasterCopy(dst, dx, dy, w, h, src, sx, sy, w, h, op);
}
