// The pipeline of one pass: markers and tables, then one interleaved scan of all MCUs.
#include <cstring>

#include "ljpeg/jpeg_encoder.h"
#include "ljpeg/jpeg_result_cache.h"

namespace {

constexpr uint16_t kSOI = 0xFFD8, kAPP0 = 0xFFE0, kDHT = 0xFFC4, kDQT = 0xFFDB, kSOF0 = 0xFFC0, kSOS = 0xFFDA,
                   kEOI = 0xFFD9;

// The largest width and height a frame header can carry.
constexpr uint64_t kMaxDimension = 0xFFFF;

struct Frame {
    int componentCount;
    JpegComponent comp[3];
    uint8_t quant[2][64];  // table values, row order
    uint32_t mcuWidth, mcuHeight;
};

// One step of the file: it writes through the stream's operations and fails as a whole.
struct Writer {
    JpegStream* s;
    bool ok = true;
    void Byte(uint8_t v) { ok = ok && s->ops->writeByte(s, v); }
    void Word(uint16_t v) { ok = ok && s->ops->write16(s, v); }
};

bool WriteApp0(JpegStream* s)
{
    Writer w{s};
    static const uint8_t kIdent[5] = {'J', 'F', 'I', 'F', 0};
    w.Word(kAPP0);
    w.Word(16);
    for (uint8_t b : kIdent) {
        w.Byte(b);
    }
    w.Byte(1);  // version 1.01
    w.Byte(1);
    w.Byte(0);  // units: aspect ratio only
    w.Word(1);  // X density
    w.Word(1);  // Y density
    w.Byte(0);  // no thumbnail
    w.Byte(0);
    return w.ok;
}

bool WriteDht(JpegStream* s, int tableCount)
{
    Writer w{s};
    int length = 2;
    for (int t = 0; t < tableCount; ++t) {
        length += 17 + kJpegHuffTables[t].valueCount;
    }
    w.Word(kDHT);
    w.Word(static_cast<uint16_t>(length));
    for (int t = 0; t < tableCount; ++t) {
        const JpegHuffTable& table = kJpegHuffTables[t];
        w.Byte(static_cast<uint8_t>(table.tableClass << 4 | table.id));
        for (uint8_t n : table.bits) {
            w.Byte(n);
        }
        for (int i = 0; i < table.valueCount; ++i) {
            w.Byte(table.values[i]);
        }
    }
    return w.ok;
}

bool WriteDqt(JpegStream* s, const Frame& f)
{
    Writer w{s};
    const int tables = f.componentCount == 1 ? 1 : 2;
    w.Word(kDQT);
    w.Word(static_cast<uint16_t>(2 + 65 * tables));
    for (int t = 0; t < tables; ++t) {
        w.Byte(static_cast<uint8_t>(t));  // 8-bit precision, table t
        for (int k = 0; k < 64; ++k) {
            w.Byte(f.quant[t][kJpegZigZag[k]]);
        }
    }
    return w.ok;
}

bool WriteSof0(JpegStream* s, const Frame& f, uint64_t width, uint64_t height)
{
    if (width > kMaxDimension || height > kMaxDimension) {
        return false;
    }
    Writer w{s};
    w.Word(kSOF0);
    w.Word(static_cast<uint16_t>(8 + 3 * f.componentCount));
    w.Byte(8);
    w.Word(static_cast<uint16_t>(height));
    w.Word(static_cast<uint16_t>(width));
    w.Byte(static_cast<uint8_t>(f.componentCount));
    for (int i = 0; i < f.componentCount; ++i) {
        w.Byte(f.comp[i].id);
        w.Byte(static_cast<uint8_t>(f.comp[i].h << 4 | f.comp[i].v));
        w.Byte(f.comp[i].quantId);
    }
    return w.ok;
}

bool WriteSosHeader(JpegStream* s, const Frame& f)
{
    Writer w{s};
    w.Word(kSOS);
    w.Word(static_cast<uint16_t>(6 + 2 * f.componentCount));
    w.Byte(static_cast<uint8_t>(f.componentCount));
    for (int i = 0; i < f.componentCount; ++i) {
        const uint8_t table = f.comp[i].quantId;  // luminance tables 0, chrominance tables 1
        w.Byte(f.comp[i].id);
        w.Byte(static_cast<uint8_t>(table << 4 | table));
    }
    w.Byte(0);   // Ss
    w.Byte(63);  // Se
    w.Byte(0);   // Ah/Al
    return w.ok;
}

// Hands the bytes the coder has collected to the output: copied in the writing pass, counted (and
// kept, when the stream keeps a copy) in the measuring pass. Fails when they do not fit.
bool DrainScanBytes(JpegScanWriter* w, JpegStream* s, uint8_t pass)
{
    const uint64_t n = static_cast<uint64_t>(w->used);
    w->used = 0;
    if (n > s->capacity - s->position) {
        if (!s->sink) {
            return false;
        }
        if (!JpegFlushSink(s) || n > s->capacity) {
            *s->status = static_cast<uint16_t>(*s->status + JPEG_ERR_STREAM);
            return false;
        }
    }
    if (pass == kJpegPassWrite) {
        std::memcpy(s->data + s->position, w->buffer, n);
    } else {
        JpegCaptureBytes(s, w->buffer, n);
    }
    s->position += n;
    if (s->position > s->highWater) {
        s->highWater = s->position;
    }
    return true;
}

// Codes the block at `samples` and the one 8 samples on, through the pair coder when there is one.
void CodePair(const JpegEncodeParams* p, JpegScanWriter* w, JpegComponent* c, const uint8_t* samples, ptrdiff_t stride)
{
    if (p->pairCoder) {
        p->pairCoder(w, c, samples, stride);
    } else {
        p->coder(w, c, samples, stride);
        p->coder(w, c, samples + 8, stride);
    }
}

// Transforms the block at `samples` and the one 8 samples on into q[0] and q[1], through the pair
// transform when there is one.
void TransformPair(const JpegEncodeParams* p, const JpegComponent* c, const uint8_t* samples, ptrdiff_t stride,
                   int16_t q[2][64])
{
    if (p->pairTransform) {
        p->pairTransform(c, samples, stride, q);
    } else {
        JpegTransformBlock(c, samples, stride, q[0]);
        JpegTransformBlock(c, samples + 8, stride, q[1]);
    }
}

bool WriteScan(JpegStream* out, Frame* f, const JpegSource* src, const JpegEncodeParams* p)
{
    if (!WriteSosHeader(out, *f)) {
        return false;
    }
    for (int i = 0; i < f->componentCount; ++i) {
        f->comp[i].dcPredictor = 0;
    }
    JpegScanWriter w;
    w.bits = 0;
    w.freeBits = 64;
    w.used = 0;
    JpegStrip strip;
    strip.chromaHalved = false;
    const uint64_t mcusAcross = (src->width + f->mcuWidth - 1) / f->mcuWidth;
    const uint64_t mcusDown = (src->height + f->mcuHeight - 1) / f->mcuHeight;
    const uint32_t stripMcus = kJpegStripWidth / f->mcuWidth;
    JpegComponent* y = &f->comp[0];
    for (uint64_t my = 0; my < mcusDown; ++my) {
        if (src->bands && !JpegLoadBand(src, my * f->mcuHeight)) {
            return false;
        }
        for (uint64_t mx = 0; mx < mcusAcross; mx += stripMcus) {
            const uint32_t count = static_cast<uint32_t>(mcusAcross - mx < stripMcus ? mcusAcross - mx : stripMcus);
            if (!p->fetch(src, mx, my, count, &strip)) {
                return false;
            }
            const bool colour = f->componentCount == 3;
            const bool subsampled = colour && p->sampling != 2;
            if (subsampled && !strip.chromaHalved) {
                JpegDownsampleStrip(&strip, count * f->mcuWidth, p->sampling);
            }
            if (!colour) {
                for (uint32_t m = 0; m < count; ++m) {
                    const uint8_t* yMcu = strip.yPlane + m * f->mcuWidth;
                    if (m + 1 < count) {
                        // Gray MCUs are single blocks side by side: two at a time.
                        CodePair(p, &w, y, yMcu, strip.yStride);
                        ++m;
                    } else {
                        p->coder(&w, y, yMcu, strip.yStride);
                    }
                    if (w.used >= kJpegDrainLevel && !DrainScanBytes(&w, out, p->pass)) {
                        return false;
                    }
                }
                continue;
            }
            // Colour MCUs two at a time: their Cb blocks lie side by side, and so do their Cr
            // blocks (and their Y blocks in 1 x 1 sampling), so each such pair is transformed
            // together first, then both MCUs are coded in order.
            const uint8_t* cbPlane = subsampled ? strip.cbSub : strip.cb;
            const uint8_t* crPlane = subsampled ? strip.crSub : strip.cr;
            const ptrdiff_t chromaStride = subsampled ? kJpegStripWidth / 2 : kJpegStripWidth;
            for (uint32_t m = 0; m < count; m += 2) {
                alignas(32) int16_t q[3][2][64];  // Y (1 x 1 only), Cb, Cr of each of the two MCUs
                const uint32_t mcus = m + 1 < count ? 2 : 1;
                if (mcus == 2) {
                    if (y->h == 1) {
                        TransformPair(p, y, strip.yPlane + m * 8, strip.yStride, q[0]);
                    }
                    TransformPair(p, &f->comp[1], cbPlane + m * 8, chromaStride, q[1]);
                    TransformPair(p, &f->comp[2], crPlane + m * 8, chromaStride, q[2]);
                }
                for (uint32_t i = 0; i < mcus; ++i) {
                    const uint32_t at = m + i;
                    const uint8_t* yMcu = strip.yPlane + at * f->mcuWidth;
                    if (y->h == 2) {
                        for (int by = 0; by < y->v; ++by) {
                            CodePair(p, &w, y, yMcu + by * 8 * strip.yStride, strip.yStride);
                        }
                    } else if (mcus == 2) {
                        JpegCodeCoefficients(&w, y, q[0][i]);
                    } else {
                        p->coder(&w, y, yMcu, strip.yStride);  // 1 x 1: one block
                    }
                    if (mcus == 2) {
                        JpegCodeCoefficients(&w, &f->comp[1], q[1][i]);
                        JpegCodeCoefficients(&w, &f->comp[2], q[2][i]);
                    } else {
                        p->coder(&w, &f->comp[1], cbPlane + at * 8, chromaStride);
                        p->coder(&w, &f->comp[2], crPlane + at * 8, chromaStride);
                    }
                    if (w.used >= kJpegDrainLevel && !DrainScanBytes(&w, out, p->pass)) {
                        return false;
                    }
                }
            }
        }
        // The MCU row's pixel rows are folded into the hash once its strips are coded: the fetcher
        // has brought them into the cache (reading ahead of the coding), where the hash reads them
        // faster than from memory.
        if (p->hash) {
            JpegHashRowsTo(p->hash, (my + 1) * f->mcuHeight);
        }
    }
    // The whole bytes still in the bit buffer, then the last partial byte through the stream,
    // which pads it with one-bits.
    int pending = 64 - w.freeBits;
    uint64_t bits = pending ? w.bits & (~0ull >> (64 - pending)) : 0;
    while (pending >= 8) {
        pending -= 8;
        const uint8_t b = static_cast<uint8_t>(bits >> pending);
        w.buffer[w.used++] = b;
        if (b == 0xFF) {
            w.buffer[w.used++] = 0x00;
        }
    }
    if (!DrainScanBytes(&w, out, p->pass)) {
        return false;
    }
    const uint32_t rest = static_cast<uint32_t>(bits & ((1u << pending) - 1));
    return out->ops->writeBits(out, pending, rest) && out->ops->flushBits(out);
}

void AddBits(uint16_t* status, uint16_t bits) { *status = static_cast<uint16_t>(*status + bits); }

// Everything one step of the file needs.
struct Pass {
    JpegStream* out;
    Frame* f;
    const JpegSource* src;
    const JpegEncodeParams* p;
};

// The file in order, with the bit each step adds to the status word when it fails.
struct Step {
    uint16_t errorBit;
    bool (*run)(const Pass& pass);
};

const Step kSteps[] = {
    {0, [](const Pass& x) { return x.out->ops->write16(x.out, kSOI); }},
    {JPEG_ERR_APP0, [](const Pass& x) { return WriteApp0(x.out); }},
    {JPEG_ERR_DHT, [](const Pass& x) { return WriteDht(x.out, x.f->componentCount == 1 ? 2 : 4); }},
    {JPEG_ERR_DQT, [](const Pass& x) { return WriteDqt(x.out, *x.f); }},
    {JPEG_ERR_SOF0, [](const Pass& x) { return WriteSof0(x.out, *x.f, x.src->width, x.src->height); }},
    {JPEG_ERR_SCAN, [](const Pass& x) { return WriteScan(x.out, x.f, x.src, x.p); }},
    {0, [](const Pass& x) { return x.out->ops->write16(x.out, kEOI); }},
};

}  // namespace

uint64_t JpegRunPipeline(const JPEGENCDESC* desc, const JpegEncodeParams* p, JpegStream* input, JpegStream* output,
                         uint16_t* status)
{
    input->ops->setReadOrder(input, 1);
    output->ops->setWriteOrder(output, 0);

    const bool colour = desc->wBitCount != 8;
    JpegHuffCodes codes[4];
    for (int t = 0; t < (colour ? 4 : 2); ++t) {
        JpegBuildHuffCodes(kJpegHuffTables[t], &codes[t]);
    }
    Frame f;
    std::memset(&f, 0, sizeof f);
    f.componentCount = colour ? 3 : 1;
    JpegScaleQuant(kJpegBaseQuant[0], p->quality, f.quant[0]);
    JpegScaleQuant(kJpegBaseQuant[1], p->quality, f.quant[1]);
    static const uint8_t kLumaFactors[3][2] = {{2, 2}, {2, 1}, {1, 1}};  // H, V by sampling code
    for (int i = 0; i < f.componentCount; ++i) {
        JpegComponent& c = f.comp[i];
        c.id = static_cast<uint8_t>(i + 1);
        c.quantId = i == 0 ? 0 : 1;
        c.h = colour && i == 0 ? kLumaFactors[p->sampling][0] : 1;
        c.v = colour && i == 0 ? kLumaFactors[p->sampling][1] : 1;
        c.dc = &codes[2 * c.quantId];
        c.ac = &codes[2 * c.quantId + 1];
        JpegSetQuant(&c, f.quant[c.quantId]);
    }
    f.mcuWidth = 8u * f.comp[0].h;
    f.mcuHeight = 8u * f.comp[0].v;

    JpegSource src;
    src.input = input;
    src.width = desc->nWidth;
    src.height = desc->nHeight;
    src.rowBytes = p->topDown ? static_cast<uint64_t>(desc->lStride) : JpegRowBytes(desc->nWidth, desc->wBitCount);
    src.topDown = p->topDown;
    src.rowsInBlock = input->capacity / src.rowBytes;  // rowBytes >= 1: the width is not 0
    src.mcuWidth = f.mcuWidth;
    src.mcuHeight = f.mcuHeight;
    src.blueFirst = desc->byBlueFirst == 1;
    src.bands = p->bands;

    const Pass pass{output, &f, &src, p};
    for (const Step& step : kSteps) {
        if (!step.run(pass)) {
            AddBits(status, step.errorBit);
            return 0;
        }
    }
    return p->pass == kJpegPassMeasure ? JpegCountedSize(output) : output->position;
}
