#include "tests/printing/LayoutFixtures.h"

#include <QBuffer>
#include <QImage>
#include <cstdint>

#include "core/ProgramHome.h"

namespace fixtures {

namespace {

void PutLe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string ImageBytes(int width, int height, QColor colour, const char* format, QImage::Format imageFormat) {
    QImage image(width, height, imageFormat);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

}  // namespace

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

std::string ObjectLine(const std::vector<std::string>& items) {
    std::string line;
    for (const std::string& item : items) line += item + '\t';
    return line;
}

std::string ContainerBytes(std::string_view text, const std::vector<std::string>& files,
                           const ContainerDamage& damage) {
    std::vector<std::size_t> sizes{text.size()};
    std::size_t total = text.size();
    for (const std::string& file : files) {
        sizes.push_back(file.size());
        total += file.size();
    }
    std::string header;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int item = static_cast<int>(i);
        if (item == damage.nonDigitItem) {
            header += "1x";
        } else if (item == damage.pastEndItem) {
            header += std::to_string(sizes[i] + total + 1);
        } else {
            header += std::to_string(sizes[i]);
        }
        if (!(damage.noFinalTab && i + 1 == sizes.size())) header += '\t';
    }
    std::string bytes = header;
    if (!damage.noMarker) bytes += '\xFE';
    bytes += text;
    for (const std::string& file : files) bytes += file;
    return bytes;
}

std::string PngBytes(int width, int height, QColor colour) {
    return ImageBytes(width, height, colour, "PNG", QImage::Format_ARGB32);
}

std::string JpegBytes(int width, int height, QColor colour) {
    return ImageBytes(width, height, colour, "JPEG", QImage::Format_RGB32);
}

std::string BmpBytes(int width, int height, QColor colour) {
    return ImageBytes(width, height, colour, "BMP", QImage::Format_RGB32);
}

std::string WmfBytes() {
    // Placeable header: key, handle, bounding box (0, 0, 100, 100), 1440 units per inch,
    // reserved, checksum (XOR of the ten words before it).
    std::string placeable;
    PutLe(placeable, 0x9AC6CDD7u, 4);
    PutLe(placeable, 0, 2);
    PutLe(placeable, 0, 2);
    PutLe(placeable, 0, 2);
    PutLe(placeable, 100, 2);
    PutLe(placeable, 100, 2);
    PutLe(placeable, 1440, 2);
    PutLe(placeable, 0, 4);
    std::uint16_t checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(placeable[i]) |
                                               (static_cast<unsigned char>(placeable[i + 1]) << 8));
    PutLe(placeable, checksum, 2);
    // Standard header (9 words) and the end record (3 words): 12 words in all.
    std::string wmf = placeable;
    PutLe(wmf, 1, 2);       // memory metafile
    PutLe(wmf, 9, 2);       // header size in words
    PutLe(wmf, 0x0300, 2);  // version
    PutLe(wmf, 12, 4);      // file size in words
    PutLe(wmf, 0, 2);       // objects
    PutLe(wmf, 3, 4);       // largest record in words
    PutLe(wmf, 0, 2);       // unused
    PutLe(wmf, 3, 4);       // end record: size in words
    PutLe(wmf, 0, 2);       // function 0
    return wmf;
}

std::string EmfBytes() {
    std::string emf;
    PutLe(emf, 1, 4);                                             // EMR_HEADER
    PutLe(emf, 88, 4);                                            // record size
    for (int i = 0; i < 4; ++i) PutLe(emf, i < 2 ? 0 : 99, 4);    // bounds, device units
    for (int i = 0; i < 4; ++i) PutLe(emf, i < 2 ? 0 : 2540, 4);  // frame, 0.01 mm
    PutLe(emf, 0x464D4520u, 4);                                   // " EMF"
    PutLe(emf, 0x10000, 4);                                       // version
    PutLe(emf, 108, 4);                                           // file size
    PutLe(emf, 2, 4);                                             // records
    PutLe(emf, 1, 2);                                             // handles
    PutLe(emf, 0, 2);                                             // reserved
    PutLe(emf, 0, 4);                                             // description length
    PutLe(emf, 0, 4);                                             // description offset
    PutLe(emf, 0, 4);                                             // palette entries
    PutLe(emf, 1024, 4);                                          // reference device, pixels
    PutLe(emf, 768, 4);
    PutLe(emf, 320, 4);  // reference device, mm
    PutLe(emf, 240, 4);
    PutLe(emf, 14, 4);  // EMR_EOF
    PutLe(emf, 20, 4);
    PutLe(emf, 0, 4);
    PutLe(emf, 16, 4);
    PutLe(emf, 20, 4);
    return emf;
}

FormStreamWriter::FormStreamWriter() : m_bytes("TPF0") {}

void FormStreamWriter::Name(std::string_view name) {
    m_bytes += static_cast<char>(name.size());
    m_bytes += name;
}

FormStreamWriter& FormStreamWriter::Object(std::string_view className, std::string_view objectName) {
    Name(className);
    Name(objectName);
    return *this;
}

FormStreamWriter& FormStreamWriter::Int(std::string_view name, long long value) {
    Name(name);
    if (value >= -128 && value <= 127) {
        m_bytes += '\x02';
        PutLe(m_bytes, static_cast<std::uint64_t>(value), 1);
    } else if (value >= -32768 && value <= 32767) {
        m_bytes += '\x03';
        PutLe(m_bytes, static_cast<std::uint64_t>(value), 2);
    } else {
        m_bytes += '\x04';
        PutLe(m_bytes, static_cast<std::uint64_t>(value), 4);
    }
    return *this;
}

FormStreamWriter& FormStreamWriter::String(std::string_view name, std::string_view value) {
    Name(name);
    m_bytes += '\x06';
    Name(value);
    return *this;
}

FormStreamWriter& FormStreamWriter::Ident(std::string_view name, std::string_view value) {
    Name(name);
    m_bytes += '\x07';
    Name(value);
    return *this;
}

FormStreamWriter& FormStreamWriter::Set(std::string_view name, const std::vector<std::string>& elements) {
    Name(name);
    m_bytes += '\x0B';
    for (const std::string& element : elements) Name(element);
    m_bytes += '\0';
    return *this;
}

FormStreamWriter& FormStreamWriter::Binary(std::string_view name, std::string_view bytes) {
    Name(name);
    m_bytes += '\x0A';
    PutLe(m_bytes, bytes.size(), 4);
    m_bytes += bytes;
    return *this;
}

FormStreamWriter& FormStreamWriter::End() {
    m_bytes += '\0';
    return *this;
}

ProgramHomeScope::ProgramHomeScope(const std::string& sub) : m_home(m_dir.path() + sub) {
    testsupport::WriteFileBytes(m_home + ".keep", "");
    core::SetProgramFolder(m_home);
}

ProgramHomeScope::~ProgramHomeScope() { core::SetProgramFolder(testsupport::TestProgramHome()); }

std::string ProgramHomeScope::Write(const std::string& relative, const std::string& bytes) const {
    testsupport::WriteFileBytes(m_home + relative, bytes);
    return m_home + relative;
}

class BoxRecorder::Sink : public core::MessageSink {
public:
    int ShowBox(std::string_view text, std::string_view, int flags, bool) override {
        texts.emplace_back(text);
        flagList.push_back(flags);
        return core::IDOK;
    }
    std::vector<std::string> texts;
    std::vector<int> flagList;
};

BoxRecorder::BoxRecorder() : m_sink(std::make_shared<Sink>()) { m_previous = core::SetMessageSink(m_sink); }

BoxRecorder::~BoxRecorder() { core::SetMessageSink(m_previous); }

const std::vector<std::string>& BoxRecorder::texts() const { return m_sink->texts; }

const std::vector<int>& BoxRecorder::flags() const { return m_sink->flagList; }

}  // namespace fixtures
