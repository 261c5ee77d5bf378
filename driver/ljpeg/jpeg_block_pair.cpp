// The pair coder: two side-by-side blocks of a component transformed and quantised together in
// 256-bit lanes, one block in each half, then Huffman-coded one after the other. This file alone
// is built for AVX2; the encoder calls it only on a processor that has it (JpegSelectPairCoder).
#include "ljpeg/jpeg_dct_lanes.h"
#include "ljpeg/jpeg_encoder.h"

#if defined(__AVX2__)
void JpegTransformBlockPair(const JpegComponent* c, const uint8_t* samples, ptrdiff_t stride, int16_t q[2][64])
{
    int16_t* const out[2] = {q[0], q[1]};
    TransformAndQuantise<Words16>(c, samples, stride, out);
}

void JpegCodeBlockPair(JpegScanWriter* w, JpegComponent* c, const uint8_t* samples, ptrdiff_t stride)
{
    alignas(32) int16_t q[2][64];
    JpegTransformBlockPair(c, samples, stride, q);
    JpegCodeCoefficients(w, c, q[0]);
    JpegCodeCoefficients(w, c, q[1]);
}
#endif
