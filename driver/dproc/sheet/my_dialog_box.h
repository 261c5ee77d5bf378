// Modal dialogs from the dialog-template library: MyDialogBox (exported, exports.h) and the
// template copy that replaces a template's font with the system's default GUI font on the older
// platforms, where the template's own face may be missing.
//
// The template is parsed defensively: a template cut short, a menu, class or title field that runs
// past its end, or a font block that does not fit, is refused; MyDialogBox then opens nothing and
// answers IDCANCEL, so a caller (who takes only 1 as a change) sees nothing changed.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

// The bytes a caller must give LoadDlgTemplate for template `id` of `instance`: at least twice the
// resource size, and always enough for the rewritten copy (computed, not guessed). 0 when the
// template is absent or cannot be loaded. With a buffer of that size or larger the font-rewritten
// copy is written into it (the rest of the buffer zeroed); with a smaller buffer nothing is written.
// A template that cannot be rewritten (cut short, bad fields) gives 0 and writes nothing.
UINT LoadDlgTemplate(HINSTANCE instance, UINT id, void* buffer, UINT bufferSize);

// The resource bytes copied into `buffer` (of `bufferSize` bytes) with the font rewritten
// (FixDlgTemplateExFont for DLGTEMPLATEEX, whose second word is 0xFFFF, else FixDlgTemplateFont):
// the bytes written; 0 when the template is malformed or the buffer too small.
size_t CopyDlgTemplate(const void* resource, size_t resourceSize, void* buffer, size_t bufferSize);

// The font of a plain DLGTEMPLATE (18-byte header) or of a DLGTEMPLATEEX (26-byte header) in
// `source` (`sourceSize` bytes) replaced by the default GUI font's face and point size (and, for the
// extended form, its weight, italic flag and character set), written to `buffer`: the dialog items
// move to the next 4-byte boundary after the new face. A template without DS_SETFONT is copied
// unchanged (DS_FIXEDSYS alone carries no font block). The bytes written; 0 when malformed or when
// `bufferSize` is too small.
size_t FixDlgTemplateFont(void* buffer, size_t bufferSize, const void* source, size_t sourceSize);
size_t FixDlgTemplateExFont(void* buffer, size_t bufferSize, const void* source, size_t sourceSize);

// What the rewrite puts in: the default GUI font's face (at most 31 characters) and its point size
// (its height on a "DISPLAY" DC in MM_TWIPS, / 20), weight, italic flag and character set.
struct DLGFONTINFO {
    WCHAR szFace[32];
    WORD wPointSize;
    WORD wWeight;
    BYTE bItalic;
    BYTE bCharSet;
};
BOOL GetDlgFontInfo(DLGFONTINFO* out);

// Opening a dialog from a template so that the window carries the template id as its identifier
// (GWLP_ID), as a page carries its page id: the constraint engine finds a dialog's feature rows by
// it. While the scope lives, Proc() is the procedure to hand the platform: on the dialog's first
// message it gives the window the template id (when it has no id yet), puts `proc` in its own place
// and passes the message on, so the dialog's own WM_INITDIALOG already sees the id. Scopes nest (a
// dialog may open another while it initialises).
class TemplateIdScope {
public:
    TemplateIdScope(UINT templateId, DLGPROC proc);
    ~TemplateIdScope();
    TemplateIdScope(const TemplateIdScope&) = delete;
    TemplateIdScope& operator=(const TemplateIdScope&) = delete;
    DLGPROC Proc() const;

private:
    size_t depth_;
    DLGPROC proc_;
};
