#include "common/settings/form_body.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// ---------------------------------------------------------------- data types

// A data type of the binary encoding as one bit: its shape (scalar, array, xy, box) times six plus
// its element type (ubyte, uint16, uint32, sint16, sint32, real32).
enum Shape { kScalar, kArray, kXY, kBox };
enum Element { kUByte, kUInt16, kUInt32, kSInt16, kSInt32, kReal32 };

constexpr uint32_t T(Shape shape, Element element) { return 1u << (shape * 6 + element); }

// The tags of each shape start here; each runs over the six element types.
constexpr BYTE kShapeStart[] = {0xC0, 0xC8, 0xD0, 0xE0};
constexpr int kShapeCounts[] = {1, -1, 2, 4};  // elements of a value; -1: counted (arrays)
constexpr size_t kElementBytes[] = {1, 2, 4, 2, 4, 4};

constexpr BYTE kAttrUByte = 0xF8;
constexpr BYTE kAttrUInt16 = 0xF9;
constexpr BYTE kDataLength = 0xFA;
constexpr BYTE kDataLengthByte = 0xFB;

// The shape and element type of a data-type tag; false for any other byte.
bool TagOf(BYTE tag, Shape* shape, Element* element)
{
    for (int s = kScalar; s <= kBox; ++s) {
        if (tag >= kShapeStart[s] && tag < kShapeStart[s] + 6) {
            *shape = static_cast<Shape>(s);
            *element = static_cast<Element>(tag - kShapeStart[s]);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- attributes

constexpr uint32_t kU8 = T(kScalar, kUByte);
constexpr uint32_t kU16 = T(kScalar, kUInt16);
constexpr uint32_t kU32 = T(kScalar, kUInt32);
constexpr uint32_t kS16 = T(kScalar, kSInt16);
constexpr uint32_t kR32 = T(kScalar, kReal32);
constexpr uint32_t kBytes = T(kArray, kUByte);
constexpr uint32_t kText = kBytes | T(kArray, kUInt16);
constexpr uint32_t kInts = kText | T(kArray, kSInt16);
constexpr uint32_t kColor = kBytes | T(kArray, kReal32);
constexpr uint32_t kXYInt = T(kXY, kUByte) | T(kXY, kUInt16) | T(kXY, kSInt16);
constexpr uint32_t kXYScale = T(kXY, kUByte) | T(kXY, kUInt16) | T(kXY, kReal32);
constexpr uint32_t kBoxInt = T(kBox, kUByte) | T(kBox, kUInt16) | T(kBox, kSInt16);

struct AttributeRow {
    WORD id;
    uint32_t types;  // the data types the attribute takes
};

// The attributes that the operators of a page's drawing take (the protocol's numbers), with the
// data types each takes. Any other attribute id ends the check.
// clang-format off
constexpr AttributeRow kAttributes[] = {
    {2, kU8}, {3, kU8}, {4, kU8}, {5, kU8}, {6, kBytes}, {8, kS16}, {9, kU8 | kR32}, {11, kColor},
    {12, T(kXY, kSInt16)}, {13, T(kXY, kUInt16)}, {14, kColor}, {15, kU8}, {17, kU8}, {18, kColor},
    {19, kColor}, {20, kColor}, {21, kColor}, {33, kU8}, {34, kU8}, {35, kXYInt}, {41, kU16 | kS16 | kR32},
    {42, kXYInt}, {43, kXYScale}, {44, kU8}, {45, kU8}, {50, T(kXY, kUInt16)}, {51, kU8}, {65, kU8},
    {66, kBoxInt}, {67, kU8 | kU16 | kS16}, {68, kXYInt}, {69, kXYInt}, {70, kU8}, {71, kU8}, {72, kU8},
    {73, kU8 | kU16}, {74, kInts}, {75, kU8 | kU16}, {76, kXYInt}, {77, kU8 | kU16}, {78, kU8}, {79, kXYInt},
    {80, kU8}, {81, kXYInt}, {82, kXYInt}, {83, kU8}, {84, kU8}, {98, kU8}, {99, kU16}, {100, kU8}, {101, kU8},
    {103, T(kXY, kUInt16)}, {104, kU8}, {105, kS16}, {107, kU16}, {108, kU16}, {109, kU16}, {110, kU8},
    {111, kU32}, {115, kU16}, {129, kText}, {134, kU8}, {137, T(kXY, kUInt16) | T(kXY, kReal32)}, {141, kText},
    {161, kU16 | kS16 | kR32}, {162, kU8 | kU16}, {163, kU16 | kU32}, {164, kXYScale},
    {165, kXYScale | T(kXY, kSInt16)}, {166, kU8 | kU16 | kR32}, {167, kU16 | kU32}, {168, kText}, {169, kU8},
    {170, kU16}, {171, kText}, {172, kBytes}, {173, kU8}, {175, kInts}, {176, kInts}, {177, kR32},
};
// clang-format on

const AttributeRow* FindAttribute(WORD id)
{
    for (const AttributeRow& a : kAttributes) {
        if (a.id == id) {
            return &a;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- operators

enum class Data : BYTE { None, Optional, Required };

// What an operator does to the state the walk keeps: the blocks of the format (a font header, a
// character, an image, a raster pattern, a scan line run), each opened by its Begin operator, fed
// only by its Read operator and closed by its End operator; the graphics-state stack; the fonts.
enum class Block : BYTE { None, FontHeader, Char, Image, Pattern, Scan };
enum class Role : BYTE {
    Draw,        // drawing and graphics state: outside every block
    Comment,     // anywhere
    Open,        // opens `block`
    Feed,        // only inside `block`
    Close,       // closes `block`
    Push,        // PushGS
    Pop,         // PopGS
    RemoveFont,  // RemoveFont
};

constexpr int kMaxOperatorAttributes = 8;

struct OperatorRow {
    BYTE code;
    Data data;
    Role role;
    Block block;
    WORD attributes[kMaxOperatorAttributes];  // the attributes it takes; 0 ends the list
};

// The operators of a page's drawing, with what each does to the walk's state, whether embedded
// data follows it, and the attributes it takes. Session, page, data source and stream operators,
// pass-through and vendor commands are not among them: a form holds none.
// clang-format off
constexpr OperatorRow kOperators[] = {
    {0x47, Data::None, Role::Comment, Block::None, {129}},                                  // Comment
    {0x4F, Data::None, Role::Open, Block::FontHeader, {168, 169}},                          // BeginFontHeader
    {0x50, Data::Required, Role::Feed, Block::FontHeader, {167}},                           // ReadFontHeader
    {0x51, Data::None, Role::Close, Block::FontHeader, {}},                                 // EndFontHeader
    {0x52, Data::None, Role::Open, Block::Char, {168}},                                     // BeginChar
    {0x53, Data::Required, Role::Feed, Block::Char, {162, 163}},                            // ReadChar
    {0x54, Data::None, Role::Close, Block::Char, {}},                                       // EndChar
    {0x55, Data::None, Role::RemoveFont, Block::None, {168}},                               // RemoveFont
    {0x56, Data::None, Role::Draw, Block::None, {173}},                                     // SetCharAttributes
    {0x60, Data::None, Role::Pop, Block::None, {}},                                         // PopGS
    {0x61, Data::None, Role::Push, Block::None, {}},                                        // PushGS
    {0x62, Data::None, Role::Draw, Block::None, {83}},                                      // SetClipReplace
    {0x63, Data::None, Role::Draw, Block::None, {11, 9, 14, 15, 4, 8, 12, 13}},             // SetBrushSource
    {0x64, Data::None, Role::Draw, Block::None, {161}},                                     // SetCharAngle
    {0x65, Data::None, Role::Draw, Block::None, {164}},                                     // SetCharScale
    {0x66, Data::None, Role::Draw, Block::None, {165}},                                     // SetCharShear
    {0x67, Data::None, Role::Draw, Block::None, {83}},                                      // SetClipIntersect
    {0x68, Data::None, Role::Draw, Block::None, {83, 66}},                                  // SetClipRectangle
    {0x69, Data::None, Role::Draw, Block::None, {}},                                        // SetClipToPage
    {0x6A, Data::None, Role::Draw, Block::None, {3, 2, 6, 17, 18, 19, 20, 21}},             // SetColorSpace
    {0x6B, Data::None, Role::Draw, Block::None, {76}},                                      // SetCursor
    {0x6C, Data::None, Role::Draw, Block::None, {76}},                                      // SetCursorRel
    {0x6D, Data::Optional, Role::Draw, Block::None, {35, 33, 34, 50, 51}},                  // SetHalftoneMethod
    {0x6E, Data::None, Role::Draw, Block::None, {70}},                                      // SetFillMode
    {0x6F, Data::None, Role::Draw, Block::None, {168, 166, 170, 141}},                      // SetFont
    {0x70, Data::None, Role::Draw, Block::None, {74, 67, 78}},                              // SetLineDash
    {0x71, Data::None, Role::Draw, Block::None, {71}},                                      // SetLineCap
    {0x72, Data::None, Role::Draw, Block::None, {72}},                                      // SetLineJoin
    {0x73, Data::None, Role::Draw, Block::None, {73}},                                      // SetMiterLimit
    {0x74, Data::None, Role::Draw, Block::None, {}},                                        // SetPageDefaultCTM
    {0x75, Data::None, Role::Draw, Block::None, {42}},                                      // SetPageOrigin
    {0x76, Data::None, Role::Draw, Block::None, {41}},                                      // SetPageRotation
    {0x77, Data::None, Role::Draw, Block::None, {43, 134, 137}},                            // SetPageScale
    {0x78, Data::None, Role::Draw, Block::None, {45}},                                      // SetPaintTxMode
    {0x79, Data::None, Role::Draw, Block::None, {11, 9, 14, 15, 5, 8, 12, 13}},             // SetPenSource
    {0x7A, Data::None, Role::Draw, Block::None, {75}},                                      // SetPenWidth
    {0x7B, Data::None, Role::Draw, Block::None, {44}},                                      // SetROP
    {0x7C, Data::None, Role::Draw, Block::None, {45}},                                      // SetSourceTxMode
    {0x7D, Data::None, Role::Draw, Block::None, {177}},                                     // SetCharBoldValue
    {0x7F, Data::None, Role::Draw, Block::None, {84}},                                      // SetClipMode
    {0x80, Data::None, Role::Draw, Block::None, {}},                                        // SetPathToClip
    {0x81, Data::None, Role::Draw, Block::None, {172}},                                     // SetCharSubMode
    {0x84, Data::None, Role::Draw, Block::None, {}},                                        // CloseSubPath
    {0x85, Data::None, Role::Draw, Block::None, {}},                                        // NewPath
    {0x86, Data::None, Role::Draw, Block::None, {}},                                        // PaintPath
    {0x91, Data::None, Role::Draw, Block::None, {66, 79, 69, 65}},                          // ArcPath
    {0x93, Data::Optional, Role::Draw, Block::None, {77, 80, 81, 82, 69}},                  // BezierPath
    {0x95, Data::Optional, Role::Draw, Block::None, {77, 80, 81, 82, 69}},                  // BezierRelPath
    {0x96, Data::None, Role::Draw, Block::None, {66, 79, 69}},                              // Chord
    {0x97, Data::None, Role::Draw, Block::None, {66, 79, 69}},                              // ChordPath
    {0x98, Data::None, Role::Draw, Block::None, {66}},                                      // Ellipse
    {0x99, Data::None, Role::Draw, Block::None, {66}},                                      // EllipsePath
    {0x9B, Data::Optional, Role::Draw, Block::None, {69, 77, 80}},                          // LinePath
    {0x9D, Data::Optional, Role::Draw, Block::None, {69, 77, 80}},                          // LineRelPath
    {0x9E, Data::None, Role::Draw, Block::None, {66, 79, 69}},                              // Pie
    {0x9F, Data::None, Role::Draw, Block::None, {66, 79, 69}},                              // PiePath
    {0xA0, Data::None, Role::Draw, Block::None, {66}},                                      // Rectangle
    {0xA1, Data::None, Role::Draw, Block::None, {66}},                                      // RectanglePath
    {0xA2, Data::None, Role::Draw, Block::None, {66, 68}},                                  // RoundRectangle
    {0xA3, Data::None, Role::Draw, Block::None, {66, 68}},                                  // RoundRectanglePath
    {0xA8, Data::None, Role::Draw, Block::None, {171, 175, 176}},                           // Text
    {0xA9, Data::None, Role::Draw, Block::None, {171, 175, 176}},                           // TextPath
    {0xB0, Data::None, Role::Open, Block::Image, {100, 98, 108, 107, 103}},                 // BeginImage
    {0xB1, Data::Required, Role::Feed, Block::Image, {109, 99, 101, 110, 111}},             // ReadImage
    {0xB2, Data::None, Role::Close, Block::Image, {}},                                      // EndImage
    {0xB3, Data::None, Role::Open, Block::Pattern, {100, 98, 108, 107, 103, 105, 104}},     // BeginRastPattern
    {0xB4, Data::Required, Role::Feed, Block::Pattern, {109, 99, 101, 110, 111}},           // ReadRastPattern
    {0xB5, Data::None, Role::Close, Block::Pattern, {}},                                    // EndRastPattern
    {0xB6, Data::None, Role::Open, Block::Scan, {}},                                        // BeginScan
    {0xB8, Data::None, Role::Close, Block::Scan, {}},                                       // EndScan
    {0xB9, Data::Optional, Role::Feed, Block::Scan, {115}},                                 // ScanLineRel
};
// clang-format on

const OperatorRow* FindOperator(BYTE code)
{
    for (const OperatorRow& o : kOperators) {
        if (o.code == code) {
            return &o;
        }
    }
    return nullptr;
}

bool Takes(const OperatorRow& op, WORD id)
{
    for (WORD a : op.attributes) {
        if (a == id) {
            return true;
        }
        if (a == 0) {
            break;
        }
    }
    return false;
}

// Operators that the protocol has but a page's drawing never holds.
constexpr BYTE kNotInAForm[] = {0x41, 0x42, 0x43, 0x44, 0x46, 0x48, 0x49, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0xBF};

// ---------------------------------------------------------------- the walk

DWORD Le32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}

FormBodyCheck Stop(size_t offset, const char* problem)
{
    FormBodyCheck c;
    c.offset = offset;
    c.problem = problem;
    return c;
}

// Where `what` first stands in the bytes; npos when nowhere.
size_t Find(const BYTE* body, size_t size, std::string_view what)
{
    const std::string_view bytes(reinterpret_cast<const char*>(body), size);
    return bytes.find(what);
}

// The attribute ids gathered for the next operator (every id of the table is below 256).
struct PendingIds {
    uint64_t bits[4] = {};
    void Add(WORD id) { bits[id >> 6] |= uint64_t{1} << (id & 63); }
    bool Has(WORD id) const { return (bits[id >> 6] >> (id & 63) & 1) != 0; }
    bool Empty() const { return !(bits[0] | bits[1] | bits[2] | bits[3]); }
    // Whether the operator takes every id gathered.
    bool TakenBy(const OperatorRow& op) const
    {
        for (WORD id = 0; id < 256; ++id) {
            if (Has(id) && !Takes(op, id)) {
                return false;
            }
        }
        return true;
    }
};

constexpr WORD kFontNameId = 168;

// A font name as the drawing holds it: its data type and the bytes of its elements.
struct FontName {
    BYTE tag = 0;
    const BYTE* bytes = nullptr;
    size_t size = 0;
    bool operator==(const FontName& o) const
    {
        return tag == o.tag && size == o.size && (size == 0 || std::memcmp(bytes, o.bytes, size) == 0);
    }
};

// The most fonts a form holds downloaded at once: the renderer's own font cache never holds more
// for a page, and the walk's memory stays bounded whatever the drawing.
constexpr size_t kMaxFormFonts = 200;

// What the walk keeps between operators: the block open, the graphics states the form pushed, the
// fonts it downloaded and has not removed.
struct WalkState {
    Block open = Block::None;
    size_t pushed = 0;
    FontName fonts[kMaxFormFonts];
    size_t fontCount = 0;

    FontName* Font(const FontName& name)
    {
        for (size_t i = 0; i < fontCount; ++i) {
            if (fonts[i] == name) {
                return &fonts[i];
            }
        }
        return nullptr;
    }
};

// clang-format off
// Indexed by Block.
constexpr const char* kFedOutside[] = {
    "", "font header data outside a font header", "character data outside a character",
    "image data outside an image", "raster pattern data outside a raster pattern",
    "a scan line outside a scan line run"};
constexpr const char* kClosedUnopened[] = {
    "", "the end of a font header that was not begun", "the end of a character that was not begun",
    "the end of an image that was not begun", "the end of a raster pattern that was not begun",
    "the end of a scan line run that was not begun"};
constexpr const char* kLeftOpen[] = {
    "", "a font header without its end", "a character without its end", "an image without its end",
    "a raster pattern without its end", "a scan line run without its end"};
// clang-format on

// The effect of one operator on the walk's state: null when the operator may stand here, else why
// not. `name` is its FontName, when it has one.
const char* Step(WalkState& w, const OperatorRow& op, const FontName* name)
{
    const auto index = static_cast<size_t>(op.block);
    if (op.role == Role::Comment) {
        return nullptr;
    }
    if (op.role == Role::Feed || op.role == Role::Close) {
        if (w.open != op.block) {
            return w.open == Block::None ? (op.role == Role::Feed ? kFedOutside[index] : kClosedUnopened[index])
                                         : "an operator inside a block that does not take it (font header, character, "
                                           "image, raster pattern or scan line run)";
        }
        if (op.role == Role::Close) {
            w.open = Block::None;
        }
        return nullptr;
    }
    if (w.open != Block::None) {
        return "an operator inside a block that does not take it (font header, character, image, raster pattern or "
               "scan line run)";
    }
    switch (op.role) {
    case Role::Open:
        if (op.block == Block::FontHeader || op.block == Block::Char) {
            if (!name) {
                return "a font operator without its FontName";
            }
            const bool own = w.Font(*name) != nullptr;
            if (op.block == Block::FontHeader && own) {
                return "a font header for a font the form has downloaded already";
            }
            if (op.block == Block::Char && !own) {
                return "a character for a font the form did not download (it would change the job's font)";
            }
            if (op.block == Block::FontHeader) {
                if (w.fontCount == kMaxFormFonts) {
                    return "more fonts downloaded at once than a page holds (200)";
                }
                w.fonts[w.fontCount++] = *name;
            }
        }
        w.open = op.block;
        return nullptr;
    case Role::Push:
        ++w.pushed;
        return nullptr;
    case Role::Pop:
        if (w.pushed == 0) {
            return "PopGS without a PushGS of the form before it (it would take the job's graphics state)";
        }
        --w.pushed;
        return nullptr;
    case Role::RemoveFont: {
        FontName* font = name ? w.Font(*name) : nullptr;
        if (!name) {
            return "a font operator without its FontName";
        }
        if (!font) {
            return "RemoveFont of a font the form did not download (it would remove the job's font)";
        }
        *font = w.fonts[--w.fontCount];
        return nullptr;
    }
    default:
        return nullptr;
    }
}

}  // namespace

FormBodyCheck CheckFormBody(const BYTE* body, size_t size)
{
    if (!body && size != 0) {
        return Stop(0, "no data");
    }
    static constexpr char kUel[] = "\x1B%-12345X";
    if (const size_t at = Find(body, size, std::string_view(kUel, sizeof kUel - 1)); at != std::string_view::npos) {
        return Stop(at, "it holds a UEL (a printer-language escape), which would end the job there");
    }
    if (const size_t at = Find(body, size, "@PJL"); at != std::string_view::npos) {
        return Stop(at, "it holds a PJL command");
    }
    WalkState walk;
    PendingIds pending;
    FontName fontName;
    FontName value;
    bool haveValue = false;
    uint32_t valueType = 0;
    size_t pos = 0;
    while (pos < size) {
        const BYTE c = body[pos];
        Shape shape;
        Element element;
        if (TagOf(c, &shape, &element)) {
            if (haveValue) {
                return Stop(pos, "a second value before an attribute id");
            }
            size_t at = pos + 1;
            size_t count = static_cast<size_t>(kShapeCounts[shape] < 0 ? 0 : kShapeCounts[shape]);
            if (shape == kArray) {
                if (at >= size || (body[at] != 0xC0 && body[at] != 0xC1)) {
                    return Stop(pos, "an array without a ubyte or uint16 length");
                }
                const bool wide = body[at] == 0xC1;
                if (size - at - 1 < (wide ? 2u : 1u)) {
                    return Stop(pos, "an array length cut short");
                }
                count = wide ? static_cast<size_t>(body[at + 1] | body[at + 2] << 8) : body[at + 1];
                at += wide ? 3 : 2;
            }
            const size_t bytes = count * kElementBytes[element];
            if (size - at < bytes) {
                return Stop(pos, "a value cut short");
            }
            haveValue = true;
            valueType = T(shape, element);
            value = FontName{c, body + at, bytes};
            pos = at + bytes;
            continue;
        }
        if (c == kAttrUByte || c == kAttrUInt16) {
            if (!haveValue) {
                return Stop(pos, "an attribute id without a value");
            }
            const size_t need = c == kAttrUByte ? 2 : 3;
            if (size - pos < need) {
                return Stop(pos, "an attribute id cut short");
            }
            const WORD id = c == kAttrUByte ? body[pos + 1] : static_cast<WORD>(body[pos + 1] | body[pos + 2] << 8);
            const AttributeRow* attribute = FindAttribute(id);
            if (!attribute) {
                return Stop(pos, "an attribute a page's drawing does not have");
            }
            if (!(attribute->types & valueType)) {
                return Stop(pos, "an attribute value of a type the attribute does not take");
            }
            pending.Add(id);
            if (id == kFontNameId) {
                fontName = value;
            }
            haveValue = false;
            pos += need;
            continue;
        }
        const OperatorRow* op = FindOperator(c);
        if (!op) {
            for (BYTE refused : kNotInAForm) {
                if (c == refused) {
                    return Stop(pos, "an operator a form may not hold (session, page, stream or device command)");
                }
            }
            return Stop(pos, "a byte that is no operator, data type or attribute id");
        }
        if (haveValue) {
            return Stop(pos, "a value without an attribute id before an operator");
        }
        if (!pending.TakenBy(*op)) {
            return Stop(pos, "an attribute its operator does not take");
        }
        const size_t at = pos;
        const bool named = pending.Has(kFontNameId);
        pending = PendingIds{};
        ++pos;
        bool hasData = false;
        if (pos < size && (body[pos] == kDataLength || body[pos] == kDataLengthByte)) {
            const bool wide = body[pos] == kDataLength;
            const size_t lengthBytes = wide ? 4 : 1;
            if (size - pos < 1 + lengthBytes) {
                return Stop(pos, "a data length cut short");
            }
            const size_t length = wide ? Le32(body + pos + 1) : body[pos + 1];
            pos += 1 + lengthBytes;
            if (size - pos < length) {
                return Stop(pos, "embedded data cut short");
            }
            pos += length;
            hasData = true;
        }
        if (op->data == Data::Required && !hasData) {
            return Stop(pos, "an operator without its embedded data");
        }
        if (op->data == Data::None && hasData) {
            return Stop(pos, "embedded data after an operator that takes none");
        }
        if (const char* problem = Step(walk, *op, named ? &fontName : nullptr)) {
            return Stop(at, problem);
        }
    }
    if (haveValue || !pending.Empty()) {
        return Stop(pos, "attributes without their operator at the end");
    }
    if (walk.open != Block::None) {
        return Stop(pos, kLeftOpen[static_cast<size_t>(walk.open)]);
    }
    if (walk.pushed != 0) {
        return Stop(pos, "PushGS without its PopGS (the form would leave the job's graphics state pushed)");
    }
    if (walk.fontCount != 0) {
        return Stop(pos, "a font the form downloads and does not remove (it would stay in the printer in the way of "
                         "the job's own fonts)");
    }
    FormBodyCheck ok;
    ok.ok = true;
    return ok;
}
