// JPEG pictures through libjpeg-turbo. Its errors end in a long jump back to the function that
// armed it (ReadJpeg), which like the error handlers holds only plain data, so no destructor is
// skipped; a warning that the data is cut short or that decoding lost its place is treated as an
// error, and any other warning (extra bytes between markers, say) is kept with the picture so that
// the command can say that the file is damaged.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
// The message codes, to tell which warnings mean the data is cut short or corrupt.
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>

#include "zuntar/print/picture_decode.h"
#include "zuntar/print/picture_libraries.h"
#include "zuntar/print/picture_spill.h"

namespace zuntar {
namespace {

// What libjpeg-turbo may take for the virtual arrays it makes itself: none in the modes used here,
// as the whole-picture coefficient arrays are this reader's (JpegArrays below).
constexpr long kMaxDecoderMemory = 1L << 30;

struct JpegError {
    jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is a pointer to this
    std::jmp_buf jump;
    bool truncated;
    char message[JMSG_LENGTH_MAX];
    int warnings;  // warnings the decoding went past, the first one's text in `warning`
    char warning[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Level -1 is a warning about the data: the ones that say it is cut short or corrupt end the
// decoding; the rest (extra bytes between markers, unknown versions) pass. Trace messages are
// dropped.
void OnJpegMessage(j_common_ptr info, int level)
{
    if (level >= 0) {
        return;
    }
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC || code == JWRN_HUFF_BAD_CODE ||
        code == JWRN_NOT_SEQUENTIAL || code == JWRN_BOGUS_PROGRESSION) {
        auto* error = reinterpret_cast<JpegError*>(info->err);
        // The data ends (or meets the next marker) before the rows the frame declares.
        error->truncated = code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER;
        OnJpegError(info);
    }
    auto* error = reinterpret_cast<JpegError*>(info->err);
    if (error->warnings++ == 0) {
        (*info->err->format_message)(info, error->warning);
    }
}

// Raises a libjpeg error from a callback of the memory manager: it ends in OnJpegError's jump.
[[noreturn]] void JpegFail(j_common_ptr info, int code)
{
    info->err->msg_code = code;
    info->err->msg_parm.s[0] = '\0';
    (*info->err->error_exit)(info);
    std::abort();  // error_exit does not return
}

// ---- The whole-picture coefficient arrays ----
//
// A progressive picture (or one whose components come in scans of their own) is decoded scan by
// scan into arrays of coefficient blocks that cover the whole picture, 128 bytes a block: 600 MB
// for 200 million pixels. libjpeg-turbo asks its memory manager for them as virtual arrays and
// reaches them a few block rows at a time; here the manager's four calls for block arrays are this
// reader's. The arrays lie one after another in a PictureSpill: in memory when they are small, else
// in its temporary file, each array reached through a window of the rows one access may ask for,
// a ring of row slots that slides down the array as the decoder does (a row written back when it
// leaves the window, a row never written read as zeros without a read).

struct SpillArray {
    JDIMENSION blocksPerRow, rows, maxAccess;
    std::size_t rowBytes;
    std::uint64_t offset;  // where its rows lie in the store
    JDIMENSION windowRows;
    JDIMENSION first, loaded;  // the window holds rows [first, first + loaded)
    JDIMENSION ring;           // the slot of row `first`
    JDIMENSION written;        // rows from this one on were never written to the store
    JBLOCKROW slots;           // windowRows rows of blocks (in memory: the whole array)
    JBLOCKARRAY rowPointers;   // the window's rows from `first` on
    std::uint8_t* dirty;       // a flag a slot (nullptr in memory)
    SpillArray* next;
};

struct JpegArrays {
    PictureSpill* store;
    SpillArray* arrays;  // as they were asked for
    void (*realize)(j_common_ptr);
    void (*freePool)(j_common_ptr, int);
    void (*selfDestruct)(j_common_ptr);
};

JpegArrays* ArraysOf(j_common_ptr info) { return static_cast<JpegArrays*>(info->client_data); }

jvirt_barray_ptr RequestBlockArray(j_common_ptr info, int pool, boolean, JDIMENSION blocksPerRow, JDIMENSION rows,
                                   JDIMENSION maxAccess)
{
    if (pool != JPOOL_IMAGE) {
        JpegFail(info, JERR_BAD_POOL_ID);
    }
    auto* a = static_cast<SpillArray*>((*info->mem->alloc_small)(info, JPOOL_IMAGE, sizeof(SpillArray)));
    std::memset(a, 0, sizeof *a);
    a->blocksPerRow = blocksPerRow;
    a->rows = rows;
    a->maxAccess = std::min(maxAccess, rows);
    a->rowBytes = std::size_t(blocksPerRow) * sizeof(JBLOCK);
    SpillArray** end = &ArraysOf(info)->arrays;
    while (*end) {
        end = &(*end)->next;
    }
    *end = a;
    return reinterpret_cast<jvirt_barray_ptr>(a);
}

JBLOCKROW SlotOf(const SpillArray* a, JDIMENSION row)
{
    return a->slots + std::size_t((a->ring + (row - a->first)) % a->windowRows) * a->blocksPerRow;
}

// The window's rows from `first` on, in order.
void PointWindow(SpillArray* a)
{
    for (JDIMENSION i = 0; i < a->loaded; ++i) {
        a->rowPointers[i] = SlotOf(a, a->first + i);
    }
}

void RealizeArrays(j_common_ptr info)
{
    JpegArrays* state = ArraysOf(info);
    state->realize(info);
    std::uint64_t total = 0;
    for (SpillArray* a = state->arrays; a; a = a->next) {
        a->offset = total;
        total += std::uint64_t(a->rowBytes) * a->rows;
    }
    if (total == 0) {
        return;
    }
    if (!state->store->Open(total)) {
        JpegFail(info, state->store->TooLarge() ? JERR_NO_BACKING_STORE : JERR_TFILE_CREATE);
    }
    std::uint8_t* memory = state->store->Memory();
    for (SpillArray* a = state->arrays; a; a = a->next) {
        if (a->rows == 0 || a->rowBytes == 0) {
            continue;
        }
        if (memory) {
            a->windowRows = a->rows;
            a->loaded = a->rows;
            a->slots = reinterpret_cast<JBLOCKROW>(memory + a->offset);
        } else {
            a->windowRows = std::max<JDIMENSION>(a->maxAccess, 1);
            a->slots = static_cast<JBLOCKROW>(
                (*info->mem->alloc_large)(info, JPOOL_IMAGE, std::size_t(a->windowRows) * a->rowBytes));
            a->dirty = static_cast<std::uint8_t*>((*info->mem->alloc_small)(info, JPOOL_IMAGE, a->windowRows));
            std::memset(a->dirty, 0, a->windowRows);
        }
        a->rowPointers = static_cast<JBLOCKARRAY>(
            (*info->mem->alloc_large)(info, JPOOL_IMAGE, std::size_t(a->windowRows) * sizeof(JBLOCKROW)));
        PointWindow(a);
    }
}

// Writes back the window's row `row` when it was written to.
void WriteBack(j_common_ptr info, SpillArray* a, JDIMENSION row)
{
    std::uint8_t& dirty = a->dirty[(a->ring + (row - a->first)) % a->windowRows];
    if (!dirty) {
        return;
    }
    if (!ArraysOf(info)->store->Write(a->offset + std::uint64_t(row) * a->rowBytes, SlotOf(a, row), a->rowBytes)) {
        JpegFail(info, JERR_TFILE_WRITE);
    }
    dirty = 0;
    a->written = std::max(a->written, row + 1);
}

// Slides the window over rows [start, start + count): down as far as needed, keeping the rows it
// still holds, or anew from `start` when the rows lie above it.
void MoveWindow(j_common_ptr info, SpillArray* a, JDIMENSION start, JDIMENSION count)
{
    const JDIMENSION end = a->first + a->loaded;
    JDIMENSION first = start;
    if (start >= a->first) {
        first = std::max(a->first, start + count > a->windowRows ? start + count - a->windowRows : 0);
    }
    const JDIMENSION leaving = start >= a->first ? std::min(first, end) : end;
    for (JDIMENSION row = a->first; row < leaving; ++row) {
        WriteBack(info, a, row);
    }
    if (start >= a->first && first < end) {
        a->ring = (a->ring + (first - a->first)) % a->windowRows;
        a->loaded = end - first;
    } else {
        a->ring = 0;
        a->loaded = 0;
    }
    a->first = first;
    const JDIMENSION last = std::min(a->rows, first + a->windowRows);
    for (JDIMENSION row = first + a->loaded; row < last; ++row) {
        ++a->loaded;
        JBLOCKROW slot = SlotOf(a, row);
        a->dirty[(a->ring + (row - first)) % a->windowRows] = 0;
        if (row >= a->written) {
            std::memset(slot, 0, a->rowBytes);
        } else if (!ArraysOf(info)->store->Read(a->offset + std::uint64_t(row) * a->rowBytes, slot, a->rowBytes)) {
            JpegFail(info, JERR_TFILE_READ);
        }
    }
    PointWindow(a);
}

JBLOCKARRAY AccessBlockArray(j_common_ptr info, jvirt_barray_ptr array, JDIMENSION start, JDIMENSION count,
                             boolean writable)
{
    auto* a = reinterpret_cast<SpillArray*>(array);
    if (!a->rowPointers || count > a->maxAccess || start > a->rows || count > a->rows - start) {
        JpegFail(info, JERR_BAD_VIRTUAL_ACCESS);
    }
    if (start < a->first || start + count > a->first + a->loaded) {
        MoveWindow(info, a, start, count);
    }
    if (writable && a->dirty) {
        for (JDIMENSION row = start; row < start + count; ++row) {
            a->dirty[(a->ring + (row - a->first)) % a->windowRows] = 1;
        }
    }
    return a->rowPointers + (start - a->first);
}

// The arrays go with the picture's pool: their records and windows are in it, their store closes.
void FreePool(j_common_ptr info, int pool)
{
    JpegArrays* state = ArraysOf(info);
    if (pool == JPOOL_IMAGE) {
        state->arrays = nullptr;
        state->store->Close();
    }
    state->freePool(info, pool);
}

void SelfDestruct(j_common_ptr info)
{
    JpegArrays* state = ArraysOf(info);
    state->arrays = nullptr;
    state->store->Close();
    state->selfDestruct(info);
}

// The block-array calls of a new decompressor's memory manager made this reader's.
void TakeBlockArrays(j_common_ptr info, JpegArrays* state)
{
    jpeg_memory_mgr* mem = info->mem;
    info->client_data = state;
    state->arrays = nullptr;
    state->realize = mem->realize_virt_arrays;
    state->freePool = mem->free_pool;
    state->selfDestruct = mem->self_destruct;
    mem->request_virt_barray = RequestBlockArray;
    mem->realize_virt_arrays = RealizeArrays;
    mem->access_virt_barray = AccessBlockArray;
    mem->free_pool = FreePool;
    mem->self_destruct = SelfDestruct;
}

// Turns one decoded row into BGR. A row in BGR is decoded where it goes and needs nothing.
void ConvertRow(const jpeg_decompress_struct* info, const JSAMPLE* from, std::uint8_t* to)
{
    const JDIMENSION width = info->output_width;
    switch (info->out_color_space) {
    case JCS_GRAYSCALE:
        for (JDIMENSION x = 0; x < width; ++x, to += 3) {
            to[0] = to[1] = to[2] = from[x];
        }
        break;
    case JCS_CMYK:
        // Files with an Adobe marker hold the inks inverted (0 = full ink); the others as they are.
        for (JDIMENSION x = 0; x < width; ++x, to += 3, from += 4) {
            unsigned c = from[0], m = from[1], y = from[2], k = from[3];
            if (!info->saw_Adobe_marker) {
                c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
            }
            to[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
            to[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
            to[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
        }
        break;
    default:  // JCS_EXT_BGR
        break;
    }
}

// Reads the markers up to the first scan and picks the colours to decode to. 0 when libjpeg
// reported an error.
int ReadJpegHeader(jpeg_decompress_struct* info, JpegError* error, JpegArrays* arrays, const std::uint8_t* data,
                   std::size_t size)
{
    if (setjmp(error->jump)) {
        return 0;
    }
    Jpeg().CreateDecompress(info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    info->mem->max_memory_to_use = kMaxDecoderMemory;
    TakeBlockArrays(reinterpret_cast<j_common_ptr>(info), arrays);
    Jpeg().mem_src(info, data, static_cast<unsigned long>(size));
    Jpeg().read_header(info, TRUE);
    if (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK) {
        info->out_color_space = JCS_CMYK;
    } else if (info->num_components == 1) {
        info->out_color_space = JCS_GRAYSCALE;
    } else {
        info->out_color_space = JCS_EXT_BGR;
    }
    return 1;
}

// Starts decompressing, with a row buffer for colours other than BGR. 0 when libjpeg reported an
// error.
int StartJpegRows(jpeg_decompress_struct* info, JpegError* error, JSAMPLE** line)
{
    if (setjmp(error->jump)) {
        return 0;
    }
    Jpeg().start_decompress(info);
    if (info->out_color_space != JCS_EXT_BGR) {
        *line =
            static_cast<JSAMPLE*>((*info->mem->alloc_large)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                                            std::size_t(info->output_width) * info->output_components));
    }
    return 1;
}

// Decodes the next `rows` rows into a band (bottom-up DIB rows), then ends the decompression after
// the picture's last row. 0 when libjpeg reported an error.
int ReadJpegRows(jpeg_decompress_struct* info, JpegError* error, JSAMPLE* line, std::uint8_t* band, std::uint32_t rows)
{
    if (setjmp(error->jump)) {
        return 0;
    }
    for (std::uint32_t y = 0; y < rows; ++y) {
        std::uint8_t* to = BandRow(band, info->output_width, rows, y);
        JSAMPROW row = line ? line : to;
        if (Jpeg().read_scanlines(info, &row, 1) != 1) {
            error->truncated = true;
            std::snprintf(error->message, sizeof error->message, "no row decoded");
            return 0;
        }
        if (line) {
            ConvertRow(info, line, to);
        }
        ClearRowPadding(to, info->output_width);
    }
    if (info->output_scanline >= info->output_height) {
        Jpeg().finish_decompress(info);
    }
    return 1;
}

// The decompressor and its error state, from its creation on.
class JpegReader final : public PictureReader {
public:
    JpegReader()
    {
        arrays_.store = &spill_;
        std::memset(&info_, 0, sizeof info_);
        std::memset(&error_, 0, sizeof error_);
        info_.err = Jpeg().std_error(&error_.manager);
        error_.manager.error_exit = OnJpegError;
        error_.manager.emit_message = OnJpegMessage;
    }
    ~JpegReader() override { Jpeg().destroy_decompress(&info_); }

    bool Open(const std::uint8_t* data, std::size_t size, std::string& reason)
    {
        if (!ReadJpegHeader(&info_, &error_, &arrays_, data, size)) {
            reason = Failure();
            return false;
        }
        width = info_.image_width, height = info_.image_height;
        if (std::string sizeError = CheckPictureSize(width, height); !sizeError.empty()) {
            reason = "JPEG picture " + sizeError;
            return false;
        }
        if (!StartJpegRows(&info_, &error_, &line_)) {
            reason = Failure();
            return false;
        }
        if (info_.output_width != width || info_.output_height != height) {
            reason = "damaged JPEG file (its size changed while decoding)";
            return false;
        }
        if (info_.density_unit == 1) {
            dpiX = info_.X_density, dpiY = info_.Y_density;
        } else if (info_.density_unit == 2) {
            dpiX = info_.X_density * 2.54, dpiY = info_.Y_density * 2.54;
        }
        return true;
    }

    bool ReadBand(std::uint32_t rows, std::uint8_t* band, std::string& reason) override
    {
        rows = std::min(rows, height - std::min<std::uint32_t>(info_.output_scanline, height));
        if (failed_ || !ReadJpegRows(&info_, &error_, line_, band, rows)) {
            failed_ = true;
            reason = Failure();
            spill_.Close();  // the decompressor is not used again
            return false;
        }
        if (error_.warnings > 0) {
            warning = "damaged JPEG file (" + std::string(error_.warning) + ")";
            if (error_.warnings > 1) {
                warning += " and " + std::to_string(error_.warnings - 1) + " more faults";
            }
        }
        return true;
    }

private:
    std::string Failure() const
    {
        const int code = error_.manager.msg_code;
        if (code == JERR_NO_BACKING_STORE) {
            // Its coefficients would pass what a picture may hold in memory, and there is no folder for them.
            return "JPEG picture too large to decode in memory (" + std::to_string(info_.image_width) + " x " +
                   std::to_string(info_.image_height) + " pixels, and " + spill_.Why() + ")";
        }
        if (code == JERR_TFILE_CREATE || code == JERR_TFILE_READ || code == JERR_TFILE_WRITE) {
            return std::string("JPEG picture could not be decoded (") + spill_.Why() + ")";
        }
        return error_.truncated ? std::string("truncated JPEG file")
                                : std::string("damaged JPEG file (") + error_.message + ")";
    }

    // The coefficient arrays' store and the memory manager's state (info_'s client_data).
    PictureSpill spill_;
    JpegArrays arrays_{};
    jpeg_decompress_struct info_;
    JpegError error_;
    JSAMPLE* line_ = nullptr;  // one row as libjpeg gives it, for colours other than BGR
    bool failed_ = false;
};

}  // namespace

std::unique_ptr<PictureReader> OpenJpeg(const std::uint8_t* data, std::size_t size, std::string& reason)
{
    if (!LoadJpeg(&reason)) {
        return nullptr;
    }
    auto reader = std::make_unique<JpegReader>();
    if (!reader->Open(data, size, reason)) {
        return nullptr;
    }
    return reader;
}

}  // namespace zuntar
