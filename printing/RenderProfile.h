// Which renderer a print engine is. The program's engine and the signature pad's reduced layout
// renderer read the same layouts but differ in a few rules; each such rule is decided in one
// place of the engine (search for RenderProfile): the picture-failure messages, "afs" and "lsp",
// the vertical pre-wrap, the "+=" form of "function_mod10(", placeholders in field values, "dbl"
// value lists, "crd" lines, magnetic-track texts, the targets that hide "prn0" objects, and the
// folders pictures are searched under. Both read every picture kind the layout editor places. The
// pad's renderer (Library) knows only the classic barcode kinds, skips a picture that does not
// load silently, ignores "afs" and "lsp" and the pre-wrap, has no "+=" form, fills no
// placeholders and reads "dbl" as a field name alone, reads dates only in the ISO lengths, marks
// "crd" slots in previews, writes the magnetic-track texts, draws aliased text on the pad, reads
// what lies beneath pictures from the shadow, frames its bitmaps at the card extent and steps
// its caller's progress window once per line.
#pragma once

namespace printing {

enum class RenderProfile { Program, Library };

}  // namespace printing
