// The coded result of the last measuring call, kept so that the encoding call that follows it for
// the same picture copies it instead of coding the picture a second time.
//
// One entry per process. It is keyed by everything the coded bytes depend on: the pixel block's
// address and size, the picture's geometry, pixel format, quality and sampling, and a 128-bit hash
// of the pixel rows. The encoding call hashes the rows again and takes the entry only when all of
// it matches; any other encoding call, a new measuring call and the module's unload free it.
#pragma once

#include <cstdint>

#include "ljpeg/exports.h"
#include "ljpeg/jpeg_stream.h"

// The largest coded result that is kept (bigger ones are measured by counting alone).
constexpr uint64_t kJpegCacheLimit = 64ull << 20;

// 128 bits over the bytes of the pixel rows that the picture uses (from pPixels to the end of the
// top row's pixels), built band by band: image rows 8 k .. 8 k + 7 (counted from the top) are
// hashed alone and folded in from the top band down, so that the measuring call hashes each band
// once its MCU row is coded, while the rows are still in the cache. False when the rows do not lie
// within the pixel block.
bool JpegHashPixels(const JPEGENCDESC* desc, uint64_t hash[2]);

// The same hash taken a band at a time: JpegHashBegin checks the rows (false: they do not lie
// within the pixel block), JpegHashRowsTo folds in every band that ends at or above image row
// `rows` (counted from the top; rows a multiple of kJpegHashBand or past the picture's height),
// JpegHashEnd folds in the rest and gives the hash.
constexpr uint64_t kJpegHashBand = 8;
struct JpegPixelHash {
    const uint8_t* pixels;
    uint64_t rowBytes;
    uint64_t pixelBytes;  // bytes of the top row's pixels
    uint64_t height;
    uint64_t nextRow;  // first image row not yet hashed
    uint64_t fold[2];
};
bool JpegHashBegin(const JPEGENCDESC* desc, JpegPixelHash* h);
void JpegHashRowsTo(JpegPixelHash* h, uint64_t rows);
void JpegHashEnd(JpegPixelHash* h, uint64_t hash[2]);

// Keeps `bytes` (size bytes, from the stream's capture; ownership passes to the cache) as the
// coded result of `desc`, whose rows hash to `hash`, dropping the entry held before.
void JpegCacheStore(const JPEGENCDESC* desc, const uint64_t hash[2], uint8_t* bytes, uint64_t size);

// When the kept result belongs to `desc` (same key and the rows still hash the same) and fits
// pOutput's capacity, copies it there, sets cbOutput to its size and returns true. The entry is
// dropped in every case, so it is handed out at most once.
bool JpegCacheHandOut(JPEGENCDESC* desc);

// Drops the entry (module unload).
void JpegCacheClear();
