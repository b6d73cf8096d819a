// Pictures and blitting on the main window's layers, and the text primitives: fonts by the
// size rule and framed text cells.
#pragma once
#include "platform/Runtime.h"
#include <cstdint>
#include <string>

struct tFrmMAIN;
class PictureBox;

// Layer of each drawing role (0..25): 2 the battle background, 3 the battle composition
// buffer, 4 and 5 the character sheets of side 0 and side 1 (each sheet's mask is the next
// layer). Filled once by CreateLayers.
extern VbArray<int16_t> gnLayer;
// Name of the picture SetBack loaded last; empty at start.
extern std::string gsBackName;
// Forgets the layer roles and the background that is loaded.
void modGRAPHIC_Reset();

// The existing picture for a name, trying the endings BMP, GIF and JPG in that order in
// place of the name's last three characters; "" when there is none.
std::string FindPicFile(const std::string& name);
// Loads a picture into PIC(layer); with mirror, rows 1000..1999 get the left-right mirror
// image of the 1000 x 1000 sheet in rows 0..999. Without a picture file the layer is kept.
void LoadSheet(tFrmMAIN& frm, int16_t layer, const std::string& path, bool mirror);
// Copies (sx, sy, sw, sh) of PIC(srcLayer) onto (dx, dy, dw, dh) of PIC(dstLayer), stretching
// when the sizes differ; mode 0 opaque, 1 transparent through the mask PIC(srcLayer + 1),
// any other mode draws nothing. Shows the target and yields once.
void PicBlt(tFrmMAIN& frm, int16_t sx, int16_t sy, int16_t sw, int16_t sh, int16_t srcLayer,
            int16_t dx, int16_t dy, int16_t dw, int16_t dh, int16_t dstLayer, int16_t mode);
// Draws sprite cell gnSlotPattern(side, pattern) of the side's sheet onto PIC(dstLayer),
// transparently, at (x, y) with size w x h; x and y come back adjusted. No refresh.
void PutCell(tFrmMAIN& frm, int16_t pattern, int16_t side, int16_t& x, int16_t& y, int16_t& w,
             int16_t& h, int16_t dstLayer);
// The cell arithmetic of PutCell: shifts x, y for wide and tall cells, gives the source corner
// and the cell's width - 1 and height - 1; side 1 is mirrored into the sheet's lower half.
void GetCellRect(int16_t code, int16_t& x, int16_t& y, int16_t& w, int16_t& h, int16_t& srcX,
                 int16_t& srcY, int16_t& srcW1, int16_t& srcH1, int16_t side);
// Text in colour over a one-pixel white outline, at (x, y) of PIC(layer) or, for layer -1,
// of the main window, in the target's current font.
void PrintOutlined(const std::string& text, int16_t x, int16_t y, uint32_t colour, int16_t layer);
// Loads a battle background (BACK.BMP for "") into layer gnLayer(2), unless it is the one
// loaded last.
void SetBack(const std::string& name);

// The size rule: the point size for a nominal pixel size on a screen of the given twips per
// pixel (15 at 96 dots per inch), so that text keeps its size relative to the layouts.
int16_t FontPoints(int16_t size, int twipsPerPixel);
// The screen's twips per pixel.
int16_t FontPoints(int16_t size);
// Font "ＭＳ ゴシック" at a nominal size on PIC(target), or on the main window for -1.
void SetFont(int16_t target, int16_t size);
// Makes a surface a framed black text cell for white text: cleared, font at the nominal
// size, a black edge and a white double frame, text position (6, 4).
void InitTextCell(PictureBox& surface, int16_t size = 10);
void InitTextCell(int16_t layer, int16_t size = 10);
