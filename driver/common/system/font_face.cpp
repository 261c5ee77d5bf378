#include "common/system/font_face.h"

#include <initializer_list>

#include "common/system/field_text.h"

namespace {

struct FaceSearch {
    WCHAR face[LF_FACESIZE];
    BYTE italic;
    bool anyStyle;
    bool found;
    LOGFONTW font;
};

int CALLBACK FindFontFaceProc(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM param)
{
    auto* s = reinterpret_cast<FaceSearch*>(param);
    if (!(type & TRUETYPE_FONTTYPE) || lstrcmpW(lf->lfFaceName, s->face) != 0) {
        return 1;
    }
    if (!s->anyStyle && (lf->lfItalic != 0) != (s->italic != 0)) {
        return 1;
    }
    s->font = *lf;
    s->found = true;
    return 0;
}

}  // namespace

BOOL FindFontByFace(HDC dc, LPARAM, LPCWSTR face, BYTE italic, LOGFONTW* out)
{
    if (!dc || !face || !out) {
        return FALSE;
    }
    FaceSearch s{};
    CopyWideCut(s.face, LF_FACESIZE, face);
    s.italic = italic;
    LOGFONTW want{};
    want.lfCharSet = DEFAULT_CHARSET;
    CopyWideCut(want.lfFaceName, LF_FACESIZE, s.face);
    for (bool anyStyle : {false, true}) {
        s.anyStyle = anyStyle;
        EnumFontFamiliesExW(dc, &want, FindFontFaceProc, reinterpret_cast<LPARAM>(&s), 0);
        if (s.found) {
            *out = s.font;
            out->lfItalic = italic;
            out->lfWidth = 0;
            out->lfWeight = 0;
            return TRUE;
        }
    }
    return FALSE;
}
