// Builds layout files in code: card layout containers with embedded pictures (and the damaged
// forms a reader must reject), picture bytes of every embedded kind, and old form streams.
// All texts are Windows-1252 bytes.
#pragma once

#include <QColor>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/MessageSink.h"
#include "tests/support/TestSupport.h"

namespace fixtures {

/// Lines joined with CR LF, no final line break.
std::string JoinLines(const std::vector<std::string>& lines);
/// One layout object line from its items: each item followed by TAB.
std::string ObjectLine(const std::vector<std::string>& items);

/// Ways to damage a container.
struct ContainerDamage {
    int nonDigitItem = -1;    // this size item becomes "1x"
    int pastEndItem = -1;     // this size item claims more bytes than the file has
    bool noMarker = false;    // no 0xFE after the header
    bool noFinalTab = false;  // the header's last TAB left out (valid)
};

/// Header of sizes (text, then one per file; an empty file gives a 0 entry), 0xFE, the text,
/// the files back to back.
std::string ContainerBytes(std::string_view text, const std::vector<std::string>& files,
                           const ContainerDamage& damage = {});

/// Picture files made with QImage, width x height of one colour.
std::string PngBytes(int width, int height, QColor colour);
std::string JpegBytes(int width, int height, QColor colour);
std::string BmpBytes(int width, int height, QColor colour);
/// The smallest valid placeable WMF and EMF (a header and an end record), written byte by byte.
std::string WmfBytes();
std::string EmfBytes();

/// An old form stream: "TPF0", then components as class and object names (length-prefixed),
/// properties as name + type byte + value, a 0 ending each property list and each child list.
class FormStreamWriter {
public:
    FormStreamWriter();
    FormStreamWriter& Object(std::string_view className, std::string_view objectName);
    /// The smallest of types 2, 3, 4 that holds the value, as the form writer chooses.
    FormStreamWriter& Int(std::string_view name, long long value);
    /// A string value of type 6; Ident writes type 7 (identifiers, enumerations, references).
    FormStreamWriter& String(std::string_view name, std::string_view value);
    FormStreamWriter& Ident(std::string_view name, std::string_view value);
    /// A set (type 11): each element as a length-prefixed name, then an empty name.
    FormStreamWriter& Set(std::string_view name, const std::vector<std::string>& elements);
    /// A binary value (type 10): a 32-bit length and the bytes.
    FormStreamWriter& Binary(std::string_view name, std::string_view bytes);
    /// A 0 byte: ends a property list or a child list.
    FormStreamWriter& End();
    const std::string& bytes() const { return m_bytes; }

private:
    void Name(std::string_view name);
    std::string m_bytes;
};

/// Points the program home at a fresh temporary folder while it lives (single-threaded tests).
class ProgramHomeScope {
public:
    /// sub: folders below the temporary folder that become the home ("P/Q/R/"), or "".
    explicit ProgramHomeScope(const std::string& sub = "");
    ~ProgramHomeScope();
    /// The home, ending in "/" (UTF-8 and Windows-1252 agree: the names are ASCII).
    const std::string& home() const { return m_home; }
    const std::string& root() const { return m_dir.path(); }
    /// Writes a file below the home; returns its full path.
    std::string Write(const std::string& relative, const std::string& bytes) const;

private:
    testsupport::TempDir m_dir;
    std::string m_home;
};

/// Records every box shown through core's message sink while it lives.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    const std::vector<std::string>& texts() const;
    const std::vector<int>& flags() const;

private:
    class Sink;
    std::shared_ptr<Sink> m_sink;
    std::shared_ptr<core::MessageSink> m_previous;
};

}  // namespace fixtures
