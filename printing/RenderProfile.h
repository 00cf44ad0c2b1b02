// Which renderer a print engine is. The program's engine and the signature pad's reduced layout
// renderer read the same layouts but differ in a few rules; each such rule is decided in one
// place of the engine (search for RenderProfile): which picture kinds are read, the picture-
// failure messages, "afs" and "lsp", the vertical pre-wrap, the "+=" form of "function_mod10(",
// placeholders in field values, "dbl" value lists, "crd" lines, magnetic-track texts, the targets
// that hide "prn0" objects, and the folders pictures are searched under. The program's rules are
// the whole engine; the pad's differ so far in the barcode kinds it knows and in the outline of
// its bitmap renderings.
#pragma once

namespace printing {

enum class RenderProfile { Program, Library };

}  // namespace printing
