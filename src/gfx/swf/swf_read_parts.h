// Pieces of the SWF reader shared by its files: the record readers and the
// tag codes. Each reader takes a Reader over one tag's body and leaves `bad`
// set when the data ran out.
#pragma once

#include <string>
#include <vector>

#include "gfx/swf/swf_bytes.h"
#include "gfx/swf/swf_movie.h"

namespace gfx::swf {

enum TagCode : uint16_t {
    kTagEnd = 0,
    kTagShowFrame = 1,
    kTagDefineShape = 2,
    kTagPlaceObject = 4,
    kTagRemoveObject = 5,
    kTagDefineBits = 6,
    kTagJpegTables = 8,
    kTagSetBackgroundColor = 9,
    kTagDefineBitsLossless = 20,
    kTagDefineBitsJpeg2 = 21,
    kTagDefineShape2 = 22,
    kTagPlaceObject2 = 26,
    kTagRemoveObject2 = 28,
    kTagDefineShape3 = 32,
    kTagDefineBitsJpeg3 = 35,
    kTagDefineBitsLossless2 = 36,
    kTagDefineSprite = 39,
    kTagFrameLabel = 43,
    kTagPlaceObject3 = 70,
    kTagDefineShape4 = 83,
};

Rgba RgbRead(Reader& r);
Rgba RgbaRead(Reader& r);
Rect RectRead(Reader& r);
Matrix MatrixRead(Reader& r);
CxForm CxFormRead(Reader& r, bool withAlpha);

// DefineShape 1..4 (`version`), after the character id.
bool ShapeRead(Reader& r, int version, Shape& out);

// Bitmap tags after the character id. `tables` holds the JPEGTables data for
// DefineBits. `budget` is the number of pixels still allowed; decoding
// takes the bitmap's pixels from it.
bool BitmapLosslessRead(Reader& r, bool withAlpha, uint64_t& budget, Bitmap& out);
bool BitmapJpegRead(Reader& r, uint16_t code, const std::vector<uint8_t>& tables, uint64_t& budget, Bitmap& out);

// zlib data into exactly `expect` bytes (more input after them is ignored);
// false when the stream is damaged or ends early.
bool Inflate(const uint8_t* data, size_t size, size_t expect, std::vector<uint8_t>& out);

}  // namespace gfx::swf
