/*
 * Plays a decoded operator stream onto GDI bitmaps, one for each page, and hands each finished
 * page's device context to a sink. Run passes every operator to Execute, which checks that it may
 * stand there, and Interpret then changes the graphics state or draws; ExecStream sends the
 * operators of a stored stream through the same Execute. Path points, the cursor and image places
 * become device pixels when they are read, so later transforms do not move them, while pen widths
 * and pattern sizes are transformed at painting. The first failure ends the run with its message
 * in result_.
 */
#include "pxl/pxl_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "pxl/pxl_decode.h"
#include "pxl/pxl_text.h"
#include "winplat/gdi.h"

namespace pxl {
namespace {

// Enumeration values of the protocol that the interpreter acts on.
enum : long long {
    // Several attributes share the same numbers, so a constant means something only beside the
    // attribute it is compared with: 1 is kGray as a colour space and kLandscape as an
    // orientation. The type is long long to match what Int returns.
    kGray = 1,
    kRgb = 2,
    kSRgb = 6,
    kPortrait = 0,
    kLandscape = 1,
    kReversePortrait = 2,
    kReverseLandscape = 3,
    kDefaultOrientation = 4,
    kInch = 0,
    kMillimetre = 1,
    kTenthMillimetre = 2,
    kEvenOdd = 1,
    kExterior = 1,
    kTransparent = 1,
    kDirectPixel = 0,
    kIndexedPixel = 1,
    kOneBit = 0,
    kFourBit = 1,
    kEightBit = 2,
    kNoCompression = 0,
    kRunLength = 1,
    kJpeg = 2,
    kDeltaRow = 3,
    kUByteType = 0,
    kSByteType = 1,
    kUInt16Type = 2,
    kSInt16Type = 3,
    kSessionPattern = 2,
};

// Serves as a point and as a vector, in user units or device pixels; which of them applies depends
// on the place that holds it.
struct Pt {
    double x = 0, y = 0;
};

// An affine transform: device = (x*a + y*c + e, x*b + y*d + f).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Pt Apply(Pt p) const { return {p.x * a + p.y * c + e, p.x * b + p.y * d + f}; }
    // For sizes and relative moves: the translation e, f is left out, since a distance does not
    // depend on where the origin lies.
    Pt ApplyVector(Pt p) const { return {p.x * a + p.y * c, p.x * b + p.y * d}; }
    // This transform preceded by m (user space of m first).
    Matrix Pre(const Matrix& m) const
    {
        // With this matrix scaling by 2 and m moving by (10, 0), the new e is 10 * 2 + 0 * 0 + 0 =
        // 20: m's distances are measured in the units this matrix already sets up.
        return {m.a * a + m.b * c, m.a * b + m.b * d,     m.c * a + m.d * c,
                m.c * b + m.d * d, m.e * a + m.f * c + e, m.e * b + m.f * d + f};
    }
    // The side of the square that a unit square's area becomes: factors 2 and 8 give 4. Rotation
    // does not change it and mirroring does not make it negative.
    double Scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

// One element of a path, in device pixels: a move, a line, a curve (three points) or a close.
struct PathElement {
    // A move and a line use p[0], a curve uses all three points and a close uses none.
    enum Kind { Move, Line, Curve, Close } kind;
    Pt p[3];
};

// Holds a pattern's number instead of a pointer, so the pattern is looked up in patterns_ at each
// painting. The origin is fixed in pixels when the source is set; a destination size stays in user
// units until PatternBrush transforms it.
struct Paint {
    enum Kind { Null, Solid, PatternPaint } kind = Solid;
    COLORREF color = 0;
    int pattern = 0;
    Pt origin;       // device pixels
    Pt destination;  // user units; 0: the pattern's own
    bool hasDestination = false;
};

struct ColorSpace {
    long long space = kGray;
    // Raw bytes, which PixelColour reads as one byte an entry in gray and three bytes an entry
    // otherwise.
    std::string palette;
    int paletteDepth = 2;
};

// Pixels of a pattern or an image, with the format they were defined in.
struct Raster {
    int width = 0, height = 0;
    std::vector<COLORREF> px;  // a pattern's rows, top-down (an image's rows are drawn as they are read)
    long long depth = kOneBit;
    bool indexed = false;
    ColorSpace space;
    std::string seed;  // the last row of delta-row data: 0s when the raster begins
};

struct Pattern : Raster {
    Pt destination;  // size on the page in user units
    // EndPage keeps a pattern only if this equals kSessionPattern; with another value it goes with
    // the page.
    long long persistence = 0;
};

struct Image : Raster {
    Pt origin;  // device pixels
    // A component is negative when the transform turns or mirrors the page; StretchBlt then draws
    // the picture mirrored in that direction.
    Pt size;    // device pixels
};

// PushGS and PopGS copy this structure whole, so whatever they must save belongs here. The path
// lies outside it and survives a PopGS. Copies share the clip region, which works because Combine
// makes a new region each time and does not alter one already set.
struct GraphicsState {
    Matrix ctm;
    ColorSpace colorSpace;
    Paint pen{Paint::Solid, 0};
    Paint brush{Paint::Solid, 0};
    double penWidth = 1;
    int cap = 0, join = 0;
    double miter = 10;
    std::vector<double> dash;
    double dashOffset = 0;
    int fillMode = 0, clipMode = 0;
    // Rop2 turns the default 0xFC into R2_COPYPEN, plain overwriting.
    int rop = 0xFC;
    int sourceTx = 0, paintTx = 0;
    std::shared_ptr<void> clip;  // null: the page
    Pt cursor;
    bool hasCursor = false;
    CharState chars;
};

// Deletes the region when the last graphics state that shares it lets go.
struct RgnDeleter {
    void operator()(void* r) const
    {
        if (r) {
            DeleteObject(static_cast<HRGN>(r));
        }
    }
};

// Takes ownership: the caller must not delete r afterwards.
std::shared_ptr<void> Share(HRGN r) { return std::shared_ptr<void>(r, RgnDeleter()); }
HRGN Clip(const std::shared_ptr<void>& c) { return static_cast<HRGN>(c.get()); }

// Page sizes in millimetres, by the MediaSize enumeration.
struct MediaEntry {
    int id;
    const char* name;
    double w, h;
};
// BeginPage matches a numeric MediaSize with id and a textual one with name after upper-casing it,
// so names here must be in capitals. Width and height are exchanged there for landscape pages.
const MediaEntry kMedia[] = {
    {0, "LETTER", 215.9, 279.4},
    {1, "LEGAL", 215.9, 355.6},
    {2, "A4", 210, 297},
    {3, "EXEC", 184.15, 266.7},
    {4, "LEDGER", 279.4, 431.8},
    {5, "A3", 297, 420},
    {6, "COM10", 104.775, 241.3},
    {7, "MONARCH", 98.425, 190.5},
    {8, "C5", 162, 229},
    {9, "DL", 110, 220},
    {10, "JB4", 257, 364},
    {11, "JB5", 182, 257},
    {12, "B5ENV", 176, 250},
    {13, "B5", 176, 250},
    {14, "JPOSTCARD", 100, 148},
    {15, "JDBLPOSTCARD", 200, 148},
    {16, "A5", 148, 210},
    {17, "A6", 105, 148},
    {18, "JB6", 128, 182},
    {19, "JIS8K", 260, 368},
    {20, "JIS16K", 184, 260},
    {21, "JISEXEC", 216, 330},
    {96, "DEFAULT", 215.9, 279.4},
    // Sizes of later protocol classes that printers and drivers send.
    {42, "4X6", 101.6, 152.4},
    {70, "11X14", 279.4, 355.6},
    {202, "C6", 114, 162},
    {226, "ISOB5", 176, 250},
    {232, "STATEMENT", 139.7, 215.9},
    {233, "FOLIO", 215.9, 330.2},
    {239, "USGOVTLETTER", 203.2, 266.7},
    {246, "12X18", 304.8, 457.2},
};

// Where the protocol lets an operator stand: outside a session, in a session between pages, or
// inside a page. The session's control, font and stream-definition operators may stand between
// pages and inside them; RemoveStream, the graphics state and all drawing only inside a page.
enum Place : unsigned { kOutsideSession = 1, kBetweenPages = 2, kInsidePage = 4 };

// Returns a set of Place bits, which Execute tests against the one place it is in. A name that no
// test matches, an unknown operator's included, counts as allowed inside a page only.
unsigned PlacesOf(const std::string& name)
{
    static const char* const kSessionWide[] = {
        "Comment",        "OpenDataSource", "CloseDataSource", "VendorUnique", "BeginFontHeader",
        "ReadFontHeader", "EndFontHeader",  "BeginChar",       "ReadChar",     "EndChar",
        "RemoveFont",     "BeginStream",    "ReadStream",      "EndStream",    "ExecStream",
    };
    if (name == "BeginSession") {
        return kOutsideSession;
    }
    if (name == "EndSession" || name == "BeginPage") {
        return kBetweenPages;
    }
    if (std::find(std::begin(kSessionWide), std::end(kSessionWide), name) != std::end(kSessionWide)) {
        return kBetweenPages | kInsidePage;
    }
    return kInsidePage;
}

// Expects a single place, not a set of them.
const char* PlaceName(unsigned place)
{
    return place == kOutsideSession ? "outside a session" : place == kBetweenPages ? "between pages" : "inside a page";
}

// Operators that open a reading of data: until its end operator only its read operator may follow.
struct Reading {
    const char* begin;
    const char* read;
    const char* end;
};
// reading_ points to the entry of the open reading. Stream definitions are not listed, because
// defining_ keeps track of those.
constexpr Reading kReadings[] = {
    {"BeginFontHeader", "ReadFontHeader", "EndFontHeader"},
    {"BeginChar", "ReadChar", "EndChar"},
    {"BeginImage", "ReadImage", "EndImage"},
    {"BeginRastPattern", "ReadRastPattern", "EndRastPattern"},
};

// Keeps references to the options and the sink, which must outlive it. The destructor frees the
// page that a failed run leaves open.
class Interpreter {
public:
    Interpreter(const RenderOptions& o, const PageSink& s) : options_(o), sink_(s) {}
    ~Interpreter() { ClosePage(); }

    RenderResult Run(const Stream& stream)
    {
        for (const Operator& op : stream.ops) {
            // Get and Fail work on op_, so it must be set before the operator is executed.
            op_ = &op;
            if (!Execute(op)) {
                result_.ok = false;
                return result_;
            }
        }
        // Whatever was opened must be closed by now, and the first thing found open gives the
        // message. op_ still points to the last operator, so the message carries its offset. A
        // stream without operators passes all the tests and succeeds.
        if (defining_) {
            Fail("the stream ends inside the definition of stream \"" + definingName_ + "\"");
            return result_;
        }
        if (page_) {
            Fail("the stream ends inside a page");
            return result_;
        }
        if (reading_) {
            Fail(std::string("the stream ends after ") + reading_->begin + " without " + reading_->end);
            return result_;
        }
        if (session_) {
            Fail("the stream ends inside a session");
            return result_;
        }
        result_.ok = true;
        return result_;
    }

private:
    const RenderOptions& options_;
    const PageSink& sink_;
    RenderResult result_;
    const Operator* op_ = nullptr;

    // User units per inch, with the session's Measure already worked in; dpi_ is the resolution of
    // the output, which may differ.
    double unitsPerInchX_ = 600, unitsPerInchY_ = 600;
    double dpi_ = 600;
    bool session_ = false;
    const Reading* reading_ = nullptr;  // the reading of data that is open
    // Keyed by PatternDefineID. A std::map leaves its elements in place when others are added, so
    // openPattern_ stays valid until the pattern itself is removed.
    std::map<int, Pattern> patterns_;
    Pattern* openPattern_ = nullptr;  // into patterns_: forgotten whenever patterns are removed
    std::unique_ptr<Image> image_;    // the image being read
    TextEngine text_;

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    bool page_ = false;
    int width_ = 0, height_ = 0;
    // Kept apart from width_ and height_, which are those of the crop, because a reversed page is
    // turned about the whole page.
    double pageWidth_ = 0, pageHeight_ = 0;  // the whole page in output pixels
    bool reversed_ = false;
    GraphicsState gs_;
    std::vector<GraphicsState> stack_;
    std::vector<PathElement> path_;
    Pt subpathStart_;

    // User streams: the data of each defined stream (its header line included), the one being
    // defined, and how deep ExecStream calls are nested now.
    std::map<std::string, std::string> streams_;
    bool defining_ = false;
    std::string definingName_;
    std::string definingData_;
    int streamDepth_ = 0;
    // Names of the streams now running, the outermost first.
    std::vector<std::string> running_;
    static constexpr int kMaxStreamDepth = 16;
    static constexpr size_t kMaxStreamBytes = 64u << 20;
    static constexpr size_t kMaxBlockBytes = 256u << 20;

    // Returns false so that a caller can fail and leave in one statement. It replaces the message
    // set before. Inside a user stream the offset counts from the start of that stream's own data.
    bool Fail(const std::string& what)
    {
        char where[64];
        std::snprintf(where, sizeof where, "offset 0x%zx: ", op_ ? op_->offset : size_t{0});
        result_.error = where + (op_ ? op_->Name() + ": " : std::string()) + what;
        return false;
    }

    // Looks in the operator that op_ points to. The returned pointer leads into that operator and
    // must not be kept beyond it.
    const Value* Get(const char* name) const
    {
        const Attribute* a = op_->Find(AttributeId(name));
        return a ? &a->value : nullptr;
    }
    bool Has(const char* name) const { return Get(name) != nullptr; }
    // Reads the first element; a fraction is cut off. The fallback also serves for an attribute
    // whose array is empty.
    long long Int(const char* name, long long fallback) const
    {
        const Value* v = Get(name);
        return v && !v->elements.empty() ? v->Int() : fallback;
    }
    // Leaves p untouched on failure, which Source relies on to keep a missing PatternOrigin at (0,
    // 0). Arrays are refused even if they have two elements.
    bool PointAttr(const char* name, Pt& p) const
    {
        const Value* v = Get(name);
        if (!v || v->elements.size() < 2 || v->IsArray()) {
            return false;
        }
        p = {v->At(0), v->At(1)};
        return true;
    }
    bool BoxAttr(const char* name, Pt& p0, Pt& p1) const
    {
        const Value* v = Get(name);
        if (!v || v->elements.size() != 4 || v->IsArray()) {
            return false;
        }
        p0 = {v->At(0), v->At(1)};
        p1 = {v->At(2), v->At(3)};
        return true;
    }

    void Skip(const Operator& op) { ++result_.skipped[op.Name().empty() ? "unknown" : op.Name()]; }

    bool StreamName(std::string& out)
    {
        const Value* v = Get("StreamName");
        if (!v || v->tag != kUByteArray || v->bytes.empty()) {
            return Fail("no StreamName");
        }
        out = v->bytes;
        return true;
    }

    // BeginStream, ReadStream, EndStream, ExecStream and RemoveStream.
    bool StreamOperator(const Operator& op, const std::string& name)
    {
        // These two carry on with the definition that BeginStream opened and are handled before
        // StreamName is asked for, as the name is already in definingName_.
        if (name == "ReadStream" || name == "EndStream") {
            if (!defining_) {
                return Fail("no stream is being defined");
            }
            if (name == "EndStream") {
                // Only now can ExecStream find the stream; until here its data wait in
                // definingData_.
                streams_[definingName_] = std::move(definingData_);
                definingData_.clear();
                defining_ = false;
                return true;
            }
            const long long length = Int("StreamDataLength", -1);
            // The fallback of -1 equals no size, so a missing StreamDataLength is refused like a
            // wrong one.
            if (!op.hasData || length != static_cast<long long>(op.data.size())) {
                return Fail("StreamDataLength does not match the data that follows");
            }
            // Tested before the block is added, so the collected data never exceed the limit.
            if (definingData_.size() + op.data.size() > kMaxStreamBytes) {
                return Fail("a stream of more than 64 MiB");
            }
            definingData_ += op.data;
            return true;
        }
        std::string streamName;
        if (!StreamName(streamName)) {
            return false;
        }
        if (name == "BeginStream") {
            // A name must be freed by RemoveStream, or by the end of the session, before it can be
            // defined again.
            if (streams_.count(streamName)) {
                return Fail("stream \"" + streamName + "\" is already defined");
            }
            defining_ = true;
            definingName_ = streamName;
            definingData_.clear();
            return true;
        }
        auto found = streams_.find(streamName);
        if (found == streams_.end()) {
            return Fail("stream \"" + streamName + "\" is not defined");
        }
        if (name == "RemoveStream") {
            streams_.erase(found);
            return true;
        }
        return ExecStream(streamName, found->second);
    }

    // Runs a stream's operators as if they stood in place of ExecStream. A stream that is executed
    // while it runs, directly or through others, is refused; so is nesting deeper than 16.
    bool ExecStream(const std::string& streamName, const std::string& data)
    {
        // Each level is a real recursion through Execute, so the limit also bounds the use of the
        // call stack. Sixteen streams may be inside one another; the next is refused.
        if (streamDepth_ >= kMaxStreamDepth) {
            return Fail("streams nested deeper than " + std::to_string(kMaxStreamDepth));
        }
        for (const std::string& running : running_) {
            if (running == streamName) {
                return Fail("stream \"" + streamName + "\" executes itself");
            }
        }
        // Parsing copies everything into inner before the first operator runs, so a RemoveStream
        // inside the stream can drop the stored data without harm to the operators still to come.
        Stream inner;
        const Result parsed = ParseStream(data, inner);
        if (!parsed.ok) {
            return Fail("stream \"" + streamName + "\": " + parsed.error);
        }
        // op_ will point into inner, which is gone when this function returns, so the caller's
        // operator must be put back on both ways out of the loop.
        const Operator* caller = op_;
        ++streamDepth_;
        running_.push_back(streamName);
        std::string innerError;
        for (const Operator& op : inner.ops) {
            op_ = &op;
            if (!Execute(op)) {
                // Taken out because the Fail below replaces result_.error. A failure always leaves
                // some text, so an empty innerError means success. One prefix is added at each
                // level, and the message names the streams from the outermost inwards.
                innerError = result_.error;
                break;
            }
        }
        running_.pop_back();
        --streamDepth_;
        op_ = caller;
        if (!innerError.empty()) {
            return Fail("in stream \"" + streamName + "\": " + innerError);
        }
        return true;
    }

    // Checks the operator against the state the protocol allows it in, then interprets it.
    bool Execute(const Operator& op)
    {
        const std::string name = op.Name();
        // Tested before the place, so that a BeginStream without its EndStream is reported as such
        // and not as a misplaced operator.
        if (defining_ && name != "ReadStream" && name != "EndStream") {
            return Fail("only ReadStream and EndStream may follow BeginStream");
        }
        if (reading_ && name != reading_->read && name != reading_->end) {
            return Fail(std::string("only ") + reading_->read + " and " + reading_->end + " may follow " +
                        reading_->begin);
        }
        // page_ is looked at only within a session, so exactly one place bit results.
        const unsigned place = !session_ ? kOutsideSession : page_ ? kInsidePage : kBetweenPages;
        if (!(PlacesOf(name) & place)) {
            return Fail(std::string("not allowed ") + PlaceName(place));
        }
        if (streamDepth_ > 0 && (name == "BeginStream" || name == "ReadStream" || name == "EndStream")) {
            return Fail("a stream is defined while a stream runs");
        }
        if (!Interpret(op, name)) {
            return false;
        }
        // The reading changes only after the operator has succeeded. After BeginImage, reading_
        // points to its entry and the test above lets just ReadImage and EndImage through, until
        // EndImage sets it back to null.
        for (const Reading& r : kReadings) {
            if (name == r.begin) {
                reading_ = &r;
            } else if (name == r.end) {
                reading_ = nullptr;
            }
        }
        return true;
    }

    // Picks the action by the operator's name. Each branch returns, so a name that reaches the end
    // has no action: it is counted as skipped and the page goes on.
    bool Interpret(const Operator& op, const std::string& name)
    {
        if (name == "BeginStream" || name == "ReadStream" || name == "EndStream" || name == "ExecStream" ||
            name == "RemoveStream") {
            return StreamOperator(op, name);
        }
        if (name == "BeginSession") {
            return BeginSession();
        }
        // Streams, patterns and fonts belong to the session. openPattern_ points into patterns_
        // and must be forgotten together with it.
        if (name == "EndSession") {
            session_ = false;
            streams_.clear();
            patterns_.clear();
            openPattern_ = nullptr;
            text_.Reset();
            return true;
        }
        if (name == "OpenDataSource" || name == "CloseDataSource" || name == "Comment") {
            return true;
        }
        if (name == "VendorUnique") {
            Skip(op);
            return true;
        }
        if (name == "BeginPage") {
            return BeginPage();
        }
        if (name == "EndPage") {
            return EndPage();
        }
        if (name == "SetColorSpace") {
            // Without a ColorSpace attribute the present space stays in force, but the palette is
            // replaced in either case: missing PaletteData leaves it empty.
            gs_.colorSpace.space = Int("ColorSpace", gs_.colorSpace.space);
            const Value* palette = Get("PaletteData");
            gs_.colorSpace.palette = palette ? palette->bytes : std::string();
            gs_.colorSpace.paletteDepth = static_cast<int>(Int("PaletteDepth", 2));
            if (gs_.colorSpace.space != kGray && gs_.colorSpace.space != kRgb && gs_.colorSpace.space != kSRgb) {
                return Fail("colour space " + std::to_string(gs_.colorSpace.space) + " is not known");
            }
            return true;
        }
        if (name == "BeginRastPattern") {
            return BeginPattern();
        }
        if (name == "ReadRastPattern") {
            return ReadPattern(op);
        }
        if (name == "EndRastPattern") {
            if (!openPattern_) {
                return Fail("no pattern is open");
            }
            openPattern_ = nullptr;
            return true;
        }
        if (TextEngine::Handles(name)) {
            return TextOperator(op, name);
        }
        if (name == "PushGS") {
            // Copies the state and leaves gs_ as it is, so drawing goes on unchanged after the
            // push.
            stack_.push_back(gs_);
            return true;
        }
        if (name == "PopGS") {
            if (stack_.empty()) {
                return Fail("PopGS without PushGS");
            }
            gs_ = stack_.back();
            stack_.pop_back();
            return true;
        }
        if (name == "SetPageOrigin" || name == "SetPageScale" || name == "SetPageRotation" ||
            name == "SetPageDefaultCTM") {
            return Transform(name);
        }
        if (name == "SetBrushSource" || name == "SetPenSource") {
            return Source(name == "SetPenSource" ? gs_.pen : gs_.brush, name == "SetPenSource");
        }
        if (name == "SetPenWidth") {
            const Value* v = Get("PenWidth");
            if (!v || v->elements.empty()) {
                return Fail("no PenWidth");
            }
            // A negative width becomes 0, which MakePen draws one pixel wide.
            gs_.penWidth = std::max(0.0, v->At(0));
            return true;
        }
        if (name == "SetLineCap") {
            gs_.cap = static_cast<int>(Int("LineCapStyle", 0));
            return true;
        }
        if (name == "SetLineJoin") {
            gs_.join = static_cast<int>(Int("LineJoinStyle", 0));
            return true;
        }
        if (name == "SetMiterLimit") {
            gs_.miter = static_cast<double>(Int("MiterLength", 10));
            return true;
        }
        if (name == "SetLineDash") {
            // The old dash is dropped first: without LineDashStyle the list stays empty, which
            // MakePen takes as a solid line.
            gs_.dash.clear();
            gs_.dashOffset = 0;
            if (const Value* v = Get("LineDashStyle")) {
                if (v->elements.size() > 64) {
                    return Fail("a dash of more than 64 entries");
                }
                gs_.dash = v->elements;
                gs_.dashOffset = static_cast<double>(Int("DashOffset", 0));
            }
            return true;
        }
        if (name == "SetFillMode") {
            // Kept as 1 for even-odd and 0 for anything else, which is filled by nonzero winding;
            // PaintPath and PathRegion test it only for zero.
            gs_.fillMode = Int("FillMode", 0) == kEvenOdd;
            return true;
        }
        if (name == "SetClipMode") {
            gs_.clipMode = Int("ClipMode", 0) == kEvenOdd;
            return true;
        }
        if (name == "SetROP") {
            gs_.rop = static_cast<int>(Int("ROP3", 0xFC)) & 0xFF;
            return true;
        }
        if (name == "SetSourceTxMode" || name == "SetPaintTxMode") {
            (name == "SetSourceTxMode" ? gs_.sourceTx : gs_.paintTx) = Int("TxMode", 0) == kTransparent;
            return true;
        }
        if (name == "SetCursor" || name == "SetCursorRel") {
            Pt p;
            if (!PointAttr("Point", p)) {
                return Fail("no Point");
            }
            // The cursor is held in device pixels. A relative move therefore transforms the
            // distance alone and adds it to the cursor, while an absolute one goes through the
            // whole transform.
            Pt d = name == "SetCursor" ? gs_.ctm.Apply(p) : Add(Current(), gs_.ctm.ApplyVector(p));
            MoveTo(d);
            return true;
        }
        if (name == "NewPath") {
            // The current point goes with the path, so a segment after this is refused until
            // SetCursor or another operator sets a new one.
            path_.clear();
            gs_.hasCursor = false;
            return true;
        }
        if (name == "CloseSubPath") {
            // A second close in a row adds nothing. After a close the current point is where the
            // subpath began, and StartSegment opens the next subpath there.
            if (!path_.empty() && path_.back().kind != PathElement::Close) {
                path_.push_back({PathElement::Close, {}});
                gs_.cursor = subpathStart_;
            }
            return true;
        }
        if (name == "LinePath" || name == "LineRelPath") {
            return Lines(op, name == "LineRelPath");
        }
        if (name == "BezierPath" || name == "BezierRelPath") {
            return Curves(op, name == "BezierRelPath");
        }
        if (name == "RectanglePath" || name == "Rectangle") {
            return Shape(name == "Rectangle", false);
        }
        if (name == "EllipsePath" || name == "Ellipse") {
            return Shape(name == "Ellipse", true);
        }
        if (name == "PaintPath") {
            return PaintPath();
        }
        if (name == "BeginImage") {
            return BeginImage();
        }
        if (name == "ReadImage") {
            if (!image_) {
                return Fail("no image is open");
            }
            return ReadRaster(op, *image_, "image",
                              [&](const uint8_t* rows, size_t stride, long long start, long long lines) {
                                  return DrawImageRows(rows, stride, start, lines);
                              });
        }
        if (name == "EndImage") {
            return EndImage();
        }
        if (name == "SetClipToPage") {
            // A null clip stands for the whole page, so no region is needed.
            gs_.clip.reset();
            return true;
        }
        if (name == "SetClipRectangle") {
            return ClipRectangle();
        }
        if (name == "SetClipReplace" || name == "SetClipIntersect") {
            return ClipPath(name == "SetClipReplace");
        }
        Skip(op);
        return true;
    }

    // Fonts, character attributes and text (pxl_text.h): Text fills the glyphs with the brush,
    // TextPath adds them to the path; both move the cursor past the text.
    bool TextOperator(const Operator& op, const std::string& name)
    {
        std::string error;
        if (name != "Text" && name != "TextPath") {
            // Define reports success as true; on failure the right side runs, and Fail returns
            // false with the engine's message.
            return text_.Define(op, gs_.chars, error) || Fail(error);
        }
        const Matrix& m = gs_.ctm;
        // Layout gets a copy of the cursor to move. It is written back to the state below only
        // when the layout has succeeded.
        TextPoint cursor{gs_.cursor.x, gs_.cursor.y};
        std::vector<TextSegment> figures;
        if (!text_.Layout(op, gs_.chars, {m.a, m.b, m.c, m.d, m.e, m.f}, {unitsPerInchX_, unitsPerInchY_}, cursor,
                          figures, error)) {
            return Fail(error);
        }
        std::vector<PathElement> glyphs;
        for (const TextSegment& t : figures) {
            // Indexed by the segment's kind, so the order here must match the numbers the text
            // engine gives to its kinds.
            const PathElement::Kind kinds[] = {PathElement::Move, PathElement::Line, PathElement::Curve,
                                               PathElement::Close};
            glyphs.push_back({kinds[t.kind], {{t.p[0].x, t.p[0].y}, {t.p[1].x, t.p[1].y}, {t.p[2].x, t.p[2].y}}});
        }
        gs_.cursor = {cursor.x, cursor.y};
        gs_.hasCursor = true;
        if (name == "TextPath") {
            path_.insert(path_.end(), glyphs.begin(), glyphs.end());
            return true;
        }
        if (glyphs.empty() || gs_.brush.kind == Paint::Null) {
            return true;
        }
        // BuildPath reads path_, so the glyphs are lent to it and the page's own path waits in
        // glyphs. Nothing between the two swaps may return early, or the page's path would be
        // lost.
        std::swap(path_, glyphs);
        HGDIOBJ oldPen = SelectObject(dc_, GetStockObject(NULL_PEN));
        Fill(gs_.brush, [&] {
            // Glyphs are filled by winding whatever SetFillMode says, so contours that run the
            // same way and overlap leave no holes.
            SetPolyFillMode(dc_, WINDING);
            BuildPath();
            FillPath(dc_);
        });
        SelectObject(dc_, oldPen);
        std::swap(path_, glyphs);
        return true;
    }

    static Pt Add(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
    Pt Current() const { return gs_.cursor; }

    void MoveTo(Pt d)
    {
        // Moves in a row become one: a new move replaces the last, so the path gathers no empty
        // subpaths.
        if (!path_.empty() && path_.back().kind == PathElement::Move) {
            path_.back().p[0] = d;
        } else {
            path_.push_back({PathElement::Move, {d}});
        }
        gs_.cursor = d;
        gs_.hasCursor = true;
        subpathStart_ = d;
    }
    // Before a segment: a path begins at the cursor; after a close, a new subpath begins there.
    bool StartSegment()
    {
        if (!gs_.hasCursor) {
            return Fail("a path segment without a current point");
        }
        // After Close the DC's current position is not relied on; an explicit move puts the start
        // of the new subpath into the path.
        if (path_.empty() || path_.back().kind == PathElement::Close) {
            MoveTo(gs_.cursor);
        }
        return true;
    }

    bool BeginSession()
    {
        const Value* units = Get("UnitsPerMeasure");
        double ux = units ? units->At(0) : 600, uy = units ? units->At(1) : 600;
        // Written as !(ux > 0) so that a NaN, which compares false with everything, is refused as
        // well.
        if (!(ux > 0) || !(uy > 0) || ux > 1e6 || uy > 1e6) {
            return Fail("UnitsPerMeasure is not a positive size");
        }
        const long long measure = Int("Measure", kInch);
        // How many of the measure's units make an inch. With tenths of a millimetre, 10 units per
        // measure are 10 * 254 = 2540 units per inch. An unknown measure gives 0 and is refused
        // below.
        const double perInch = measure == kInch              ? 1
                               : measure == kMillimetre      ? 25.4
                               : measure == kTenthMillimetre ? 254
                                                             : 0;
        if (perInch == 0) {
            return Fail("Measure " + std::to_string(measure) + " is not known");
        }
        unitsPerInchX_ = ux * perInch;
        unitsPerInchY_ = uy * perInch;
        // The caller's resolution comes first. Otherwise the page gets one pixel per horizontal
        // unit when the session counts in inches, and 600 dpi when it does not.
        dpi_ = options_.dpi > 0 ? options_.dpi : measure == kInch ? ux : 600;
        if (!(dpi_ > 0) || dpi_ > 10000) {
            return Fail("resolution out of range");
        }
        session_ = true;
        patterns_.clear();
        openPattern_ = nullptr;
        return true;
    }

    bool BeginPage()
    {
        // Letter size serves when the page names neither a standard nor a custom size.
        double wmm = 215.9, hmm = 279.4;
        if (const Value* size = Get("MediaSize")) {
            bool found = false;
            for (const MediaEntry& m : kMedia) {
                std::string upper = size->bytes;
                std::transform(upper.begin(), upper.end(), upper.begin(),
                               [](char ch) { return static_cast<char>(std::toupper(static_cast<unsigned char>(ch))); });
                // An array is compared as a name and anything else as a number. The names are
                // compared in upper case, so "a4" finds A4.
                if ((size->IsArray() && upper == m.name) || (!size->IsArray() && size->Int() == m.id)) {
                    wmm = m.w, hmm = m.h, found = true;
                }
            }
            if (!found) {
                return Fail("MediaSize is not known");
            }
        } else if (const Value* custom = Get("CustomMediaSize")) {
            const long long units = Int("CustomMediaSizeUnits", kInch);
            // An unknown unit gives 0, which makes both sides 0 and fails the test below.
            const double mm = units == kInch ? 25.4 : units == kMillimetre ? 1 : units == kTenthMillimetre ? 0.1 : 0;
            wmm = custom->At(0) * mm, hmm = custom->At(1) * mm;
            if (!(wmm > 0) || !(hmm > 0)) {
                return Fail("CustomMediaSize is not a page");
            }
        }
        const long long orientation = Int("Orientation", kDefaultOrientation);
        if (orientation < kPortrait || orientation > kDefaultOrientation) {
            return Fail("Orientation " + std::to_string(orientation) + " is not known");
        }
        // A4 in landscape becomes 297 x 210 mm, and the picture is made that shape; the drawing
        // itself is not turned.
        if (orientation == kLandscape || orientation == kReverseLandscape) {
            std::swap(wmm, hmm);
        }
        // A reversed page is drawn turned by 180 degrees on the sheet.
        reversed_ = orientation == kReversePortrait || orientation == kReverseLandscape;
        // A4 at 600 dpi: 210 / 25.4 * 600 = 4960.6 is rounded to 4961 pixels, and 297 / 25.4 * 600
        // = 7015.7 to 7016.
        const double pageW = std::round(wmm / 25.4 * dpi_), pageH = std::round(hmm / 25.4 * dpi_);
        pageWidth_ = pageW, pageHeight_ = pageH;
        // cropWidth alone decides whether a crop is wanted; cropHeight is then used as given and
        // must pass the test below.
        const double w = options_.cropWidth > 0 ? options_.cropWidth : pageW;
        const double h = options_.cropWidth > 0 ? options_.cropHeight : pageH;
        // The product is formed in double, so it cannot overflow, and too large a page is refused
        // before any memory is asked for.
        if (!(w >= 1) || !(h >= 1) || w * h > static_cast<double>(options_.maxPixels)) {
            return Fail("a page of " + std::to_string(static_cast<long long>(w)) + " x " +
                        std::to_string(static_cast<long long>(h)) + " pixels is refused");
        }
        width_ = static_cast<int>(w), height_ = static_cast<int>(h);
        if (!OpenPage()) {
            return Fail("the page's picture could not be made");
        }
        // Every page starts from the default state: colours, clip, pushed states and path of the
        // page before do not carry over.
        gs_ = GraphicsState{};
        stack_.clear();
        path_.clear();
        gs_.ctm = DefaultCtm();
        // Set last, so page_ is true only while there is a DC to draw on.
        page_ = true;
        return true;
    }

    // Maps user units to output pixels, with y growing downwards in both. At 1200 units per inch
    // and 600 dpi, a is 0.5. On a reversed page a is -0.5 and e is the page's width less the
    // crop's left edge, so user x = 0 falls on the right side of the page.
    Matrix DefaultCtm() const
    {
        Matrix m;
        m.a = dpi_ / unitsPerInchX_;
        m.d = dpi_ / unitsPerInchY_;
        m.e = -options_.cropX;
        m.f = -options_.cropY;
        if (reversed_) {
            m.a = -m.a, m.d = -m.d;
            m.e += pageWidth_, m.f += pageHeight_;
        }
        return m;
    }

    bool OpenPage()
    {
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD colors[1];
        } bmi{};
        bmi.h.biSize = sizeof(BITMAPINFOHEADER);
        bmi.h.biWidth = width_;
        // A negative height makes the rows run from the top down, which is the way device y grows
        // here.
        bmi.h.biHeight = -height_;
        bmi.h.biPlanes = 1;
        bmi.h.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = dc_ ? CreateDIBSection(dc_, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, &bits, nullptr, 0)
                      : nullptr;
        // ClosePage also frees a DC that was made before the bitmap failed.
        if (!bitmap_) {
            ClosePage();
            return false;
        }
        // The bitmap first selected is kept, because it must go back into the DC before ours can
        // be deleted.
        oldBitmap_ = SelectObject(dc_, bitmap_);
        RECT all{0, 0, width_, height_};
        // The new bitmap starts as zeros, which is black, and paper must be white.
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return true;
    }

    // Copes with a half-made page and with being called twice: it is used by OpenPage on failure,
    // by EndPage and by the destructor, and each handle is tested before it is freed and set to
    // null afterwards.
    void ClosePage()
    {
        if (dc_) {
            if (oldBitmap_) {
                // GDI does not delete a bitmap that is still selected into a DC.
                SelectObject(dc_, oldBitmap_);
            }
            DeleteDC(dc_);
        }
        if (bitmap_) {
            DeleteObject(bitmap_);
        }
        dc_ = nullptr, bitmap_ = nullptr, oldBitmap_ = nullptr;
        gs_.clip.reset();
        for (GraphicsState& g : stack_) {
            g.clip.reset();
        }
        stack_.clear();
        page_ = false;
    }

    bool EndPage()
    {
        // Pushed states must not reach the next page. BeginPage would drop them silently, so the
        // mismatch is reported here.
        if (!stack_.empty()) {
            return Fail(std::to_string(stack_.size()) + " PushGS without PopGS at the page's end");
        }
        // Each copy the page asks for is one page out of the printer, one after the other.
        const long long copies = Int("PageCopies", 1);
        if (copies < 1) {
            return Fail("PageCopies " + std::to_string(copies) + " prints no page");
        }
        // The sink gets the DC without a clip region, so it has access to the whole page.
        SelectClipRgn(dc_, nullptr);
        // GDI may hold drawing calls back in a batch; the pixels of a DIB section are complete
        // only after a flush.
        GdiFlush();
        for (long long copy = 0; copy < copies; ++copy) {
            if (sink_) {
                // Every copy passes the same DC, with a page number that rises by one. Pages are
                // counted even when there is no sink.
                sink_(result_.pages, dc_);
            }
            ++result_.pages;
        }
        ClosePage();
        // Temporary and page patterns live for a page, session patterns for the session.
        openPattern_ = nullptr;
        for (auto it = patterns_.begin(); it != patterns_.end();) {
            // erase returns the element after the one removed; the erased iterator itself must not
            // be advanced.
            it = it->second.persistence == kSessionPattern ? std::next(it) : patterns_.erase(it);
        }
        return true;
    }

    bool Transform(const std::string& name)
    {
        // Starts as the identity, and each operator below fills in just its own part.
        Matrix m;
        if (name == "SetPageDefaultCTM") {
            gs_.ctm = DefaultCtm();
            return true;
        }
        if (name == "SetPageOrigin") {
            Pt p;
            if (!PointAttr("PageOrigin", p)) {
                return Fail("no PageOrigin");
            }
            m.e = p.x, m.f = p.y;
        } else if (name == "SetPageScale") {
            Pt p;
            // A factor near 0 would flatten the page to a line. The negated comparison refuses a
            // NaN too, while negative factors are allowed and mirror the page.
            if (!PointAttr("PageScale", p) || !(std::fabs(p.x) > 1e-6) || !(std::fabs(p.y) > 1e-6) ||
                std::fabs(p.x) > 1e4 || std::fabs(p.y) > 1e4) {
                return Fail("PageScale is missing or out of range");
            }
            m.a = p.x, m.d = p.y;
        } else {
            const Value* v = Get("PageAngle");
            if (!v || v->elements.empty()) {
                return Fail("no PageAngle");
            }
            const double r = v->At(0) * 3.14159265358979323846 / 180;
            // An angle of 90 gives a = 0 and b = 1, so a step of (1, 0) becomes (0, 1).
            m.a = std::cos(r), m.b = std::sin(r), m.c = -std::sin(r), m.d = std::cos(r);
        }
        // The new transform comes before the present one, so it is measured in the units already
        // in force and the order of operators matters: after a scale by 2, an origin of (10, 0)
        // moves twice as many pixels as before it.
        const Matrix next = gs_.ctm.Pre(m);
        const double scale = next.Scale();
        // Limits what repeated transforms can add up to. gs_.ctm is replaced only after the test,
        // so it always holds a usable transform.
        if (!(scale > 1e-4 && scale < 1e4) || !std::isfinite(next.e) || !std::isfinite(next.f) ||
            std::fabs(next.e) > 1e7 || std::fabs(next.f) > 1e7) {
            return Fail("the page transform is out of range");
        }
        gs_.ctm = next;
        return true;
    }

    COLORREF Gray(double level, bool real) const
    {
        // Real levels run from 0 to 1, and 0.5 gives lround(127.5) = 128. Other types are taken as
        // 0..255 already, and values outside are clamped.
        const int g = real ? static_cast<int>(std::lround(std::clamp(level, 0.0, 1.0) * 255))
                           : static_cast<int>(std::clamp(level, 0.0, 255.0));
        return RGB(g, g, g);
    }

    bool Source(Paint& paint, bool pen)
    {
        // The old source is dropped whole, so no pattern or destination size stays behind. Of the
        // attributes tested below, the first one present decides.
        paint = Paint{};
        if (Has(pen ? "NullPen" : "NullBrush")) {
            paint.kind = Paint::Null;
            return true;
        }
        if (const Value* rgb = Get("RGBColor")) {
            if (rgb->elements.size() != 3) {
                return Fail("RGBColor without three components");
            }
            const bool real = rgb->tag == kReal32Array;
            auto c = [&](size_t i) {
                return real ? static_cast<int>(std::lround(std::clamp(rgb->At(i), 0.0, 1.0) * 255))
                            : static_cast<int>(std::clamp(rgb->At(i), 0.0, 255.0));
            };
            paint.color = RGB(c(0), c(1), c(2));
            return true;
        }
        if (const Value* gray = Get("GrayLevel")) {
            paint.color = Gray(gray->At(0), gray->tag == kReal32);
            return true;
        }
        if (const Value* id = Get("PatternSelectID")) {
            // The pattern must exist now, and PatternBrush and PaintPath later count on that. They
            // may, because patterns are removed only at the end of a page or at a session's start
            // or end, and the next page begins with fresh sources.
            const auto it = patterns_.find(static_cast<int>(id->Int()));
            if (it == patterns_.end()) {
                return Fail("pattern " + std::to_string(id->Int()) + " is not defined");
            }
            paint.kind = Paint::PatternPaint;
            paint.pattern = it->first;
            Pt origin;
            PointAttr("PatternOrigin", origin);
            // Fixed in pixels with the present transform; a later SetPageOrigin does not shift the
            // pattern.
            paint.origin = gs_.ctm.Apply(origin);
            paint.hasDestination = PointAttr("NewDestinationSize", paint.destination);
            return true;
        }
        if (const Value* index = Get("PrimaryArray")) {
            paint.color = Gray(index->At(0), false);
            return true;
        }
        return Fail("no colour, null or pattern is given");
    }

    // Raster data (patterns and images): the size and pixel format of a Begin operator, with the
    // colour space now in force giving the pixels their colours. A pattern is kept whole, so it is
    // at most 4,096 pixels on a side; an image is drawn band by band as its blocks are read, so it
    // takes every size the protocol's 16-bit sizes give.
    bool BeginRaster(Raster& r, bool pattern)
    {
        // The fallback of -1 makes a missing size fail the range test below.
        const long long w = Int("SourceWidth", -1), h = Int("SourceHeight", -1);
        const long long most = pattern ? 4096 : 65535;
        if (w <= 0 || h <= 0 || w > most || h > most) {
            return Fail("SourceWidth or SourceHeight out of range");
        }
        const long long depth = Int("ColorDepth", -1), mapping = Int("ColorMapping", -1);
        if (depth < kOneBit || depth > kEightBit || (mapping != kDirectPixel && mapping != kIndexedPixel)) {
            return Fail("ColorDepth or ColorMapping is not known");
        }
        // Pixels of 1 and 4 bits must go through a palette, so PixelColour meets direct values of
        // 8 bits only.
        if (mapping == kDirectPixel && depth != kEightBit) {
            return Fail("direct pixels of other than 8 bits");
        }
        r.width = static_cast<int>(w), r.height = static_cast<int>(h);
        if (pattern) {
            // Rows that no block delivers stay white. With both sides at most 4096, the count is
            // at most 16,777,216.
            r.px.assign(static_cast<size_t>(w * h), RGB(255, 255, 255));
        }
        r.depth = depth;
        r.indexed = mapping == kIndexedPixel;
        // A copy, so the raster keeps its palette whatever is set later; a pattern's blocks may
        // still be read when gs_ has changed.
        r.space = gs_.colorSpace;
        return true;
    }

    // The 24 bits of a direct colour pixel are three bytes. An 8-bit indexed pixel is one byte
    // whatever the space, since it holds a palette index.
    static size_t BitsPerPixel(const Raster& r)
    {
        return r.depth == kOneBit ? 1 : r.depth == kFourBit ? 4 : (!r.indexed && r.space.space != kGray) ? 24 : 8;
    }

    static COLORREF PixelColour(const Raster& r, const uint8_t* row, int x)
    {
        int value = 0;
        if (r.depth == kOneBit) {
            // The leftmost pixel is the top bit: x = 10 is in byte 1, bit 7 - 2 = 5.
            value = (row[x / 8] >> (7 - x % 8)) & 1;
        } else if (r.depth == kFourBit) {
            // Of the two pixels in a byte, the one with the even x is in the upper half.
            value = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
        } else if (!r.indexed && r.space.space != kGray) {
            return RGB(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
        } else {
            value = row[x];
        }
        if (!r.indexed) {
            return RGB(value, value, value);
        }
        const int channels = r.space.space == kGray ? 1 : 3;
        // Entry 5 of a three-channel palette starts at byte 15.
        const size_t at = static_cast<size_t>(value) * static_cast<size_t>(channels);
        // An index beyond the palette, as with no palette at all, still gets a colour: 0 is white
        // and every other value black.
        if (at + static_cast<size_t>(channels) > r.space.palette.size()) {
            return value ? RGB(0, 0, 0) : RGB(255, 255, 255);
        }
        const auto* pal = reinterpret_cast<const uint8_t*>(r.space.palette.data()) + at;
        return channels == 1 ? RGB(pal[0], pal[0], pal[0]) : RGB(pal[0], pal[1], pal[2]);
    }

    // The rows of one block, decoded: `lines` rows from `start`, each `stride` bytes apart.
    using RowsSink = std::function<bool(const uint8_t* rows, size_t stride, long long start, long long lines)>;

    // A block of rows: StartLine, BlockHeight and CompressMode, rows padded to 32 bits, decoded and
    // handed to `sink`. A block decodes to at most 256 MiB.
    bool ReadRaster(const Operator& op, Raster& r, const std::string& what, const RowsSink& sink)
    {
        const long long start = Int("StartLine", -1), lines = Int("BlockHeight", -1);
        const long long compress = Int("CompressMode", kNoCompression);
        // A block must lie within the raster. It is placed by its StartLine and not by the blocks
        // before it.
        if (start < 0 || lines <= 0 || start + lines > r.height) {
            return Fail("StartLine and BlockHeight do not fit the " + what);
        }
        // Rows are packed to whole bytes and then padded to four: 10 pixels of 1 bit need (10 + 7)
        // / 8 = 2 bytes and take up 4.
        const size_t rowBytes = (static_cast<size_t>(r.width) * BitsPerPixel(r) + 7) / 8;
        const size_t padded = (rowBytes + 3) / 4 * 4;
        const size_t count = static_cast<size_t>(lines);
        // Tested before decoding, so a small compressed block cannot ask for unbounded memory. At
        // 65,535 pixels of 24 bits a row takes 196,608 bytes, and at most 1365 rows fit in one
        // block.
        if (padded * count > kMaxBlockBytes) {
            return Fail("a block of " + std::to_string(lines) + " rows of " + std::to_string(padded) +
                        " bytes is more than 256 MiB");
        }
        std::string data, error;
        bool decoded = true;
        const std::string* rows = &data;
        if (compress == kNoCompression) {
            // Uncompressed rows are used where they lie, without a copy; bytes beyond the last row
            // are ignored.
            rows = &op.data;
            if (op.data.size() < padded * count) {
                error = what + " data of " + std::to_string(op.data.size()) + " bytes for " + std::to_string(lines) +
                        " lines of " + std::to_string(padded);
                decoded = false;
            }
        } else if (compress == kRunLength) {
            decoded = DecodeRunLength(op.data, padded, count, data, error);
        } else if (compress == kDeltaRow) {
            // The seed row is kept in the raster and not in this call, so the first row of a block
            // builds on the last row of the block before. This coding alone needs the unpadded
            // length, as its rows come without padding.
            decoded = DecodeDeltaRows(op.data, rowBytes, padded, count, r.seed, data, error);
        } else if (compress == kJpeg) {
            if (r.indexed || r.depth != kEightBit) {
                return Fail("JPEG data for " + what + " pixels other than 8-bit direct ones");
            }
            // The number of components must agree with BitsPerPixel, since PixelColour will read
            // these rows as one byte a pixel in gray and three otherwise.
            decoded = DecodeJpeg(op.data, static_cast<size_t>(r.width), count, r.space.space == kGray ? 1 : 3, padded,
                                 data, error);
        } else {
            return Fail("compression " + std::to_string(compress) + " of " + what + " data is not known");
        }
        if (!decoded) {
            return Fail(error);
        }
        // The rows live in a local buffer or in the operator's data, so the sink must use them
        // before it returns.
        return sink(reinterpret_cast<const uint8_t*>(rows->data()), padded, start, lines);
    }

    bool BeginPattern()
    {
        if (openPattern_) {
            return Fail("a pattern is already open");
        }
        // Stands for a missing attribute; no value of the 16-bit types can equal it.
        const long long id = Int("PatternDefineID", -100000);
        if (id == -100000) {
            return Fail("no PatternDefineID");
        }
        Pattern p;
        if (!BeginRaster(p, true)) {
            return false;
        }
        p.persistence = Int("PatternPersistence", 0);
        if (!PointAttr("DestinationSize", p.destination) || !(p.destination.x > 0) || !(p.destination.y > 0)) {
            return Fail("DestinationSize is missing or not a size");
        }
        // An existing pattern with this number is replaced. Sources hold the number alone, so a
        // brush already set to it paints with the new pattern from then on.
        patterns_[static_cast<int>(id)] = p;
        // Must point to the copy in the map: the local p is gone when this function returns.
        openPattern_ = &patterns_[static_cast<int>(id)];
        return true;
    }

    bool ReadPattern(const Operator& op)
    {
        if (!openPattern_) {
            return Fail("no pattern is open");
        }
        Pattern& p = *openPattern_;
        return ReadRaster(op, p, "pattern", [&](const uint8_t* rows, size_t stride, long long start, long long lines) {
            for (long long y = 0; y < lines; ++y) {
                const uint8_t* row = rows + static_cast<size_t>(y) * stride;
                for (int x = 0; x < p.width; ++x) {
                    p.px[static_cast<size_t>((start + y) * p.width + x)] = PixelColour(p, row, x);
                }
            }
            return true;
        });
    }

    // Images: placed with their top left corner at the cursor, DestinationSize user units large.
    bool BeginImage()
    {
        if (image_) {
            return Fail("an image is already open");
        }
        if (!gs_.hasCursor) {
            return Fail("an image without a current point");
        }
        // Built aside and moved into image_ only after every test has passed, so an open image is
        // always complete.
        auto image = std::make_unique<Image>();
        if (!BeginRaster(*image, false)) {
            return false;
        }
        Pt size;
        if (!PointAttr("DestinationSize", size) || !(size.x > 0) || !(size.y > 0)) {
            return Fail("DestinationSize is missing or not a size");
        }
        // Place and size are settled here in pixels. Each block is drawn from them as it arrives,
        // so EndImage has nothing left to draw.
        image->origin = gs_.cursor;
        image->size = gs_.ctm.ApplyVector(size);
        image_ = std::move(image);
        return true;
    }

    bool EndImage()
    {
        if (!image_) {
            return Fail("no image is open");
        }
        image_.reset();
        return true;
    }

    // Rows [start, start + lines) of the open image, drawn where they fall in its destination:
    // the rows go to the page in bands of at most 4 Mi pixels, each band between the rounded
    // places of its first and its last row's end, so that bands meet without a gap.
    bool DrawImageRows(const uint8_t* rows, size_t stride, long long start, long long lines)
    {
        const Image& im = *image_;
        // 4,194,304 / 65,535 gives 64 rows for the widest image. At four bytes a pixel, a band's
        // bitmap stays within 16 MiB.
        const long long bandRows = std::max<long long>(1, (4LL << 20) / im.width);
        // Edges come from the row number in the whole image, not from the previous band. With 100
        // rows on 33 pixels from y = 0, row 50 lies at lround(16.5) = 17, which ends one band and
        // begins the next.
        const auto edge = [&](long long row) {
            return static_cast<LONG>(
                std::lround(std::clamp(im.origin.y + im.size.y * static_cast<double>(row) / im.height, -1e8, 1e8)));
        };
        const POINT at = Round(im.origin);
        const LONG width = Round({im.origin.x + im.size.x, 0}).x - at.x;
        SelectClipRgn(dc_, Clip(gs_.clip));
        // This mode drops or repeats rows and columns without blending. Blended colours would
        // spoil the transparent case, which needs mask pixels that are purely black or white.
        SetStretchBltMode(dc_, COLORONCOLOR);
        // Transparent source: white pixels leave the page as it is.
        const bool transparent = gs_.sourceTx == kTransparent;
        for (long long first = 0; first < lines; first += bandRows) {
            const long long n = std::min(bandRows, lines - first);
            const LONG top = edge(start + first), bottom = edge(start + first + n);
            // A band squeezed to less than a pixel may round to nothing; its place is taken up by
            // its neighbours' edges.
            if (top == bottom || width == 0) {
                continue;
            }
            // An opaque image needs pass 1 alone. A transparent one first ANDs a mask that is
            // white where the source is white, then ORs the colours with white turned to black.
            // Over a page pixel P, a white source gives (P AND white) OR black = P, and a red one
            // gives (P AND black) OR red = red.
            for (int pass = transparent ? 0 : 1; pass < 2; ++pass) {
                HBITMAP bm = MakeBitmap(im.width, static_cast<int>(n), [&](int x, int y) {
                    const COLORREF c = PixelColour(im, rows + static_cast<size_t>(first + y) * stride, x);
                    const bool white = c == RGB(255, 255, 255);
                    return pass == 0 ? (white ? c : RGB(0, 0, 0)) : (transparent && white ? RGB(0, 0, 0) : c);
                });
                if (bm) {
                    HDC src = CreateCompatibleDC(dc_);
                    HGDIOBJ old = SelectObject(src, bm);
                    StretchBlt(dc_, at.x, top, width, bottom - top, src, 0, 0, im.width, static_cast<int>(n),
                               !transparent ? SRCCOPY
                               : pass == 0  ? SRCAND
                                            : SRCPAINT);
                    // The band's bitmap must leave the DC before it can be deleted.
                    SelectObject(src, old);
                    DeleteDC(src);
                    DeleteObject(bm);
                }
            }
        }
        // Outside a drawing call the DC carries no clip; each one selects the state's own.
        SelectClipRgn(dc_, nullptr);
        return true;
    }

    // A 32-bit DIB section of the given size, each pixel from `colour`.
    HBITMAP MakeBitmap(int w, int h, const std::function<COLORREF(int, int)>& colour)
    {
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD colors[1];
        } bmi{};
        bmi.h.biSize = sizeof(BITMAPINFOHEADER);
        bmi.h.biWidth = w;
        bmi.h.biHeight = -h;
        bmi.h.biPlanes = 1;
        bmi.h.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bm = CreateDIBSection(dc_, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, &bits, nullptr, 0);
        // Returns null when there is no memory to write to, and callers then leave that drawing
        // out. On success the caller owns the bitmap and must delete it.
        if (!bm || !bits) {
            if (bm) {
                DeleteObject(bm);
            }
            return nullptr;
        }
        auto* out = static_cast<uint32_t*>(bits);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const COLORREF c = colour(x, y);
                // A COLORREF has red in its lowest byte, a 32-bit DIB pixel has blue there: RGB(1,
                // 2, 3) is 0x030201 and is stored as 0x010203. Rows of 32-bit pixels need no
                // padding, so y * w + x finds the pixel.
                out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            }
        }
        return bm;
    }

    // Points of a path operator: one EndPoint attribute, or NumberOfPoints points of PointType in
    // the embedded data.
    bool ReadPoints(const Operator& op, const char* single, std::vector<Pt>& points)
    {
        Pt p;
        // Curves passes null for single, since one point makes no curve; it then reads embedded
        // data only.
        if (single && PointAttr(single, p)) {
            points.push_back(p);
            return true;
        }
        const long long count = Int("NumberOfPoints", -1);
        const long long type = Int("PointType", -1);
        if (count < 0 || type < kUByteType || type > kSInt16Type) {
            return Fail("neither a point nor NumberOfPoints and PointType");
        }
        const size_t size = type < kUInt16Type ? 1 : 2;
        // The size must match exactly: 3 points of a 16-bit type are 3 * 2 * 2 = 12 bytes. That
        // also bounds count by data that are really there, so the loop below stays inside them.
        if (static_cast<unsigned long long>(count) * size * 2 != op.data.size()) {
            return Fail(std::to_string(count) + " points do not fit " + std::to_string(op.data.size()) +
                        " bytes of data");
        }
        const auto* d = reinterpret_cast<const uint8_t*>(op.data.data());
        auto element = [&](size_t i) -> double {
            switch (type) {
            case kUByteType:
                return d[i];
            case kSByteType:
                return static_cast<int8_t>(d[i]);
            case kUInt16Type:
                return d[i * 2] | (d[i * 2 + 1] << 8);
            default:
                // The bytes are joined unsigned first, and the cast then restores the sign: FE FF
                // becomes -2.
                return static_cast<int16_t>(static_cast<uint16_t>(d[i * 2] | (d[i * 2 + 1] << 8)));
            }
        };
        for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
            points.push_back({element(i * 2), element(i * 2 + 1)});
        }
        return true;
    }

    bool Lines(const Operator& op, bool relative)
    {
        std::vector<Pt> points;
        if (!ReadPoints(op, "EndPoint", points) || !StartSegment()) {
            return false;
        }
        for (const Pt& p : points) {
            // Each relative point counts from the one before it, as the cursor moves along: (5, 0)
            // twice ends 10 units from the start.
            const Pt d = relative ? Add(gs_.cursor, gs_.ctm.ApplyVector(p)) : gs_.ctm.Apply(p);
            path_.push_back({PathElement::Line, {d}});
            gs_.cursor = d;
        }
        return true;
    }

    bool Curves(const Operator& op, bool relative)
    {
        std::vector<Pt> points;
        Pt c1, c2, end;
        // All three attributes must be there to make a single curve; otherwise the points are
        // expected in the embedded data, three for each curve.
        if (PointAttr("ControlPoint1", c1) && PointAttr("ControlPoint2", c2) && PointAttr("EndPoint", end)) {
            points = {c1, c2, end};
        } else if (!ReadPoints(op, nullptr, points)) {
            return false;
        }
        if (points.size() % 3 != 0) {
            return Fail(std::to_string(points.size()) + " points are not whole curves");
        }
        if (!StartSegment()) {
            return false;
        }
        for (size_t i = 0; i < points.size(); i += 3) {
            // Relative curves: all three points from the point the curve starts at.
            const Pt from = gs_.cursor;
            PathElement e{PathElement::Curve, {}};
            for (int k = 0; k < 3; ++k) {
                e.p[k] = relative ? Add(from, gs_.ctm.ApplyVector(points[i + k])) : gs_.ctm.Apply(points[i + k]);
            }
            path_.push_back(e);
            // The next curve starts at this end point, which is also what its relative points are
            // measured from.
            gs_.cursor = e.p[2];
        }
        return true;
    }

    bool Shape(bool paint, bool ellipse)
    {
        Pt p0, p1;
        if (!BoxAttr("BoundingBox", p0, p1)) {
            return Fail("no BoundingBox");
        }
        // A painted shape starts a path of its own and drops the one before; the other form adds
        // the shape to the present path.
        if (paint) {
            path_.clear();
        }
        // With the corners sorted, the outline runs the same way round whichever corners the box
        // gives. The ellipse below goes round in that same direction, so nested shapes count alike
        // under the winding rule.
        const double x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x);
        const double y0 = std::min(p0.y, p1.y), y1 = std::max(p0.y, p1.y);
        // Each corner goes through the transform by itself, so a turned page gets a turned shape.
        auto dev = [&](double x, double y) { return gs_.ctm.Apply({x, y}); };
        if (!ellipse) {
            MoveTo(dev(x0, y0));
            path_.push_back({PathElement::Line, {dev(x1, y0)}});
            path_.push_back({PathElement::Line, {dev(x1, y1)}});
            path_.push_back({PathElement::Line, {dev(x0, y1)}});
        } else {
            const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
            // The usual factor for a quarter circle drawn as one Bezier curve: with a radius of
            // 100, the control points lie about 55.2 from the curve's ends.
            const double k = 0.5522847498;
            MoveTo(dev(x1, cy));
            const double q[4][6] = {{x1, cy + k * ry, cx + k * rx, y1, cx, y1},
                                    {cx - k * rx, y1, x0, cy + k * ry, x0, cy},
                                    {x0, cy - k * ry, cx - k * rx, y0, cx, y0},
                                    {cx + k * rx, y0, x1, cy - k * ry, x1, cy}};
            for (const auto& c : q) {
                path_.push_back({PathElement::Curve, {dev(c[0], c[1]), dev(c[2], c[3]), dev(c[4], c[5])}});
            }
        }
        path_.push_back({PathElement::Close, {}});
        gs_.cursor = subpathStart_;
        return paint ? PaintPath() : true;
    }

    static POINT Round(Pt p)
    {
        // Clamped before rounding, because lround has no defined result for values that do not fit
        // a long. The bound also leaves room to subtract two such coordinates in 32 bits.
        auto r = [](double v) { return static_cast<LONG>(std::lround(std::clamp(v, -1e8, 1e8))); };
        return {r(p.x), r(p.y)};
    }

    // The path as the DC's path.
    void BuildPath()
    {
        // Calls between BeginPath and EndPath are recorded, not drawn. FillPath, StrokePath and
        // PathToRegion each use the recorded path up, so it has to be built again for every one of
        // them.
        BeginPath(dc_);
        for (const PathElement& e : path_) {
            if (e.kind == PathElement::Move) {
                const POINT p = Round(e.p[0]);
                MoveToEx(dc_, p.x, p.y, nullptr);
            } else if (e.kind == PathElement::Line) {
                const POINT p = Round(e.p[0]);
                LineTo(dc_, p.x, p.y);
            } else if (e.kind == PathElement::Curve) {
                const POINT p[3] = {Round(e.p[0]), Round(e.p[1]), Round(e.p[2])};
                // Takes three points and not four: the curve starts at the DC's current position,
                // where the element before it ended.
                PolyBezierTo(dc_, p, 3);
            } else {
                CloseFigure(dc_);
            }
        }
        EndPath(dc_);
    }

    // The path as a region of the page, filled by the rule given (null when empty).
    HRGN PathRegion(int rule)
    {
        // PathToRegion uses the DC's fill mode, so the mode must be set before it is called. The
        // region belongs to the caller.
        SetPolyFillMode(dc_, rule ? ALTERNATE : WINDING);
        BuildPath();
        return PathToRegion(dc_);
    }

    // The raster operation of a path: the paint is both source and texture.
    int Rop2() const
    {
        // Bits of a ROP3 are numbered pattern * 4 + source * 2 + destination; with source equal to
        // pattern, only bits 0, 1, 6 and 7 are read. For 0xFC, bits 6 and 7 are set and 0 and 1
        // are clear, so table is 4 + 8 = 12.
        int table = 0;
        for (int p = 0; p < 2; ++p) {
            for (int d = 0; d < 2; ++d) {
                if (gs_.rop & (1 << (p * 4 + p * 2 + d))) {
                    table |= 1 << (p * 2 + d);
                }
            }
        }
        // GDI numbers its two-operand modes from 1 in the order of this table: 12 + 1 = 13 is
        // R2_COPYPEN.
        return table + 1;
    }

    // A pattern brush for the paint, scaled to its size on the page. With `mask`, the pattern's
    // white pixels are white and the others black; with `onBlack`, its white pixels are black.
    HBRUSH PatternBrush(const Paint& paint, bool mask, bool onBlack)
    {
        const Pattern& p = patterns_.at(paint.pattern);
        const Pt size = gs_.ctm.ApplyVector(paint.hasDestination ? paint.destination : p.destination);
        // At least one pixel, so a tiny pattern still makes a brush and the divisions below never
        // divide by 0; at most 1024, which bounds the bitmap.
        const int w = std::clamp(static_cast<int>(std::lround(std::fabs(size.x))), 1, 1024);
        const int h = std::clamp(static_cast<int>(std::lround(std::fabs(size.y))), 1, 1024);
        HBITMAP bm = MakeBitmap(w, h, [&](int x, int y) {
            // Takes the nearest source pixel downwards: with 8 pixels spread over 32, x = 31 reads
            // column 31 * 8 / 32 = 7, the last one.
            const int sx = static_cast<int>(static_cast<long long>(x) * p.width / w);
            const int sy = static_cast<int>(static_cast<long long>(y) * p.height / h);
            const COLORREF c = p.px[static_cast<size_t>(sy * p.width + sx)];
            const bool white = c == RGB(255, 255, 255);
            return mask ? (white ? c : RGB(0, 0, 0)) : (onBlack && white ? RGB(0, 0, 0) : c);
        });
        if (!bm) {
            return nullptr;
        }
        HBRUSH brush = CreatePatternBrush(bm);
        // The brush has its own copy of the pixels, so the bitmap is no longer needed.
        DeleteObject(bm);
        const POINT org = Round(paint.origin);
        // The remainder of a negative number is negative in C++, hence the second step: for -5 and
        // a width of 8, (-5 + 8) % 8 = 3. GDI gives the origin to the next brush selected, so this
        // must come before Fill selects the brush.
        SetBrushOrgEx(dc_, ((org.x % w) + w) % w, ((org.y % h) + h) % h, nullptr);
        return brush;
    }

    // Paints the path's interior (or, for the pen, the region `stroke` builds) with a paint.
    void Fill(const Paint& paint, const std::function<void()>& draw)
    {
        SelectClipRgn(dc_, Clip(gs_.clip));
        const int rop2 = Rop2();
        // Owns the brush it is given and deletes it after taking it out of the DC. draw runs once
        // for each pass, so it must build its path anew every time.
        auto pass = [&](HBRUSH brush, int mode) {
            HGDIOBJ old = SelectObject(dc_, brush);
            SetROP2(dc_, mode);
            draw();
            SelectObject(dc_, old);
            DeleteObject(brush);
        };
        if (paint.kind == Paint::Solid) {
            pass(CreateSolidBrush(paint.color), rop2);
        } else if (paint.kind == Paint::PatternPaint) {
            // Transparency is worked out for plain overwriting only; with another raster operation
            // the white pixels are painted like the rest.
            if (gs_.paintTx && rop2 == R2_COPYPEN) {
                // Transparent: the white pixels leave the page as it is.
                if (HBRUSH m = PatternBrush(paint, true, false)) {
                    // Same two steps as for transparent images: ANDing the mask blackens the page
                    // under the pattern's coloured pixels, and ORing the colours then fills them
                    // in, while white pixels change nothing.
                    pass(m, R2_MASKPEN);
                }
                if (HBRUSH c = PatternBrush(paint, false, true)) {
                    pass(c, R2_MERGEPEN);
                }
            } else if (HBRUSH b = PatternBrush(paint, false, false)) {
                pass(b, rop2);
            }
        }
        // Puts the DC back to plain copying without a clip, the state other drawing starts from.
        SetROP2(dc_, R2_COPYPEN);
        SelectClipRgn(dc_, nullptr);
    }

    bool PaintPath()
    {
        // An empty path paints nothing and is no error. The path is not cleared by painting, so it
        // can be painted again until NewPath or a painted shape drops it.
        if (path_.empty()) {
            return true;
        }
        HGDIOBJ oldPen = SelectObject(dc_, GetStockObject(NULL_PEN));
        if (gs_.brush.kind != Paint::Null) {
            Fill(gs_.brush, [&] {
                SetPolyFillMode(dc_, gs_.fillMode ? ALTERNATE : WINDING);
                BuildPath();
                FillPath(dc_);
            });
        }
        if (gs_.pen.kind != Paint::Null) {
            COLORREF colour = gs_.pen.color;
            // A pen has one colour here, so a pattern is represented by its first pixel that is
            // not white, or by black when there is none.
            if (gs_.pen.kind == Paint::PatternPaint) {
                colour = RGB(0, 0, 0);
                for (COLORREF c : patterns_.at(gs_.pen.pattern).px) {
                    if (c != RGB(255, 255, 255)) {
                        colour = c;
                        break;
                    }
                }
            }
            HPEN pen = MakePen(colour);
            SelectObject(dc_, pen);
            SelectClipRgn(dc_, Clip(gs_.clip));
            SetROP2(dc_, Rop2());
            // The path has to be built again, because filling used up the one recorded before. The
            // pen goes last, so the outline lies over the filled interior.
            BuildPath();
            StrokePath(dc_);
            SetROP2(dc_, R2_COPYPEN);
            SelectClipRgn(dc_, nullptr);
            // The pen must leave the DC before it can be deleted.
            SelectObject(dc_, GetStockObject(NULL_PEN));
            DeleteObject(pen);
        }
        SelectObject(dc_, oldPen);
        return true;
    }

    HPEN MakePen(COLORREF colour)
    {
        // One factor for all directions: under a scale of 2 by 8, a line gets 4 times its width
        // however it runs.
        const double scale = gs_.ctm.Scale();
        const double width = gs_.penWidth * scale;
        static const DWORD kCaps[] = {PS_ENDCAP_FLAT, PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE, PS_ENDCAP_SQUARE};
        static const DWORD kJoins[] = {PS_JOIN_MITER, PS_JOIN_ROUND, PS_JOIN_BEVEL, PS_JOIN_BEVEL};
        std::vector<DWORD> dash;
        for (double d : gs_.dash) {
            // Lengths are in user units like the width. Each becomes at least one pixel, so short
            // dashes and gaps do not vanish.
            dash.push_back(static_cast<DWORD>(std::max(1L, std::lround(std::clamp(d * scale, 0.0, 1e6)))));
        }
        // Entries are dash and gap in turn. An odd list swaps the two at each repeat, so it is
        // written out twice: 5, 3, 2 becomes 5, 3, 2, 5, 3, 2.
        if (dash.size() % 2 == 1) {
            const std::vector<DWORD> once = dash;
            dash.insert(dash.end(), once.begin(), once.end());
        }
        // A width that would round to 1 or 0 is drawn as a line of one pixel. Caps and joins do
        // not apply to it.
        if (width < 1.5) {
            if (dash.empty()) {
                return CreatePen(PS_SOLID, 1, colour);
            }
            LOGBRUSH lb{BS_SOLID, colour, 0};
            // GDI requires a cosmetic pen to be exactly 1 wide.
            return ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, static_cast<DWORD>(dash.size()), dash.data());
        }
        LOGBRUSH lb{BS_SOLID, colour, 0};
        // The mask with 3 keeps any style number inside the four-entry tables.
        const DWORD style =
            PS_GEOMETRIC | kCaps[gs_.cap & 3] | kJoins[gs_.join & 3] | (dash.empty() ? PS_SOLID : PS_USERSTYLE);
        // Without PS_USERSTYLE the dash count must be 0 and the pointer null. The caller deletes
        // the pen.
        return ExtCreatePen(style, static_cast<DWORD>(std::lround(std::min(width, 1e5))), &lb,
                            static_cast<DWORD>(dash.size()), dash.empty() ? nullptr : dash.data());
    }

    // SetClipRectangle replaces the clip with the rectangle's interior or exterior.
    bool ClipRectangle()
    {
        Pt p0, p1;
        if (!BoxAttr("BoundingBox", p0, p1)) {
            return Fail("no BoundingBox");
        }
        // Sorted after the transform, because a reversed or turned page exchanges the corners.
        const POINT a = Round(gs_.ctm.Apply(p0)), b = Round(gs_.ctm.Apply(p1));
        HRGN r = CreateRectRgn(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        return Combine(r, Int("ClipRegion", 0) == kExterior, true);
    }

    bool ClipPath(bool replace)
    {
        // An empty path encloses nothing: as an interior clip it shuts out all drawing, and as an
        // exterior one it takes nothing away.
        HRGN r = path_.empty() ? CreateRectRgn(0, 0, 0, 0) : PathRegion(gs_.clipMode);
        if (!r) {
            r = CreateRectRgn(0, 0, 0, 0);
        }
        return Combine(r, Int("ClipRegion", 0) == kExterior, replace);
    }

    // Sets the clip from a region of the page: the interior or the exterior, replacing the clip
    // or intersecting it.
    bool Combine(HRGN region, bool exterior, bool replace)
    {
        // Starts from the page, or from a copy of the present clip when intersecting, and then
        // keeps or cuts out the region. The result never reaches beyond the page. The present clip
        // itself is not changed, since pushed states may share it.
        HRGN base = CreateRectRgn(0, 0, width_, height_);
        if (!replace && gs_.clip) {
            CombineRgn(base, Clip(gs_.clip), nullptr, RGN_COPY);
        }
        CombineRgn(base, base, region, exterior ? RGN_DIFF : RGN_AND);
        // Takes ownership of the region from its callers, so they do not delete it; base passes to
        // the shared pointer.
        DeleteObject(region);
        gs_.clip = Share(base);
        return true;
    }
};

}  // namespace

// Each call works with an interpreter of its own, so nothing carries over from one stream to the
// next.
RenderResult Render(const Stream& stream, const RenderOptions& options, const PageSink& sink)
{
    Interpreter interpreter(options, sink);
    return interpreter.Run(stream);
}

}  // namespace pxl
