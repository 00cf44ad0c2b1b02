#include "themes/StringListFile.h"

#include <QFile>
#include <QFileInfo>

#include "core/Paths.h"
#include "core/SafeFile.h"
#include "core/TextUtils.h"

namespace themes {

namespace {

QString DiskName(std::string_view fileName) { return QString::fromStdString(core::DiskPath(fileName)); }

}  // namespace

std::string TrimBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return std::string(text.substr(begin, end - begin));
}

StringList SplitLines(std::string_view text) { return core::SplitLines(text); }

std::string JoinLines(const StringList& list) {
    std::string text;
    for (const auto& line : list) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool FileExists(std::string_view fileName) {
    if (fileName.empty()) return false;
    const QFileInfo info(DiskName(fileName));
    return info.exists() && info.isFile();
}

bool ReadWholeFile(std::string_view fileName, std::string& bytes) {
    if (!FileExists(fileName)) return false;
    QFile file(DiskName(fileName));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
    return true;
}

bool ReplaceWholeFile(std::string_view fileName, std::string_view bytes) {
    return !fileName.empty() && core::ReplaceFileBytes(fileName, bytes, core::FileKind::Ordinary);
}

bool LoadListFromFile(std::string_view fileName, StringList& list) {
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes)) return false;
    list = SplitLines(bytes);
    return true;
}

bool SaveListToFile(std::string_view fileName, const StringList& list) {
    return ReplaceWholeFile(fileName, JoinLines(list));
}

}  // namespace themes
