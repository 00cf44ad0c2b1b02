#include "printing/pictures/PictureKinds.h"

#include <QFile>
#include <QString>

#include "core/Paths.h"

namespace printing {

namespace {

struct Magic {
    const char* kind;
    std::string_view bytes;
    bool inFiles;
};

using namespace std::string_view_literals;

// Tried in this order; the first match wins.
constexpr Magic kMagics[] = {
    {"bmp", "BM"sv, true},
    {"jpg", "\xFF\xD8\xFF\xE0"sv, true},
    {"wmf", "\xD7\xCD\xC6\x9A\x00\x00"sv, false},
    {"emf", "\x01\x00\x00\x00\x58\x00\x00\x00"sv, false},
    {"pdf", "%PDF-1"sv, true},
    {"tif", "II*\x00"sv, true},
    {"tif", "MM\x00*"sv, true},
};

std::string Sniff(QIODevice& device, bool file) {
    for (const Magic& magic : kMagics) {
        if (file && !magic.inFiles) continue;
        if (!device.seek(0)) continue;
        const QByteArray head = device.read(static_cast<qint64>(magic.bytes.size()));
        if (head.size() == static_cast<qsizetype>(magic.bytes.size()) &&
            std::string_view(head.constData(), static_cast<std::size_t>(head.size())) == magic.bytes)
            return magic.kind;
    }
    return {};
}

}  // namespace

std::string SniffImageFileKind(std::string_view fileName) {
    QFile file(QString::fromStdString(core::DiskPath(fileName)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return Sniff(file, true);
}

std::string SniffImageStreamKind(QIODevice& stream) {
    const std::string kind = Sniff(stream, false);
    stream.seek(0);
    return kind;
}

}  // namespace printing
