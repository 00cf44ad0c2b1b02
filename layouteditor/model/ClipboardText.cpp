#include "layouteditor/model/ClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <charconv>
#include <limits>
#include <optional>

#include "core/MessageSink.h"
#include "core/NumberFormat.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "layouteditor/model/LayoutSave.h"
#include "layouteditor/model/LayoutWriter.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/model/PictureFolder.h"
#include "printing/layoutfile/LayoutContainer.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutNumberError.h"

namespace layouteditor {

namespace {

constexpr char kClipboardMarker = '\xFE';
constexpr int kBase64LineLength = 76;

std::optional<long long> ReadWindowNumber(std::string_view text) {
    long long value = 0;
    if (!core::IsInteger(text)) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool IsPictureLine(const std::string& line) {
    return core::IsSameText(printing::GetLayoutValue(printing::layoutkey::kKind, line),
                            printing::layoutkind::kFixedPicture);
}

// The text before the first TAB of Text, and Text after it (empty when there is none).
std::string_view CutItem(std::string_view& text) {
    const std::size_t tab = text.find('\t');
    const std::string_view item = text.substr(0, tab);
    text = tab == std::string_view::npos ? std::string_view() : text.substr(tab + 1);
    return item;
}

// Value of Key moved by Offset millimetres, at the first place the key's letters occur.
std::string ShiftKey(std::string line, std::string_view key, double offset) {
    const std::size_t at = line.find(key);
    if (at == std::string::npos) return line;
    const std::size_t start = at + key.size();
    const std::size_t end = std::min(line.find('\t', start), line.size());
    try {
        const double value = printing::ParseLayoutNumber(std::string_view(line).substr(start, end - start));
        line.replace(start, end - start, core::FormatFloat("0.00", value + offset));
    } catch (const printing::LayoutNumberError&) {
        // Not a number: the factory reports the line as it stands.
    }
    return line;
}

}  // namespace

QMimeData* LayoutTextMimeData(const std::string& text) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kClipboardMimeType),
                  QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    data->setText(core::CpToQString(text));
    return data;
}

void SetClipboardLayoutText(const std::string& text) {
    QGuiApplication::clipboard()->setMimeData(LayoutTextMimeData(text));
}

std::string ClipboardLayoutText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return {};
    const QString own = QString::fromLatin1(kClipboardMimeType);
    if (data->hasFormat(own)) {
        const QByteArray bytes = data->data(own);
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    const QString text = data->text();
    if (static_cast<std::size_t>(text.size()) > kMaxClipboardText) return {};
    return core::QStringToCp(text);
}

std::string WrappedBase64(const QByteArray& bytes) {
    const QByteArray encoded = bytes.toBase64();
    std::string text;
    text.reserve(static_cast<std::size_t>(encoded.size() + encoded.size() / kBase64LineLength * 2 + 2));
    for (qsizetype at = 0; at < encoded.size(); at += kBase64LineLength) {
        const QByteArray line = encoded.mid(at, kBase64LineLength);
        text.append(line.constData(), static_cast<std::size_t>(line.size()));
        text += "\r\n";
    }
    return text;
}

std::string AttachClipboardPictures(LayoutDocument& doc, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    std::string sizes = std::to_string(text.size()) + '\t';
    QByteArray pictures;
    for (const std::string& line : lines) {
        if (!IsPictureLine(line)) continue;
        const std::optional<QByteArray> bytes =
            LayoutPictureBytes(doc, printing::GetLayoutValue(printing::layoutkey::kData, line));
        sizes += std::to_string(bytes ? bytes->size() : 0) + '\t';
        if (bytes) pictures += *bytes;
    }
    return sizes + kClipboardMarker + text + (pictures.isEmpty() ? std::string() : WrappedBase64(pictures));
}

std::string CopyLayoutObjects(LayoutDocument& doc, const std::string& handleText) {
    std::vector<std::string> lines{handleText};
    doc.Selection().RememberSelection();
    for (const LayoutObject* object : doc.Selection().CopyList()) {
        std::string line = WriteObjectLine(doc, *object);
        if (!line.empty()) lines.push_back(std::move(line));
    }
    const std::string text = std::string(kCopyHeader) + '\t' + handleText + '\t' + AttachClipboardPictures(doc, lines);
    doc.PasteCount = 0;
    SetClipboardLayoutText(text);
    return text;
}

std::string ShiftLinePosition(const LayoutDocument& doc, std::string_view line) {
    const double offset = 2.0 * doc.PasteCount;
    return ShiftKey(ShiftKey(std::string(line), printing::layoutkey::kLeft, offset), printing::layoutkey::kTop, offset);
}

bool PasteLayoutObjects(LayoutDocument& doc) {
    const std::string clipboard = ClipboardLayoutText();
    if (clipboard.size() > kMaxClipboardText) return false;
    std::string_view rest = clipboard;
    if (CutItem(rest) != kCopyHeader) return false;
    std::optional<long long> source;
    {
        std::string_view afterHandle = rest;
        source = ReadWindowNumber(CutItem(afterHandle));
        if (source) rest = afterHandle;
    }
    const std::size_t marker = rest.find(kClipboardMarker);
    if (marker == std::string_view::npos) return false;
    const std::string_view body = rest.substr(marker + 1);

    // Every size is checked before anything is used: the text within the body, the pictures
    // within the decoded bytes.
    std::vector<std::uint64_t> sizes;
    std::string reason;
    if (!printing::ParseContainerSizes(rest.substr(0, marker), body.size(), &sizes, &reason)) return false;
    const std::uint64_t textSize = sizes.front();
    QByteArray pictures;
    if (sizes.size() > 1) {
        QByteArray encoded(body.data() + textSize, static_cast<qsizetype>(body.size() - textSize));
        encoded.replace('\r', QByteArray()).replace('\n', QByteArray());
        auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) return false;
        pictures = std::move(decoded.decoded);
        std::string pictureSizes;
        for (std::size_t n = 1; n < sizes.size(); ++n) pictureSizes += std::to_string(sizes[n]) + '\t';
        std::vector<std::uint64_t> checked;
        if (!printing::ParseContainerSizes(pictureSizes, static_cast<std::uint64_t>(pictures.size()), &checked,
                                           &reason))
            return false;
    }

    // The text's last character is the line feed of its final line end.
    const std::string text(body.substr(0, textSize == 0 ? 0 : textSize - 1));
    std::vector<std::string> lines = printing::SplitLayoutText(text);
    if (text != doc.LastPasteText) {
        doc.LastPasteText = text;
        doc.PasteCount = 0;
    }
    if (!lines.empty()) lines.erase(lines.begin());
    if (!EnsurePictureFolder(doc, false)) return false;
    if (sizes.size() > 1) {
        std::vector<std::string> names;
        for (const std::string& line : lines)
            if (IsPictureLine(line)) names.push_back(printing::GetLayoutValue(printing::layoutkey::kData, line));
        qsizetype pos = 0;
        for (std::size_t n = 1; n < sizes.size(); ++n) {
            const auto size = static_cast<qsizetype>(sizes[n]);
            // A 0 entry stands for a picture that was not found; the later ones keep their lines.
            if (size > 0 && n <= names.size()) SavePictureToFolder(doc, names[n - 1], pictures.mid(pos, size));
            pos += size;
        }
    }

    const int pasteCountBefore = doc.PasteCount;
    ++doc.PasteCount;
    doc.Selection().ClearSelection();
    doc.CurrentTool = kSelectTool;
    const bool ownCopy = source && *source == doc.WindowNumber;
    std::vector<LayoutObject*> made;
    for (const std::string& line : lines) {
        doc.PendingLine = ownCopy ? ShiftLinePosition(doc, line) : line;
        const FactoryResult result = CreateLayoutObjects(doc, kFromPendingLine);
        if (!result.ok()) {
            for (LayoutObject* object : made) doc.RemoveObject(object);
            doc.PasteCount = pasteCountBefore;
            core::ShowAppMessageBox(result.error + "\r\n" + result.line, "", core::MB_OK | core::MB_ICONERROR);
            return false;
        }
        if (result.object) made.push_back(result.object);
    }
    for (LayoutObject* object : made) doc.Selection().SelectObject(object);
    return !made.empty();
}

}  // namespace layouteditor
