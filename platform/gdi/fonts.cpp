// The installed faces, the choice of a face for a LOGFONTW, FreeType faces, metrics and glyphs.
//
// The faces Windows programs ask for are mapped to metric-compatible fonts of the machine:
// Arial, Times New Roman and Courier New to Liberation Sans, Serif and Mono; the Japanese
// Gothic and Mincho faces to the IPA fonts. Other names fall back by character set and pitch
// (see README.md in this folder); with no usable font file at all, text uses the box font of
// the fixed-metrics mode.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "gdi/fonts.h"
#include "gdi/freetype_calls.h"
#include "gdi/shaping_calls.h"
#include "kernel/internal.h"

namespace zplat::gdi {

// Where a character's glyph is, as the fonts of a face look it up: in the face itself (kOwnFace;
// the index is 0 when no face has it), in linked face k (kLinkedFace + k) or in the face that the
// machine's fallback found for it, fallback face k (kFallbackFace + k).
struct CharSlot {
    uint32_t index = 0;
    uint8_t source = 0;  // kCharUnknown: not looked up yet
};
constexpr uint8_t kCharUnknown = 0, kOwnFace = 1, kLinkedFace = 2, kFallbackFace = 128;
constexpr size_t kMaxFallbackFaces = 255 - kFallbackFace;

// Each character's slot, a page of 256 characters at a time as they are first looked up, for the
// face table of one generation (the linked faces may change with it).
struct CharMap {
    uint64_t generation = 0;
    std::array<std::unique_ptr<std::array<CharSlot, 256>>, 256> pages;
};

struct FaceData {
    std::string path;
    FT_Face face = nullptr;
    long index = 0;  // the face's index in a collection file
    // A symbol face: its characters are the codes 0x20..0xFF of the symbol cmap (Windows places
    // them at U+F020..U+F0FF), symbolBase is what the cmap adds to the code.
    bool symbol = false;
    FT_ULong symbolBase = 0;
    mutable std::vector<bool> wide;          // per glyph: drawn for a full-width character (built when asked)
    mutable std::unique_ptr<CharMap> chars;  // each character's glyph (built as characters are asked for)
    // The same for characters beyond the Basic Multilingual Plane, with the generation they were
    // looked up for.
    mutable std::map<char32_t, CharSlot> astral;
    mutable uint64_t astralGeneration = 0;
};

namespace {

struct StyleFile {
    std::string file;  // a file name found in the font folders, or an absolute path
    LONG weight;
    bool italic;
    std::string inCollection;  // a collection file (.ttc): the family name of the face to use
    bool symbol = false;       // the face's own encoding gives the codes 0x20..0xFF (a symbol font)
};

struct Family {
    std::u16string name;
    BYTE charset;
    BYTE pitchFamily;
    std::vector<StyleFile> styles;
    double narrow = 1.0;  // the files' glyphs drawn this much narrower, to the width of the face named
};

struct FontTable {
    std::vector<Family> families;
    std::vector<std::pair<std::u16string, std::u16string>> aliases;
    bool fixedMetrics = false;
    // Counts the changes of the table: what was worked out from it (the linked faces, the glyphs of
    // characters, the fonts DCs keep realised) is worked out again after one.
    uint64_t generation = 0;
};

const char16_t kGothic[] = u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF";         // MS Gothic
const char16_t kPGothic[] = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";  // MS PGothic
const char16_t kMincho[] = u"\uFF2D\uFF33 \u660E\u671D";                     // MS Mincho
const char16_t kPMincho[] = u"\uFF2D\uFF33 \uFF30\u660E\u671D";              // MS PMincho

std::vector<StyleFile> Four(const char* base)
{
    std::string b(base);
    return {{b + "-Regular.ttf", FW_NORMAL, false},
            {b + "-Bold.ttf", FW_BOLD, false},
            {b + "-Italic.ttf", FW_NORMAL, true},
            {b + "-BoldItalic.ttf", FW_BOLD, true}};
}

void BuiltIn(FontTable& t)
{
    t.families.clear();
    t.aliases.clear();
    const BYTE sj = SHIFTJIS_CHARSET;
    t.families.push_back({u"Arial", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, Four("LiberationSans")});
    t.families.push_back({u"Times New Roman", ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN, Four("LiberationSerif")});
    t.families.push_back({u"Courier New", ANSI_CHARSET, FIXED_PITCH | FF_MODERN, Four("LiberationMono")});
    // DejaVu Sans Condensed is as high as Microsoft Sans Serif and Tahoma and, drawn 8 % narrower,
    // about as wide: at 8 points it gives the dialog base units of both, 6 x 13, and their labels
    // about the widths they have on Windows.
    constexpr double kDialogNarrow = 0.92;
    t.families.push_back({u"Microsoft Sans Serif",
                          ANSI_CHARSET,
                          VARIABLE_PITCH | FF_SWISS,
                          {{"DejaVuSansCondensed.ttf", FW_NORMAL, false},
                           {"DejaVuSansCondensed-Bold.ttf", FW_BOLD, false},
                           {"DejaVuSansCondensed-Oblique.ttf", FW_NORMAL, true},
                           {"DejaVuSansCondensed-BoldOblique.ttf", FW_BOLD, true}},
                          kDialogNarrow});
    t.families.push_back(
        {u"Tahoma",
         ANSI_CHARSET,
         VARIABLE_PITCH | FF_SWISS,
         {{"DejaVuSansCondensed.ttf", FW_NORMAL, false}, {"DejaVuSansCondensed-Bold.ttf", FW_BOLD, false}},
         kDialogNarrow});
    // Symbol: Standard Symbols PS has the same characters at the same codes.
    t.families.push_back({u"Symbol",
                          SYMBOL_CHARSET,
                          VARIABLE_PITCH | FF_DECORATIVE,
                          {{"StandardSymbolsPS.otf", FW_NORMAL, false, "", true}}});
    // MS UI Gothic comes from a TrueType collection, as on Windows: the proportional face of
    // WenQuanYi Micro Hei (which also holds a fixed-pitch one), with the kana and kanji.
    struct Jp {
        const char16_t* name;
        const char* file;
        BYTE pitch;
        const char* inCollection;
    } jp[] = {{kGothic, "ipag.ttf", FIXED_PITCH | FF_MODERN, ""},
              {kPGothic, "ipagp.ttf", VARIABLE_PITCH | FF_SWISS, ""},
              {kMincho, "ipam.ttf", FIXED_PITCH | FF_ROMAN, ""},
              {kPMincho, "ipamp.ttf", VARIABLE_PITCH | FF_ROMAN, ""},
              {u"MS UI Gothic", "wqy-microhei.ttc", VARIABLE_PITCH | FF_SWISS, "WenQuanYi Micro Hei"}};
    for (const Jp& j : jp) {
        t.families.push_back({j.name, sj, j.pitch, {{j.file, FW_NORMAL, false, j.inCollection}}});
    }
    for (const Jp& j : jp) {
        t.families.push_back(
            {std::u16string(u"@") + j.name, sj, j.pitch, {{j.file, FW_NORMAL, false, j.inCollection}}});
    }
    t.aliases = {{u"MS Shell Dlg", u"Microsoft Sans Serif"},
                 {u"MS Shell Dlg 2", u"Tahoma"},
                 {u"MS Sans Serif", u"Microsoft Sans Serif"},
                 {u"Helvetica", u"Arial"},
                 {u"Times", u"Times New Roman"},
                 {u"Courier", u"Courier New"},
                 {u"MS Gothic", kGothic},
                 {u"MS PGothic", kPGothic},
                 {u"MS Mincho", kMincho},
                 {u"MS PMincho", kPMincho},
                 {u"@MS Gothic", std::u16string(u"@") + kGothic},
                 {u"@MS PGothic", std::u16string(u"@") + kPGothic},
                 {u"@MS Mincho", std::u16string(u"@") + kMincho},
                 {u"@MS PMincho", std::u16string(u"@") + kPMincho}};
}

FontTable& Table()
{
    static FontTable* t = [] {
        auto* table = new FontTable;
        BuiltIn(*table);
        return table;
    }();
    return *t;
}

FT_Library Library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        const FreeTypeCalls* ft = FreeType();
        if (!ft || ft->Init_FreeType(&l) != 0) {
            l = nullptr;
        }
        return l;
    }();
    return lib;
}

// The path of a font file of the machine named by its file name (a path as it is): the first of
// that name in a walk of the font folders. The walk goes only as far as the names asked for need
// and goes on from there for the next name, so a face found early spares the rest of the folders;
// the first file of a name in the walk's order is the one, as with an index of every folder.
std::string ResolveFile(const std::string& file)
{
    if (!file.empty() && file[0] == '/') {
        return file;
    }
    namespace fs = std::filesystem;
    static constexpr const char* kFolders[] = {"/usr/share/fonts", "/usr/local/share/fonts"};
    static std::mutex lock;
    static auto* found = new std::map<std::string, std::string>;
    static auto* walk = new fs::recursive_directory_iterator;
    static size_t nextFolder = 0;
    const std::lock_guard<std::mutex> hold(lock);
    for (;;) {
        if (auto it = found->find(file); it != found->end()) {
            return it->second;
        }
        std::error_code ec;
        if (*walk == fs::recursive_directory_iterator()) {
            if (nextFolder == std::size(kFolders)) {
                return {};
            }
            *walk = fs::recursive_directory_iterator(kFolders[nextFolder++],
                                                     fs::directory_options::skip_permission_denied, ec);
            if (ec) {
                *walk = {};
            }
            continue;
        }
        if ((*walk)->is_regular_file(ec)) {
            found->emplace((*walk)->path().filename().string(), (*walk)->path().string());
        }
        walk->increment(ec);
        if (ec) {
            *walk = {};  // a folder that cannot be read ends its walk
        }
    }
}

// Opens the face of a file: the first one, or in a collection the one of family `family`.
FT_Face OpenFace(const std::string& path, const std::string& family, long& index)
{
    for (index = 0;; ++index) {
        FT_Face face = nullptr;
        if (FreeType()->New_Face(Library(), path.c_str(), index, &face) != 0) {
            return nullptr;
        }
        if (family.empty() || (face->family_name && family == face->family_name)) {
            return face;
        }
        const long count = face->num_faces;
        FreeType()->Done_Face(face);
        if (index + 1 >= count) {
            return nullptr;
        }
    }
}

const FaceData* LoadFace(const std::string& file, const std::string& inCollection = {}, bool symbol = false)
{
    static std::map<std::string, std::unique_ptr<FaceData>>* cache =
        new std::map<std::string, std::unique_ptr<FaceData>>;
    std::string path = ResolveFile(file);
    if (path.empty() || !Library()) {
        return nullptr;
    }
    const std::string key = (inCollection.empty() ? path : path + '\n' + inCollection) + (symbol ? "\nsymbol" : "");
    auto it = cache->find(key);
    if (it != cache->end()) {
        return it->second ? it->second.get() : nullptr;
    }
    auto fd = std::make_unique<FaceData>();
    fd->path = path;
    fd->face = OpenFace(path, inCollection, fd->index);
    if (!fd->face || !fd->face->units_per_EM || !FT_IS_SCALABLE(fd->face)) {
        if (fd->face) {
            FreeType()->Done_Face(fd->face);
        }
        (*cache)[key] = nullptr;
        return nullptr;
    }
    // A Microsoft symbol cmap makes a symbol face, with its codes at 0xF000 and up. A face taken as
    // a symbol font without one maps the codes of its symbol encoding in its own cmap (Standard
    // Symbols PS maps 0x61 to alpha), so they are looked up as they are.
    if (FreeType()->Select_Charmap(fd->face, FT_ENCODING_MS_SYMBOL) == 0) {
        fd->symbol = true;
        fd->symbolBase = 0xF000;
    } else {
        FreeType()->Select_Charmap(fd->face, FT_ENCODING_UNICODE);
        fd->symbol = symbol;
    }
    const FaceData* out = fd.get();
    (*cache)[key] = std::move(fd);
    return out;
}

const FaceData* LoadStyle(const StyleFile& st) { return LoadFace(st.file, st.inCollection, st.symbol); }

// The face at `index` of a font file found by fontconfig (a path), loaded as LoadFace loads one.
const FaceData* LoadFaceAt(const std::string& path, long index)
{
    static std::map<std::pair<std::string, long>, std::unique_ptr<FaceData>>* cache =
        new std::map<std::pair<std::string, long>, std::unique_ptr<FaceData>>;
    if (!Library()) {
        return nullptr;
    }
    const auto key = std::make_pair(path, index);
    if (auto it = cache->find(key); it != cache->end()) {
        return it->second.get();
    }
    auto fd = std::make_unique<FaceData>();
    fd->path = path;
    fd->index = index;
    if (FreeType()->New_Face(Library(), path.c_str(), index, &fd->face) != 0) {
        fd->face = nullptr;
    }
    // Only faces of Unicode outlines stand in for characters: not symbol faces, not bitmap faces.
    if (!fd->face || !fd->face->units_per_EM || !FT_IS_SCALABLE(fd->face) ||
        FreeType()->Select_Charmap(fd->face, FT_ENCODING_UNICODE) != 0) {
        if (fd->face) {
            FreeType()->Done_Face(fd->face);
        }
        (*cache)[key] = nullptr;
        return nullptr;
    }
    const FaceData* out = fd.get();
    (*cache)[key] = std::move(fd);
    return out;
}

// The glyph of a character in a face. Symbol faces take the codes 0x20..0xFF and U+F020..U+F0FF
// for the same characters (the character bias of symbol fonts).
FT_UInt CharIndex(const FaceData* d, char16_t ch)
{
    if (!d->symbol) {
        return FreeType()->Get_Char_Index(d->face, ch);
    }
    const unsigned code = ch >= 0xF000 && ch <= 0xF0FF ? ch - 0xF000u : ch;
    return code >= 0x20 && code <= 0xFF ? FreeType()->Get_Char_Index(d->face, d->symbolBase + code) : 0;
}

const Family* FindFamily(const std::u16string& name)
{
    for (const Family& f : Table().families) {
        if (SameAsciiNoCase(f.name, name)) {
            return &f;
        }
    }
    return nullptr;
}

// The family for a LOGFONTW: its face, an alias, or the fallback by character set and pitch.
const Family* ChooseFamily(const LOGFONTW& lf)
{
    std::u16string name(lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
    if (const Family* f = FindFamily(name)) {
        return f;
    }
    for (const auto& a : Table().aliases) {
        if (SameAsciiNoCase(a.first, name)) {
            if (const Family* f = FindFamily(a.second)) {
                return f;
            }
        }
    }
    const char16_t* fallback = u"Arial";
    if (lf.lfCharSet == SHIFTJIS_CHARSET) {
        fallback = kPGothic;
    } else if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN) {
        fallback = u"Courier New";
    } else if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) {
        fallback = u"Times New Roman";
    }
    if (const Family* f = FindFamily(fallback)) {
        return f;
    }
    return Table().families.empty() ? nullptr : &Table().families.front();
}

// Faces tried for characters the chosen face lacks (worked out once per generation of the table).
const std::vector<const FaceData*>& LinkedFaces()
{
    static auto* out = new std::vector<const FaceData*>;
    static uint64_t builtFor = UINT64_MAX;
    if (builtFor == Table().generation) {
        return *out;
    }
    builtFor = Table().generation;
    out->clear();
    if (const Family* f = FindFamily(kPGothic)) {
        if (!f->styles.empty()) {
            if (const FaceData* d = LoadStyle(f->styles[0])) {
                out->push_back(d);
            }
        }
    }
    if (const FaceData* d = LoadFace("DejaVuSans.ttf")) {
        out->push_back(d);
    }
    return *out;
}

// The machine's faces in the order fontconfig prefers them for text that names no face (the faces
// of its default families first), each with the characters it has: worked out once, at the first
// character that neither a face nor its linked faces have. Colour faces and faces without
// outlines are left out (they cannot be drawn as outlines, nor printed as such).
struct FallbackCandidate {
    std::string file;
    int index = 0;
    const FcCharSet* chars = nullptr;  // fontconfig's, kept for the process
};

// fontconfig's configuration and the sorted faces, kept for the process (the candidates point into
// them).
FcConfig* g_fallbackConfig = nullptr;
FcFontSet* g_fallbackSet = nullptr;

const std::vector<FallbackCandidate>& FallbackOrder()
{
    static const std::vector<FallbackCandidate>* order = [] {
        auto* out = new std::vector<FallbackCandidate>;
        const FontconfigCalls* fc = Fontconfig();
        FcConfig* config = fc ? fc->InitLoadConfigAndFonts() : nullptr;
        g_fallbackConfig = config;
        if (!config) {
            return out;
        }
        FcPattern* want = fc->PatternCreate();
        if (!want) {
            return out;
        }
        fc->PatternAddBool(want, FC_SCALABLE, FcTrue);
        fc->ConfigSubstitute(config, want, FcMatchPattern);
        fc->DefaultSubstitute(want);
        FcResult result = FcResultMatch;
        FcFontSet* set = fc->FontSort(config, want, FcFalse, nullptr, &result);
        g_fallbackSet = set;
        fc->PatternDestroy(want);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            FcChar8* file = nullptr;
            FcCharSet* chars = nullptr;
            FcBool flag = FcFalse;
            if (fc->PatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file ||
                fc->PatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars ||
                (fc->PatternGetBool(font, FC_COLOR, 0, &flag) == FcResultMatch && flag) ||
                (fc->PatternGetBool(font, FC_OUTLINE, 0, &flag) == FcResultMatch && !flag)) {
                continue;
            }
            int index = 0;
            fc->PatternGetInteger(font, FC_INDEX, 0, &index);
            out->push_back(FallbackCandidate{reinterpret_cast<const char*>(file), index, chars});
        }
        return out;
    }();
    return *order;
}

// The fallback faces loaded so far: a character slot names one by its place here.
std::vector<const FaceData*>& FallbackFaces()
{
    static auto* faces = new std::vector<const FaceData*>;
    return *faces;
}

// Whether a glyph of a face is drawn as an outline.
bool OutlineGlyph(const FaceData* d, FT_UInt gi)
{
    return FreeType()->Load_Glyph(d->face, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0 &&
           d->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

// The face that fontconfig's fallback finds for a character (the first face in its order that has
// an outline for it) as a place in FallbackFaces() and the glyph there; false when no face of the
// machine has it. Answered once per character (the answers kept are bounded).
bool FindFallback(char32_t cp, size_t& place, FT_UInt& index)
{
    struct Answer {
        int place = -1;  // -1: no face has it
        FT_UInt index = 0;
    };
    static auto* answers = new std::map<char32_t, Answer>;
    auto it = answers->find(cp);
    if (it == answers->end()) {
        constexpr size_t kMaxAnswers = 8192;
        if (answers->size() >= kMaxAnswers) {
            answers->clear();
        }
        Answer a;
        const FontconfigCalls* fc = Fontconfig();
        for (const FallbackCandidate& c : FallbackOrder()) {
            if (!fc->CharSetHasChar(c.chars, cp)) {
                continue;
            }
            const FaceData* d = LoadFaceAt(c.file, c.index);
            const FT_UInt gi = d ? FreeType()->Get_Char_Index(d->face, cp) : 0;
            if (gi == 0 || !OutlineGlyph(d, gi)) {
                continue;
            }
            std::vector<const FaceData*>& faces = FallbackFaces();
            auto known = std::find(faces.begin(), faces.end(), d);
            if (known == faces.end()) {
                if (faces.size() >= kMaxFallbackFaces) {
                    continue;
                }
                faces.push_back(d);
                known = faces.end() - 1;
            }
            a.place = static_cast<int>(known - faces.begin());
            a.index = gi;
            break;
        }
        it = answers->emplace(cp, a).first;
    }
    if (it->second.place < 0) {
        return false;
    }
    place = static_cast<size_t>(it->second.place);
    index = it->second.index;
    return true;
}

// Control characters are drawn by no face: none is looked for.
bool ControlCharacter(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// Looks up where the glyph of a character is for fonts of face `d`: the face's own glyph, else the
// first linked face's that has one, else the fallback face's, else the face's glyph 0.
void LookUpSlot(const FaceData* d, char32_t cp, CharSlot& slot)
{
    slot.index = cp <= 0xFFFF ? CharIndex(d, static_cast<char16_t>(cp))
                              : (d->symbol ? 0 : FreeType()->Get_Char_Index(d->face, cp));
    slot.source = kOwnFace;
    if (slot.index != 0) {
        return;
    }
    // The linked faces are loaded only for a character the face lacks.
    const std::vector<const FaceData*>& linked = LinkedFaces();
    for (size_t k = 0; k < linked.size(); ++k) {
        if (const FT_UInt gi = FreeType()->Get_Char_Index(linked[k]->face, cp)) {
            slot.index = gi;
            slot.source = static_cast<uint8_t>(kLinkedFace + k);
            return;
        }
    }
    size_t place = 0;
    FT_UInt gi = 0;
    if (!ControlCharacter(cp) && FindFallback(cp, place, gi)) {
        slot.index = gi;
        slot.source = static_cast<uint8_t>(kFallbackFace + place);
    }
}

// Where the glyph of a character is for fonts of face `d` (LookUpSlot), looked up once per
// character.
const CharSlot& CharSlotOf(const FaceData* d, char16_t ch)
{
    if (!d->chars || d->chars->generation != Table().generation) {
        d->chars = std::make_unique<CharMap>();
        d->chars->generation = Table().generation;
    }
    auto& page = d->chars->pages[ch >> 8];
    if (!page) {
        page = std::make_unique<std::array<CharSlot, 256>>();
    }
    CharSlot& slot = (*page)[ch & 0xFF];
    if (slot.source == kCharUnknown) {
        LookUpSlot(d, ch, slot);
    }
    return slot;
}

// The same for a character beyond the Basic Multilingual Plane (the slots kept are bounded).
const CharSlot& AstralSlotOf(const FaceData* d, char32_t cp)
{
    constexpr size_t kMaxAstral = 4096;
    if (d->astralGeneration != Table().generation || d->astral.size() >= kMaxAstral) {
        d->astral.clear();
        d->astralGeneration = Table().generation;
    }
    auto [it, fresh] = d->astral.try_emplace(cp);
    if (fresh) {
        LookUpSlot(d, cp, it->second);
    }
    return it->second;
}

// The face a slot of face `d` names.
const FaceData* SlotFace(const FaceData* d, const CharSlot& slot)
{
    if (slot.source >= kFallbackFace) {
        return FallbackFaces()[slot.source - kFallbackFace];
    }
    if (slot.source >= kLinkedFace) {
        return LinkedFaces()[slot.source - kLinkedFace];
    }
    return d;
}

// The advance tables of every font realised alike: by face, em, width stretch, length of the
// baseline's unit and whether full-width glyphs turn (what a glyph's advance depends on). Fonts
// keep the tables they use; the registry forgets them all when it grows past kMaxAdvanceTables.
struct AdvanceKey {
    const FaceData* face;
    double em, hscale, alongLen;
    bool vertical;
    bool operator<(const AdvanceKey& o) const
    {
        return std::tie(face, em, hscale, alongLen, vertical) <
               std::tie(o.face, o.em, o.hscale, o.alongLen, o.vertical);
    }
};
constexpr size_t kMaxAdvanceTables = 256;

std::shared_ptr<AdvanceTable> SharedAdvanceTable(const AdvanceKey& key)
{
    static auto* tables = new std::map<AdvanceKey, std::shared_ptr<AdvanceTable>>;
    auto it = tables->find(key);
    if (it != tables->end()) {
        return it->second;
    }
    if (tables->size() >= kMaxAdvanceTables) {
        tables->clear();
    }
    auto table = std::make_shared<AdvanceTable>();
    const size_t glyphs = static_cast<size_t>(std::max<FT_Long>(key.face->face->num_glyphs, 0));
    table->pages.resize((glyphs + 255) / 256);
    (*tables)[key] = table;
    return table;
}

// The cached advance of glyph `index` of face `d` in font `f`; null when it has no place (no cache,
// an index past the face's glyphs).
int32_t* AdvanceSlot(const RealFont& f, const FaceData* d, unsigned index)
{
    if (!f.cache) {
        return nullptr;
    }
    FontCache::Entry* entry = nullptr;
    for (FontCache::Entry& e : f.cache->faces) {
        if (e.face == d || !e.face) {
            entry = &e;
            break;
        }
    }
    if (!entry) {
        return nullptr;
    }
    if (!entry->face) {
        entry->face = d;
        entry->table = SharedAdvanceTable(AdvanceKey{d, f.em, f.hscale, f.alongLen, f.vertical});
    }
    auto& pages = entry->table->pages;
    if (index / 256 >= pages.size()) {
        return nullptr;
    }
    auto& page = pages[index / 256];
    if (!page) {
        page = std::make_unique<std::array<int32_t, 256>>();
        page->fill(kAdvanceUnknown);
    }
    return &(*page)[index % 256];
}

// Fonts are made no larger than this many device pixels to the em, and advances no longer than
// kMaxAdvance pixels, so that every metric fits its integer.
constexpr double kMaxEmDev = 100000;
constexpr double kMaxAdvance = 1000000;

int ClampAdvance(double v) { return static_cast<int>(std::lround(std::clamp(v, -kMaxAdvance, kMaxAdvance))); }

bool WideChar(char16_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

// Whether a glyph of the face draws a full-width character (from the face's cmap, once per face).
bool WideGlyph(const FaceData* d, FT_UInt gi)
{
    if (d->symbol) {
        return false;
    }
    if (d->wide.empty()) {
        d->wide.assign(static_cast<size_t>(std::max<FT_Long>(d->face->num_glyphs, 0)) + 1, false);
        FT_UInt g = 0;
        for (FT_ULong c = FreeType()->Get_First_Char(d->face, &g); g != 0;
             c = FreeType()->Get_Next_Char(d->face, c, &g)) {
            if (c <= 0xFFFF && WideChar(static_cast<char16_t>(c)) && g < d->wide.size()) {
                d->wide[g] = true;
            }
        }
    }
    return gi < d->wide.size() && d->wide[gi];
}

struct Vertical {
    int winAscent, winDescent, lineGap, hheaAscent, hheaDescent;
};

Vertical VerticalMetrics(FT_Face face)
{
    Vertical v{};
    const auto* os2 = static_cast<const TT_OS2*>(FreeType()->Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FreeType()->Get_Sfnt_Table(face, FT_SFNT_HHEA));
    v.hheaAscent = hhea ? hhea->Ascender : face->ascender;
    v.hheaDescent = hhea ? hhea->Descender : face->descender;
    v.lineGap = hhea ? hhea->Line_Gap : 0;
    v.winAscent = os2 && os2->usWinAscent ? os2->usWinAscent : v.hheaAscent;
    v.winDescent = os2 && (os2->usWinAscent || os2->usWinDescent) ? os2->usWinDescent : -v.hheaDescent;
    if (v.winAscent + v.winDescent <= 0) {
        v.winAscent = face->units_per_EM;
        v.winDescent = 0;
    }
    return v;
}

// Finds the face and glyph for a character: the chosen face, then the linked faces.
bool Glyph(const RealFont& f, char16_t ch, const FaceData*& face, FT_UInt& index)
{
    face = f.face;
    if (!face) {
        index = 0;
        return false;
    }
    const CharSlot& slot = CharSlotOf(face, ch);
    index = slot.index;
    face = SlotFace(face, slot);
    return true;
}

// The cached face and glyph of a character in font `f` (looked up the first time), its advance
// still unknown until first asked; null for a font without a cache or face.
FontCache::Char* CachedChar(const RealFont& f, char16_t ch)
{
    if (!f.cache || !f.face) {
        return nullptr;
    }
    auto& page = f.cache->chars[ch >> 8];
    if (!page) {
        page = std::make_unique<std::array<FontCache::Char, 256>>();
    }
    FontCache::Char& c = (*page)[ch & 0xFF];
    if (!c.face) {
        FT_UInt gi = 0;
        Glyph(f, ch, c.face, gi);
        c.index = gi;
    }
    return &c;
}

// The device face the mapper takes for a LOGFONTW: a face of that name (and character set, when
// one is asked for), the style nearest to the weight and slant asked for. A device face wins over
// the machine's face of the same name, unless TrueType is asked for.
const DeviceFace* ChooseDeviceFace(const DcObj& dc, const LOGFONTW& lf)
{
    if (!dc.device || lf.lfOutPrecision == OUT_TT_ONLY_PRECIS) {
        return nullptr;
    }
    std::u16string name(lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
    if (name.empty() || (lf.lfOutPrecision == OUT_TT_PRECIS && FindFamily(name))) {
        return nullptr;
    }
    const bool wantBold = lf.lfWeight >= FW_SEMIBOLD, wantItalic = lf.lfItalic != 0;
    const DeviceFace* best = nullptr;
    int bestScore = -1;
    for (const DeviceFace& d : dc.device->DeviceFaces()) {
        if (!SameAsciiNoCase(d.family, name) || (lf.lfCharSet != DEFAULT_CHARSET && lf.lfCharSet != d.charset)) {
            continue;
        }
        const int score = ((d.weight >= FW_SEMIBOLD) == wantBold ? 2 : 0) + (d.italic == wantItalic ? 1 : 0);
        if (score > bestScore) {
            best = &d;
            bestScore = score;
        }
    }
    return best;
}

// Sizes a device face as the machine's faces are sized (a negative height is the em, a positive
// one the cell) and has the device complete it.
bool RealiseDeviceFace(const DcObj& dc, const DeviceFace& d, double defaultEm, RealFont& f)
{
    const LOGFONTW& lf = f.lf;
    const double upem = std::max(d.unitsPerEm, 1);
    const double cell = d.winAscent + d.winDescent;
    f.deviceFace = d.iFace;
    f.family = d.family;
    f.charset = d.charset;
    f.pitchFamily = d.pitchFamily;
    f.weight = d.weight;
    f.fixedPitch = (d.pitchFamily & 3) == FIXED_PITCH;
    if (lf.lfHeight < 0) {
        f.em = -double(lf.lfHeight);
    } else if (lf.lfHeight > 0) {
        f.em = cell > 0 ? lf.lfHeight * upem / cell : double(lf.lfHeight);
    } else {
        f.em = defaultEm;
    }
    f.em = std::min(f.em, kMaxEmDev / f.upLen);
    f.emDev = f.em * f.upLen;
    if (lf.lfWidth != 0 && d.aveWidth > 0) {
        f.hscale = std::min(std::fabs(double(lf.lfWidth)) / (d.aveWidth / upem * f.em), 1000.0);
    } else if (dc.dpiX != dc.dpiY) {
        const double aspect = double(dc.dpiX) / dc.dpiY;
        f.hscale *= std::hypot(aspect * f.g11, f.g12) / f.alongLen;
    }
    f.ascent = static_cast<int>(std::lround(d.winAscent * f.emDev / upem));
    f.descent = static_cast<int>(std::lround(d.winDescent * f.emDev / upem));
    const double widthScale = f.em * f.hscale * f.alongLen / upem;
    f.avgWidth = static_cast<int>(std::lround(d.aveWidth * widthScale));
    f.maxWidth = static_cast<int>(std::lround(d.maxWidth * widthScale));
    if (!dc.device->RealiseDeviceFont(dc, f) || !f.device) {
        return false;
    }
    f.intLeading = f.ascent + f.descent - static_cast<int>(std::lround(f.emDev));
    return true;
}

}  // namespace

const std::vector<DeviceFace>& DeviceHook::DeviceFaces()
{
    static const std::vector<DeviceFace> kNone;
    return kNone;
}

bool DeviceHook::RealiseDeviceFont(const DcObj&, RealFont&) { return false; }

ULONG DeviceFontMetrics::GlyphOf(char16_t ch) const
{
    if (!glyphs) {
        return ch;
    }
    auto it = glyphs->find(ch);
    return it == glyphs->end() ? defaultGlyph : it->second;
}

int DeviceFontMetrics::AdvanceOf(ULONG hg) const
{
    auto it = advances.find(hg);
    return it == advances.end() ? defaultAdvance : it->second;
}

int RealFont::LookUpAdvance(char16_t ch) const
{
    if (device) {
        return device->AdvanceOf(device->GlyphOf(ch));
    }
    if (box) {
        int narrow = lf.lfWidth ? ClampAdvance(std::fabs(double(lf.lfWidth)) * alongLen)
                                : (static_cast<int>(std::lround(emDev)) + 1) / 2;
        return WideChar(ch) ? (lf.lfWidth ? 2 * narrow : static_cast<int>(std::lround(emDev))) : narrow;
    }
    if (FontCache::Char* c = CachedChar(*this, ch)) {
        if (c->advance == kAdvanceUnknown) {
            c->advance = GlyphAdvance(c->face, c->index);
        }
        return c->advance;
    }
    const FaceData* d;
    FT_UInt gi;
    return Glyph(*this, ch, d, gi) ? GlyphAdvance(d, gi) : 0;
}

void RealFont::Directions(double& dx, double& dy, double& ux, double& uy) const
{
    dx = g11 / alongLen;
    dy = g12 / alongLen;
    ux = g21 / upLen;
    uy = g22 / upLen;
}

bool RealFont::Render(char16_t ch, double ox, double oy, GlyphImage& out) const
{
    if (box || deviceFace || ch == u' ' || ch == 0x3000 || ch < 0x20) {
        return false;
    }
    const FaceData* d;
    FT_UInt gi;
    if (!Glyph(*this, ch, d, gi)) {
        return false;
    }
    return RenderGlyph(d, gi, ox, oy, !antialias, out);
}

bool RealFont::LookUpGlyph(char16_t ch, const FaceData*& face, unsigned& index) const
{
    if (box || deviceFace) {
        return false;
    }
    if (const FontCache::Char* c = CachedChar(*this, ch)) {
        face = c->face;
        index = c->index;
        return true;
    }
    FT_UInt gi = 0;
    if (box || deviceFace || !Glyph(*this, ch, face, gi)) {
        return false;
    }
    index = gi;
    return true;
}

bool RealFont::Rotated(const FaceData* d, unsigned index) const { return vertical && !box && d && WideGlyph(d, index); }

bool RealFont::FindCodePoint(char32_t cp, const FaceData*& glyphFace, unsigned& index) const
{
    if (cp <= 0xFFFF) {
        return FindGlyph(static_cast<char16_t>(cp), glyphFace, index);
    }
    if (box || deviceFace || !face) {
        return false;
    }
    const CharSlot& slot = AstralSlotOf(face, cp);
    index = slot.index;
    glyphFace = SlotFace(face, slot);
    return true;
}

unsigned RealFont::OwnGlyph(char16_t ch) const
{
    if (box || !face) {
        return 0;
    }
    const CharSlot& slot = CharSlotOf(face, ch);
    return slot.source == kOwnFace ? slot.index : 0;
}

int RealFont::LookUpGlyphAdvance(const FaceData* d, unsigned index) const
{
    if (device) {
        return device->AdvanceOf(index);
    }
    if (box || !d) {
        return 0;
    }
    int32_t* slot = AdvanceSlot(*this, d, index);
    if (slot && *slot != kAdvanceUnknown) {
        return *slot;
    }
    FT_Fixed adv = 0;
    int advance = 0;
    if (Rotated(d, index)) {
        advance = ClampAdvance(em * hscale * alongLen);  // a quarter-turned glyph advances one em
    } else if (FreeType()->Get_Advance(d->face, index, FT_LOAD_NO_SCALE, &adv) == 0) {
        advance = ClampAdvance(double(adv) / d->face->units_per_EM * em * hscale * alongLen);
    }
    if (slot) {
        *slot = advance;
    }
    return advance;
}

bool RealFont::RenderGlyph(const FaceData* d, unsigned gi, double ox, double oy, bool mono, GlyphImage& out) const
{
    if (box || !d) {
        return false;
    }
    FT_Face face = d->face;
    if (emDev > 8000 || std::fabs(ox) > 1e9 || std::fabs(oy) > 1e9) {
        return false;  // larger or farther than any page needs: not rendered
    }
    double size = std::max(emDev, 1.0 / 64);
    if (FreeType()->Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(size * 64)), 72, 72) != 0) {
        return false;
    }
    const double shear = simItalic ? 0.2126 : 0.0;
    const double k = emDev / size / upLen;
    double dxx = g11 * hscale * k, dxy = (g11 * hscale * shear + g21) * k;
    double dyx = g12 * hscale * k, dyy = (g12 * hscale * shear + g22) * k;
    FT_Matrix m;
    m.xx = static_cast<FT_Fixed>(std::lround(dxx * 65536));
    m.xy = static_cast<FT_Fixed>(std::lround(dxy * 65536));
    m.yx = static_cast<FT_Fixed>(std::lround(-dyx * 65536));
    m.yy = static_cast<FT_Fixed>(std::lround(-dyy * 65536));
    double fx = std::floor(ox), fy = std::floor(oy);
    FT_Vector delta{static_cast<FT_Pos>(std::lround((ox - fx) * 64)),
                    static_cast<FT_Pos>(std::lround(-(oy - fy) * 64))};
    FT_Error err;
    if (Rotated(d, gi)) {
        // A full-width glyph of a vertical face turns a quarter counter-clockwise within its em
        // box: its top faces the start of the line, its em box spans one em along the baseline
        // and keeps its place across it (descent below the baseline).
        FreeType()->Set_Transform(face, nullptr, nullptr);
        err = FreeType()->Load_Glyph(face, gi, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
        if (err == 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            const Vertical v = VerticalMetrics(face);
            const double descent = size * v.winDescent / (v.winAscent + v.winDescent);
            FT_Outline& o = face->glyph->outline;
            FT_Matrix quarter{0, -0x10000, 0x10000, 0};
            FreeType()->Outline_Transform(&o, &quarter);
            FreeType()->Outline_Translate(&o, std::lround((size - descent) * 64), -std::lround(descent * 64));
            FreeType()->Outline_Transform(&o, &m);
            FreeType()->Outline_Translate(&o, delta.x, delta.y);
        }
    } else {
        FreeType()->Set_Transform(face, &m, &delta);
        err = FreeType()->Load_Glyph(face, gi, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
        FreeType()->Set_Transform(face, nullptr, nullptr);
    }
    if (err != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return false;
    }
    if (simBold) {
        FreeType()->Outline_Embolden(&face->glyph->outline,
                                     static_cast<FT_Pos>(std::lround(std::max(1.0, emDev / 24) * 64)));
    }
    if (FreeType()->Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) {
        return false;
    }
    const FT_Bitmap& bm = face->glyph->bitmap;
    out.left = static_cast<int>(fx) + face->glyph->bitmap_left;
    out.top = static_cast<int>(fy) - face->glyph->bitmap_top;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.coverage.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < out.width; ++x) {
            uint8_t c = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0) : row[x];
            out.coverage[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] = c;
        }
    }
    return out.width > 0 && out.height > 0;
}

void RealiseFont(const DcObj& dc, RealFont& f)
{
    f = RealFont();
    if (dc.s.font) {
        f.lf = dc.s.font->lf;
    }
    const LOGFONTW& lf = f.lf;
    const double angle = lf.lfEscapement / 10.0 * M_PI / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    Xform x = DcTransform(dc.s);
    if (dc.s.graphicsMode == GM_ADVANCED) {
        f.g11 = c * x.m11 - s * x.m21;
        f.g12 = c * x.m12 - s * x.m22;
        f.g21 = -s * x.m11 - c * x.m21;
        f.g22 = -s * x.m12 - c * x.m22;
    } else {
        double sx = std::hypot(x.m11, x.m12), sy = std::hypot(x.m21, x.m22);
        f.g11 = sx * c;
        f.g12 = -sx * s;
        f.g21 = -sy * s;
        f.g22 = -sy * c;
    }
    f.alongLen = std::max(std::hypot(f.g11, f.g12), 1e-9);
    f.upLen = std::max(std::hypot(f.g21, f.g22), 1e-9);
    f.antialias = lf.lfQuality != NONANTIALIASED_QUALITY;
    const double defaultEm = 12.0 * dc.dpiY / 72.0 / f.upLen;

    if (const DeviceFace* d = ChooseDeviceFace(dc, lf)) {
        RealFont dev = f;
        if (RealiseDeviceFace(dc, *d, defaultEm, dev)) {
            f = std::move(dev);
            return;
        }
    }
    const Family* fam = Table().fixedMetrics ? nullptr : ChooseFamily(lf);
    if (fam) {
        const bool wantBold = lf.lfWeight >= FW_SEMIBOLD, wantItalic = lf.lfItalic != 0;
        const StyleFile* best = nullptr;
        int bestScore = -1;
        for (const StyleFile& st : fam->styles) {
            bool bold = st.weight >= FW_SEMIBOLD;
            int score = (bold == wantBold ? 2 : 0) + (st.italic == wantItalic ? 1 : 0);
            if (!wantBold && bold) {
                score -= 4;  // never thin a bold face
            }
            if (!wantItalic && st.italic) {
                score -= 4;
            }
            if (score > bestScore && LoadStyle(st)) {
                best = &st;
                bestScore = score;
            }
        }
        if (best) {
            f.face = LoadStyle(*best);
            f.cache = std::make_shared<FontCache>();
            f.simBold = wantBold && best->weight < FW_SEMIBOLD;
            f.simItalic = wantItalic && !best->italic;
            f.family = fam->name;
            f.charset = fam->charset;
            f.pitchFamily = fam->pitchFamily;
            f.hscale = fam->narrow;
            f.vertical = !fam->name.empty() && fam->name[0] == u'@';
        }
    }
    if (!f.face) {
        f.box = true;
        f.family = std::u16string(lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
        f.charset = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
        f.pitchFamily = FIXED_PITCH | FF_MODERN;
        f.em = std::min(lf.lfHeight ? std::fabs(double(lf.lfHeight)) : std::round(defaultEm), kMaxEmDev / f.upLen);
        f.emDev = std::round(f.em * f.upLen);
        f.ascent = static_cast<int>(std::lround(f.emDev * 0.8));
        f.descent = static_cast<int>(f.emDev) - f.ascent;
        f.avgWidth = f.Advance(u'x');
        f.maxWidth = static_cast<int>(f.emDev);
        f.weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
        f.fixedPitch = true;
        return;
    }
    FT_Face face = f.face->face;
    const double upem = face->units_per_EM;
    Vertical v = VerticalMetrics(face);
    if (lf.lfHeight < 0) {
        f.em = -double(lf.lfHeight);
    } else if (lf.lfHeight > 0) {
        f.em = lf.lfHeight * upem / (v.winAscent + v.winDescent);
    } else {
        f.em = defaultEm;
    }
    f.em = std::min(f.em, kMaxEmDev / f.upLen);
    f.emDev = f.em * f.upLen;
    const auto* os2 = static_cast<const TT_OS2*>(FreeType()->Get_Sfnt_Table(face, FT_SFNT_OS2));
    double avgUnits = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
    if (lf.lfWidth != 0) {
        f.hscale = std::min(std::fabs(double(lf.lfWidth)) / (avgUnits / upem * f.em), 1000.0);
    } else if (dc.dpiX != dc.dpiY) {
        // The em is measured in Y pixels; on a device whose X resolution differs, glyphs keep
        // their shape on paper, so their extent along a horizontal baseline grows by
        // dpiX / dpiY (in general by the stretch of device x along the baseline's direction).
        const double aspect = double(dc.dpiX) / dc.dpiY;
        f.hscale *= std::hypot(aspect * f.g11, f.g12) / f.alongLen;
    }
    f.ascent = static_cast<int>(std::lround(v.winAscent * f.emDev / upem));
    f.descent = static_cast<int>(std::lround(v.winDescent * f.emDev / upem));
    f.intLeading = f.ascent + f.descent - static_cast<int>(std::lround(f.emDev));
    int gap = v.lineGap - ((v.winAscent + v.winDescent) - (v.hheaAscent - v.hheaDescent));
    f.extLeading = std::max(0, static_cast<int>(std::lround(gap * f.emDev / upem)));
    const double widthScale = f.em * f.hscale * f.alongLen / upem;
    f.avgWidth = static_cast<int>(std::lround(avgUnits * widthScale));
    f.maxWidth = static_cast<int>(std::lround((face->bbox.xMax - face->bbox.xMin) * widthScale));
    f.weight = f.simBold ? FW_BOLD : (os2 && os2->usWeightClass ? os2->usWeightClass : FW_NORMAL);
    f.fixedPitch = FT_IS_FIXED_WIDTH(face) != 0;
}

// The selected font of a DC as last realised, with what it was realised from.
struct SelectedFontRec {
    LOGFONTW lf{};
    double m11 = 0, m12 = 0, m21 = 0, m22 = 0;  // the transform's linear part
    int graphicsMode = 0, dpiX = 0, dpiY = 0;
    const DeviceHook* device = nullptr;
    uint64_t deviceGeneration = 0, tableGeneration = 0;
    RealFont font;

    bool RealisedFrom(const DcObj& dc, const LOGFONTW& want, const Xform& x) const
    {
        return x.m11 == m11 && x.m12 == m12 && x.m21 == m21 && x.m22 == m22 && dc.s.graphicsMode == graphicsMode &&
               dc.dpiX == dpiX && dc.dpiY == dpiY && dc.device.get() == device &&
               (!device || device->FontGeneration() == deviceGeneration) && Table().generation == tableGeneration &&
               std::memcmp(&want, &lf, sizeof lf) == 0;
    }
};

std::shared_ptr<const RealFont> SelectedFont(const DcObj& dc)
{
    static const LOGFONTW kNone{};
    const LOGFONTW& want = dc.s.font ? dc.s.font->lf : kNone;
    const Xform x = DcTransform(dc.s);
    const SelectedFontRec* held = dc.selectedFont.get();
    if (!held || !held->RealisedFrom(dc, want, x)) {
        auto rec = std::make_shared<SelectedFontRec>();
        rec->lf = want;
        rec->m11 = x.m11;
        rec->m12 = x.m12;
        rec->m21 = x.m21;
        rec->m22 = x.m22;
        rec->graphicsMode = dc.s.graphicsMode;
        rec->dpiX = dc.dpiX;
        rec->dpiY = dc.dpiY;
        rec->device = dc.device.get();
        rec->deviceGeneration = dc.device ? dc.device->FontGeneration() : 0;
        rec->tableGeneration = Table().generation;
        RealiseFont(dc, rec->font);
        dc.selectedFont = std::move(rec);
    }
    return std::shared_ptr<const RealFont>(dc.selectedFont, &dc.selectedFont->font);
}

void FillTextMetrics(const DcObj& dc, const RealFont& f, TEXTMETRICW& tm)
{
    tm = TEXTMETRICW();
    auto lv = [&](double dev) { return static_cast<LONG>(std::lround(dev / f.upLen)); };
    auto lh = [&](double dev) { return static_cast<LONG>(std::lround(dev / f.alongLen)); };
    tm.tmHeight = lv(f.ascent + f.descent);
    tm.tmAscent = lv(f.ascent);
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    tm.tmInternalLeading = lv(f.intLeading);
    tm.tmExternalLeading = lv(f.extLeading);
    tm.tmAveCharWidth = lh(f.avgWidth);
    tm.tmMaxCharWidth = lh(f.maxWidth);
    tm.tmWeight = f.weight;
    tm.tmDigitizedAspectX = dc.dpiX;
    tm.tmDigitizedAspectY = dc.dpiY;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = f.lf.lfItalic ? 0xFF : 0;
    tm.tmUnderlined = f.lf.lfUnderline ? 0xFF : 0;
    tm.tmStruckOut = f.lf.lfStrikeOut ? 0xFF : 0;
    tm.tmPitchAndFamily = static_cast<BYTE>((f.pitchFamily & 0xF0) | (f.deviceFace ? TMPF_DEVICE : TMPF_TRUETYPE) |
                                            TMPF_VECTOR | (f.fixedPitch ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = f.charset;
}

UINT OutlineMetrics(const DcObj& dc, const RealFont& f, UINT cjCopy, OUTLINETEXTMETRICW* potm)
{
    OUTLINETEXTMETRICW o{};
    FillTextMetrics(dc, f, o.otmTextMetrics);
    std::u16string style =
        f.weight >= FW_SEMIBOLD ? (f.lf.lfItalic ? u"Bold Italic" : u"Bold") : (f.lf.lfItalic ? u"Italic" : u"Regular");
    std::u16string full = style == u"Regular" ? f.family : f.family + u" " + style;
    const double s = f.em / (f.box ? f.em : double(f.face->face->units_per_EM));
    auto lv = [&](double units) { return static_cast<int>(std::lround(units * s)); };
    auto lx = [&](double units) { return static_cast<int>(std::lround(units * s * f.hscale)); };
    if (f.box) {
        int asc = o.otmTextMetrics.tmAscent, desc = o.otmTextMetrics.tmDescent;
        o.otmEMSquare = static_cast<UINT>(std::lround(f.em));
        o.otmAscent = asc;
        o.otmDescent = -desc;
        o.otmrcFontBox = RECT{0, asc, static_cast<LONG>(std::lround(f.em)), -desc};
        o.otmMacAscent = asc;
        o.otmMacDescent = -desc;
        o.otmsCapEmHeight = static_cast<UINT>(asc);
        o.otmsXHeight = static_cast<UINT>(asc);
    } else {
        FT_Face face = f.face->face;
        const auto* os2 = static_cast<const TT_OS2*>(FreeType()->Get_Sfnt_Table(face, FT_SFNT_OS2));
        const auto* hhea = static_cast<const TT_HoriHeader*>(FreeType()->Get_Sfnt_Table(face, FT_SFNT_HHEA));
        const auto* post = static_cast<const TT_Postscript*>(FreeType()->Get_Sfnt_Table(face, FT_SFNT_POST));
        const auto* head = static_cast<const TT_Header*>(FreeType()->Get_Sfnt_Table(face, FT_SFNT_HEAD));
        o.otmEMSquare = face->units_per_EM;
        if (os2) {
            std::memcpy(&o.otmPanoseNumber, os2->panose, sizeof o.otmPanoseNumber);
            o.otmfsSelection = os2->fsSelection;
            o.otmfsType = os2->fsType;
            o.otmAscent = lv(os2->sTypoAscender);
            o.otmDescent = lv(os2->sTypoDescender);
            o.otmLineGap = static_cast<UINT>(std::max(0, lv(os2->sTypoLineGap)));
            o.otmsCapEmHeight = static_cast<UINT>(std::max(0, lv(os2->sCapHeight)));
            o.otmsXHeight = static_cast<UINT>(std::max(0, lv(os2->sxHeight)));
            o.otmptSubscriptSize = POINT{lx(os2->ySubscriptXSize), lv(os2->ySubscriptYSize)};
            o.otmptSubscriptOffset = POINT{lx(os2->ySubscriptXOffset), lv(os2->ySubscriptYOffset)};
            o.otmptSuperscriptSize = POINT{lx(os2->ySuperscriptXSize), lv(os2->ySuperscriptYSize)};
            o.otmptSuperscriptOffset = POINT{lx(os2->ySuperscriptXOffset), lv(os2->ySuperscriptYOffset)};
            o.otmsStrikeoutSize = static_cast<UINT>(std::max(0, lv(os2->yStrikeoutSize)));
            o.otmsStrikeoutPosition = lv(os2->yStrikeoutPosition);
        }
        if (hhea) {
            o.otmsCharSlopeRise = hhea->caret_Slope_Rise;
            o.otmsCharSlopeRun = hhea->caret_Slope_Run;
            o.otmMacAscent = lv(hhea->Ascender);
            o.otmMacDescent = lv(hhea->Descender);
            o.otmMacLineGap = static_cast<UINT>(std::max(0, lv(hhea->Line_Gap)));
        }
        if (post) {
            o.otmItalicAngle = static_cast<int>(std::lround(post->italicAngle / 65536.0 * 10));
            o.otmsUnderscoreSize = lv(post->underlineThickness);
            o.otmsUnderscorePosition = lv(post->underlinePosition);
        }
        if (head) {
            o.otmusMinimumPPEM = head->Lowest_Rec_PPEM;
        }
        o.otmrcFontBox = RECT{lx(face->bbox.xMin), lv(face->bbox.yMax), lx(face->bbox.xMax), lv(face->bbox.yMin)};
    }
    // The four names follow the structure; the name fields hold their offsets.
    std::u16string names[4] = {f.family, f.family, style, full};
    std::vector<uint8_t> buf(sizeof o);
    PSTR* fields[4] = {&o.otmpFamilyName, &o.otmpFaceName, &o.otmpStyleName, &o.otmpFullName};
    for (int i = 0; i < 4; ++i) {
        *fields[i] = reinterpret_cast<PSTR>(static_cast<uintptr_t>(buf.size()));
        const auto* bytes = reinterpret_cast<const uint8_t*>(names[i].c_str());
        buf.insert(buf.end(), bytes, bytes + (names[i].size() + 1) * sizeof(char16_t));
    }
    o.otmSize = static_cast<UINT>(buf.size());
    std::memcpy(buf.data(), &o, sizeof o);
    if (potm) {
        std::memcpy(potm, buf.data(), std::min<size_t>(cjCopy, buf.size()));
    }
    return static_cast<UINT>(buf.size());
}

namespace {

// An enumerated style of a family: the font realised at a cell height of 16 pixels on a DC of
// `dc`'s resolution (and on its device when `onDevice`), with the names, metrics and flags every
// entry carries.
EnumEntry StyleEntry(const DcObj& dc, bool onDevice, const std::u16string& family, int weight, bool italic,
                     BYTE charset, BYTE pitchFamily, BYTE outPrecision, RealFont& rf)
{
    DcObj probe;
    probe.dpiX = dc.dpiX;
    probe.dpiY = dc.dpiY;
    if (onDevice) {
        probe.device = dc.device;
    }
    auto fo = std::make_shared<FontObj>();
    fo->lf.lfHeight = 16;
    fo->lf.lfWeight = weight;
    fo->lf.lfItalic = italic;
    fo->lf.lfCharSet = charset;
    fo->lf.lfOutPrecision = outPrecision;
    std::copy_n(family.c_str(), std::min<size_t>(family.size(), LF_FACESIZE - 1), fo->lf.lfFaceName);
    probe.s.font = fo;
    RealiseFont(probe, rf);
    EnumEntry e;
    LOGFONTW& lf = e.elf.elfLogFont;
    lf = fo->lf;
    TEXTMETRICW tm;
    FillTextMetrics(probe, rf, tm);
    lf.lfHeight = tm.tmHeight;
    lf.lfWidth = tm.tmAveCharWidth;
    lf.lfPitchAndFamily =
        static_cast<BYTE>((pitchFamily & 0xF0) | ((pitchFamily & 3) == FIXED_PITCH ? FIXED_PITCH : VARIABLE_PITCH));
    const std::u16string style =
        weight >= FW_SEMIBOLD ? (italic ? u"Bold Italic" : u"Bold") : (italic ? u"Italic" : u"Regular");
    const std::u16string full = style == u"Regular" ? family : family + u" " + style;
    std::copy_n(full.c_str(), std::min<size_t>(full.size(), LF_FULLFACESIZE - 1), e.elf.elfFullName);
    std::copy_n(style.c_str(), std::min<size_t>(style.size(), LF_FACESIZE - 1), e.elf.elfStyle);
    const std::u16string script = charset == SHIFTJIS_CHARSET ? u"Japanese"
                                  : charset == SYMBOL_CHARSET ? u"Symbol"
                                                              : u"Western";
    std::copy_n(script.c_str(), script.size(), e.elf.elfScript);
    std::memcpy(&e.ntm.ntmTm, &tm, sizeof tm);
    e.ntm.ntmTm.ntmFlags = (weight >= FW_SEMIBOLD ? NTM_BOLD : 0) | (italic ? NTM_ITALIC : 0);
    if (!e.ntm.ntmTm.ntmFlags) {
        e.ntm.ntmTm.ntmFlags = NTM_REGULAR;
    }
    return e;
}

// The device's own faces (DEVICE_FONTTYPE), each realised on the DC's device.
void EnumerateDeviceFonts(const DcObj& dc, const std::u16string& face, BYTE charset, bool allStyles,
                          std::vector<EnumEntry>& out)
{
    if (!dc.device) {
        return;
    }
    std::vector<std::u16string> seen;
    for (const DeviceFace& d : dc.device->DeviceFaces()) {
        if ((!face.empty() && !SameAsciiNoCase(d.family, face)) ||
            (charset != DEFAULT_CHARSET && charset != d.charset) ||
            (!allStyles && std::find(seen.begin(), seen.end(), d.family) != seen.end())) {
            continue;
        }
        RealFont rf;
        EnumEntry e =
            StyleEntry(dc, true, d.family, d.weight, d.italic, d.charset, d.pitchFamily, OUT_DEVICE_PRECIS, rf);
        if (rf.deviceFace != d.iFace) {
            continue;  // the device could not realise it
        }
        seen.push_back(d.family);
        e.type = DEVICE_FONTTYPE;
        e.ntm.ntmTm.ntmSizeEM = static_cast<UINT>(std::max(d.unitsPerEm, 0));
        e.ntm.ntmTm.ntmCellHeight = static_cast<UINT>(std::max(d.winAscent + d.winDescent, 0));
        e.ntm.ntmTm.ntmAvgWidth = static_cast<UINT>(std::max(d.aveWidth, 0));
        out.push_back(e);
    }
}

}  // namespace

std::vector<EnumEntry> EnumerateFonts(const DcObj& dc, const std::u16string& face, BYTE charset, bool allStyles)
{
    std::vector<EnumEntry> out;
    EnumerateDeviceFonts(dc, face, charset, allStyles, out);
    if (Table().fixedMetrics) {
        return out;
    }
    for (const Family& fam : Table().families) {
        if (!face.empty() && !SameAsciiNoCase(fam.name, face)) {
            continue;
        }
        std::vector<BYTE> sets = fam.charset == SHIFTJIS_CHARSET ? std::vector<BYTE>{SHIFTJIS_CHARSET, ANSI_CHARSET}
                                                                 : std::vector<BYTE>{fam.charset};
        for (BYTE cs : sets) {
            if (charset != DEFAULT_CHARSET && charset != cs) {
                continue;
            }
            for (const StyleFile& st : fam.styles) {
                if (!LoadStyle(st)) {
                    continue;
                }
                RealFont rf;
                EnumEntry e = StyleEntry(dc, false, fam.name, st.weight, st.italic, cs, fam.pitchFamily, 0, rf);
                LOGFONTW& lf = e.elf.elfLogFont;
                lf.lfOutPrecision = OUT_STROKE_PRECIS;
                lf.lfClipPrecision = CLIP_STROKE_PRECIS;
                lf.lfQuality = DRAFT_QUALITY;
                FT_Face ft = rf.face ? rf.face->face : nullptr;
                e.ntm.ntmTm.ntmSizeEM = ft ? ft->units_per_EM : 0;
                e.ntm.ntmTm.ntmCellHeight =
                    ft ? static_cast<UINT>(VerticalMetrics(ft).winAscent + VerticalMetrics(ft).winDescent) : 0;
                const auto* os2 =
                    ft ? static_cast<const TT_OS2*>(FreeType()->Get_Sfnt_Table(ft, FT_SFNT_OS2)) : nullptr;
                e.ntm.ntmTm.ntmAvgWidth = os2 ? static_cast<UINT>(std::max<FT_Short>(os2->xAvgCharWidth, 0)) : 0;
                e.ntm.ntmFontSig.fsCsb[0] = cs == SHIFTJIS_CHARSET ? (1u << 17) | 1u
                                            : cs == SYMBOL_CHARSET ? 1u << 31
                                                                   : 1u;
                out.push_back(e);
                if (!allStyles) {
                    break;
                }
            }
        }
    }
    return out;
}

void ResetFontSettings()
{
    ZGDI_LOCK;
    BuiltIn(Table());
    Table().fixedMetrics = false;
    ++Table().generation;
}

std::string FontFileOf(const RealFont& f) { return f.box || !f.face ? std::string() : f.face->path; }

const std::string& FacePath(const FaceData* face) { return face->path; }

long FaceIndex(const FaceData* face) { return face->index; }

FT_FaceRec_* FaceHandle(const FaceData* face) { return face->face; }

void FaceFamily(const FaceData* face, std::u16string& family, BYTE& charset, BYTE& pitchFamily)
{
    ZGDI_LOCK;
    for (const Family& f : Table().families) {
        for (const StyleFile& st : f.styles) {
            if (LoadStyle(st) == face) {
                family = f.name;
                charset = f.charset;
                pitchFamily = f.pitchFamily;
                return;
            }
        }
    }
    const char* name = face->face->family_name ? face->face->family_name : "";
    family = zplat::Utf8ToUtf16(name);
    charset = ANSI_CHARSET;
    const bool fixed = FT_IS_FIXED_WIDTH(face->face);
    pitchFamily = static_cast<BYTE>(fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS);
}

}  // namespace zplat::gdi

using namespace zplat::gdi;

WINBASEAPI void ZPlat_GdiSetFixedMetrics(BOOL on)
{
    ZGDI_LOCK;
    Table().fixedMetrics = on != FALSE;
    ++Table().generation;
}

WINBASEAPI BOOL ZPlat_GdiGetFixedMetrics()
{
    ZGDI_LOCK;
    return Table().fixedMetrics;
}

WINBASEAPI void ZPlat_GdiClearFonts()
{
    ZGDI_LOCK;
    Table().families.clear();
    Table().aliases.clear();
    ++Table().generation;
}

WINBASEAPI BOOL ZPlat_GdiAddFont(LPCWSTR face, const char* posixFile, LONG weight, BOOL italic, BYTE charset)
{
    ZGDI_LOCK;
    if (!face || !*face || !posixFile || posixFile[0] != '/' || !LoadFace(posixFile)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string name(face);
    if (name.size() >= LF_FACESIZE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ++Table().generation;
    for (Family& f : Table().families) {
        if (zplat::SameAsciiNoCase(f.name, name)) {
            f.styles.push_back({posixFile, weight, italic != FALSE});
            return TRUE;
        }
    }
    BYTE pitch = VARIABLE_PITCH | FF_DONTCARE;
    Table().families.push_back({name, charset, pitch, {{posixFile, weight, italic != FALSE}}});
    return TRUE;
}

WINBASEAPI void ZPlat_GdiResetFonts()
{
    ZGDI_LOCK;
    BuiltIn(Table());
    ++Table().generation;
}

WINBASEAPI int ZPlat_GdiGetFontFile(HDC hdc, char* out, int outSize)
{
    return WithDc(hdc, 0, [&](DcObj& dc) {
        RealFont f;
        RealiseFont(dc, f);
        std::string path = FontFileOf(f);
        if (!out || outSize <= static_cast<int>(path.size())) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(out, path.c_str(), path.size() + 1);
        return static_cast<int>(path.size());
    });
}
