/*
 * Loads pictures into the main window's picture boxes, combines them by raster copies and prints
 * text on them. gnLayer turns a drawing role into a picture box number; most functions here take
 * that number itself, and the text functions PrintOutlined and SetFont also take -1 for the
 * window. A transparent copy needs two neighbouring boxes, sprite and mask, loaded beforehand.
 * PutCell takes its geometry from GetCellRect and leaves the refresh to its caller, while PicBlt
 * refreshes the target and yields.
 */
#include "game/media/modGRAPHIC.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include <cmath>

VbArray<int16_t> gnLayer(0, 25);
std::string gsBackName;

namespace {
// Defined below both variables, because objects in one source file are constructed in order: they
// must have their start values before this one refers to them.
StartValues startValues(gnLayer, gsBackName);
} // namespace

void modGRAPHIC_Reset() {
    startValues.Restore();
}

namespace {
const char* const GOTHIC = "ＭＳ ゴシック";

// The surface of a layer, or of the main window itself for -1.
Surface& surfaceOf(int16_t layer) {
    return layer == -1 ? frmMAIN->form.surface() : frmMAIN->PIC(layer).surface();
}

void setForeColor(int16_t layer, uint32_t colour) {
    if (layer == -1)
        frmMAIN->form.surface().foreColor = colour;
    else
        frmMAIN->PIC(layer).SetForeColor(colour);
}

void setFont(int16_t layer, const Font& f) {
    if (layer == -1)
        frmMAIN->form.surface().font = f;
    else
        frmMAIN->PIC(layer).SetFont(f);
}

// The cell arithmetic works in 16 bits; a step that would overflow is skipped.
bool fits16(long v) {
    return v >= -32768 && v <= 32767;
}
// On overflow the target keeps its old value: -32700 less 100 does not fit, so it stays -32700.
void assign16(int16_t& to, long v) {
    if (fits16(v)) to = int16_t(v);
}
} // namespace

std::string FindPicFile(const std::string& name) {
    long keep = long(Len(name)) - 3;
    if (keep < 0) return ""; // no room for an ending: not a picture name
    // The dot stays in the stem: "BACK.BMP" gives "BACK.", then BACK.BMP, BACK.GIF and BACK.JPG
    // are tried, and the first that exists wins.
    std::string stem = Left(name, keep);
    for (const char* ending : {"BMP", "GIF", "JPG"}) {
        std::string candidate = stem + ending;
        if (FileExists(candidate)) return candidate;
    }
    return "";
}

void LoadSheet(tFrmMAIN& frm, int16_t layer, const std::string& path, bool mirror) {
    std::string file = FindPicFile(path);
    if (file.empty()) return;
    PictureBox& pic = frm.PIC(layer);
    // Must come before the mirror copy, which reads rows 0..999 of this same surface. The negative
    // width makes column 0 land on column 999 and column 999 on column 0.
    pic.LoadPicture(file);
    // The right-hand fighter faces left: its cells come from a mirror image below the sheet.
    if (mirror)
        RasterCopy(pic.surface(), 999, 1000, -1000, 1000, pic.surface(), 0, 0, 1000, 1000,
                   ROP_COPY);
}

void PicBlt(tFrmMAIN& frm, int16_t sx, int16_t sy, int16_t sw, int16_t sh, int16_t srcLayer,
            int16_t dx, int16_t dy, int16_t dw, int16_t dh, int16_t dstLayer, int16_t mode) {
    PictureBox& dst = frm.PIC(dstLayer);
    auto copy = [&](int16_t from, RasterOp op) {
        RasterCopy(dst.surface(), dx, dy, dw, dh, frm.PIC(from).surface(), sx, sy, sw, sh, op);
    };
    if (mode == 0) {
        copy(srcLayer, ROP_COPY);
        // The idle demo carries the product's address over the battle field it shows.
        if (gnSubMode == MODE_DEMO && dstLayer == gnLayer(1)) {
            SetFont(dstLayer, 12);
            PrintOutlined(WEB_ADDRESS, 112, 125, 0xFF0000, dstLayer);
        }
    } else if (mode == 1) {
        // The mask clears the sprite's pixels, the sprite fills them.
        MaskedCopy(dst.surface(), dx, dy, dw, dh, frm.PIC(int16_t(srcLayer + 1)).surface(),
                   frm.PIC(srcLayer).surface(), sx, sy, sw, sh);
    }
    // Reached in every mode, so a call that draws nothing still refreshes and yields.
    dst.Refresh();
    YieldWhileDrawing();
}

// The hundreds of code choose the cell's size, its last two digits the place in the sheet: tens
// the row, units the column. Code 123 at x 300 with w 200 is a 200 x 100 cell: x becomes 200, the
// source corner (300, 200), srcW1 199 and srcH1 99. For side 1 the same call ends with x 80 and
// the source corner (500, 1200).
void GetCellRect(int16_t code, int16_t& x, int16_t& y, int16_t& w, int16_t& h, int16_t& srcX,
                 int16_t& srcY, int16_t& srcW1, int16_t& srcH1, int16_t side) {
    (void)h; // the drawn height plays no part in the cell's place
    int16_t d = 0;
    int cellW = 0, cellH = 0;
    if (code >= 0 && code <= 99) {
        cellW = 100, cellH = 100, d = code;
    } else if (code >= 100 && code <= 199) {
        cellW = 200, cellH = 100, d = int16_t(code - 100);
        // With w 200 the right edge stays where a 100-pixel cell at the same x has it; tall cells
        // keep their bottom edge in the same way.
        assign16(x, long(x) - 100);
    } else if (code >= 200 && code <= 299) {
        cellW = 100, cellH = 200, d = int16_t(code - 200);
        assign16(y, long(y) - 100);
    } else if (code >= 300 && code <= 399) {
        cellW = 200, cellH = 200, d = int16_t(code - 300);
        assign16(x, long(x) - 100);
        assign16(y, long(y) - 100);
    }
    // A code outside 0..399 leaves srcW1 and srcH1 as the caller set them, and its source corner
    // is (0, 0).
    if (cellW != 0) {
        srcW1 = int16_t(cellW - 1);
        srcH1 = int16_t(cellH - 1);
    }
    srcX = int16_t(100 * (d % 10));
    srcY = int16_t(100 * (d / 10));
    if (side == 1) {
        // Mirrored within the 480-pixel field, from the mirrored half of the sheet.
        long right = long(x) + w;
        if (fits16(right)) assign16(x, 480 - right);
        // The cell's last column is its first one in the mirror image, so the width counts too:
        // 999 - (300 + 199) = 500. srcW1 must be set by now.
        assign16(srcX, 999 - (long(srcX) + srcW1));
        assign16(srcY, long(srcY) + 1000);
    }
}

// x and y are the caller's own variables and come back shifted, so they must be set afresh before
// each call; passing them again would shift them twice.
void PutCell(tFrmMAIN& frm, int16_t pattern, int16_t side, int16_t& x, int16_t& y, int16_t& w,
             int16_t& h, int16_t dstLayer) {
    int16_t code = gnSlotPattern(side, pattern);
    int16_t srcX = 0, srcY = 0, srcW1 = 0, srcH1 = 0;
    GetCellRect(code, x, y, w, h, srcX, srcY, srcW1, srcH1, side);
    // Tested after GetCellRect, so for side 1 x comes back mirrored even when nothing is drawn.
    if (code < 0 || code > 399) return; // not a cell of the sheet: nothing to draw
    int16_t sheet = gnLayer(side == 0 ? 4 : 5);
    // srcW1 and srcH1 are one less than the cell's size, hence the + 1.
    MaskedCopy(frm.PIC(dstLayer).surface(), x, y, w, h, frm.PIC(int16_t(sheet + 1)).surface(),
               frm.PIC(sheet).surface(), srcX, srcY, srcW1 + 1, srcH1 + 1);
}

void PrintOutlined(const std::string& text, int16_t x, int16_t y, uint32_t colour, int16_t layer) {
    Surface& s = surfaceOf(layer);
    const int around[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // The white copies go first, so that the coloured text covers them where they overlap. The
    // target keeps colour as its text colour afterwards.
    setForeColor(layer, 0xFFFFFF);
    for (auto& o : around) {
        s.currentX = x + o[0];
        s.currentY = y + o[1];
        s.Print(text);
    }
    setForeColor(layer, colour);
    s.currentX = x;
    s.currentY = y;
    s.Print(text);
}

void SetBack(const std::string& name) {
    std::string file = name.empty() ? "BACK.BMP" : name;
    // Compared after "" has become BACK.BMP, so both ask for the same background.
    if (file == gsBackName) return;
    gsBackName = file;
    PictureBox& back = frmMAIN->PIC(gnLayer(2));
    back.Move(50, 70, 480, 240);
    back.LoadPicture(FindPicFile(PathJoin(gsDataPath, gsProject + "\\" + file)));
    back.Refresh();
}

int16_t FontPoints(int16_t size, int twipsPerPixel) {
    // Rounded down before CInt, which would round to the nearest: size 12 at 12 twips per pixel is
    // 9.6 and gives 9, not 10.
    return CInt(std::floor(double(size) * twipsPerPixel / 15.0));
}

int16_t FontPoints(int16_t size) {
    return FontPoints(size, TwipsPerPixelX());
}

void SetFont(int16_t target, int16_t size) {
    // Works on a copy of the current font, so attributes other than size and name stay as they
    // were.
    Font f = surfaceOf(target).font;
    f.size = FontPoints(size);
    f.name = GOTHIC;
    setFont(target, f);
}

void InitTextCell(PictureBox& surface, int16_t size) {
    surface.SetForeColor(0xFFFFFF);
    surface.Cls();
    Font f = surface.GetFont();
    f.name = GOTHIC;
    f.size = FontPoints(size);
    surface.SetFont(f);
    Surface& s = surface.surface();
    int w = s.Width(), h = s.Height();
    s.Box(0, 0, w, h, 0x000000);
    s.Box(1, 1, w - 1, h - 1, 0xFFFFFF);
    s.Box(2, 2, w - 2, h - 2, 0xFFFFFF);
    s.Box(3, 3, w - 3, h - 3, 0x000000);
    s.currentX = 6;
    s.currentY = 4;
}

void InitTextCell(int16_t layer, int16_t size) {
    InitTextCell(frmMAIN->PIC(layer), size);
}
