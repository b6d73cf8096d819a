// Windows bitmap files, written byte by byte so that the output never depends on the
// toolkit's encoder.
#pragma once
#include <QImage>
#include <string>

// An 8-bit palette bitmap. Pictures of up to 256 colours keep them exactly; others go
// through a median-cut palette. Pure black always keeps palette entry 0, so the black
// surroundings of a sprite stay exactly black.
std::string EncodeBmp8(const QImage& image);
// A 1-bit bitmap: pixels darker than mid-grey become black (entry 0), the rest white.
std::string EncodeBmp1(const QImage& image);

// Splits a sprite drawn with transparency into the pair the game blits: the sprite on
// black, and its mask (black where the sprite is, white elsewhere). A pixel belongs to
// the sprite when its alpha is at least `threshold`.
struct SpritePair {
    QImage sprite; // RGB32
    QImage mask;   // RGB32, only black and white
};
SpritePair SplitSprite(const QImage& argb, int threshold = 110);
