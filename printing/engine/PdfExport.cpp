// PDF files: the document of a layout run, drawn through QPdfWriter into a file that is written
// only when the run finishes well.
#include <QFileInfo>
#include <QPageSize>
#include <cmath>

#include "core/Cp1252.h"
#include "core/DateTime.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "core/qt/QtText.h"
#include "printing/engine/PageTarget.h"
#include "printing/layoutfile/LayoutFile.h"
#include "printing/layoutfile/LayoutPaths.h"

namespace printing {

namespace {
constexpr std::string_view kDefaultNameFormat = "yyyymmdd hhmmss";
constexpr double kDefaultResolution = 300;

QString PathToQString(std::string_view path) { return QString::fromStdString(core::CpToUtf8(path)); }

bool HasExtension(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

std::string BaseNameWithoutExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

QByteArray XmlEscaped(std::string_view text) { return PathToQString(text).toHtmlEscaped().toUtf8(); }

/// The XMP packet with the document's title, creator tool and author (Qt has no author setter).
QByteArray XmpPacket(std::string_view title, std::string_view creator, std::string_view author) {
    QByteArray xmp =
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
        "xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>\n";
    xmp += "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" + XmlEscaped(title) + "</rdf:li></rdf:Alt></dc:title>\n";
    xmp += "<dc:creator><rdf:Seq><rdf:li>" + XmlEscaped(author) + "</rdf:li></rdf:Seq></dc:creator>\n";
    xmp += "<xmp:CreatorTool>" + XmlEscaped(creator) + "</xmp:CreatorTool>\n";
    xmp += "<pdf:Producer>" + XmlEscaped(creator) + "</pdf:Producer>\n";
    xmp += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>";
    return xmp;
}
}  // namespace

bool PrintEngine::ExportLayoutPdf(std::string_view fileName) {
    const core::TDateTime now = core::Now();
    std::string name = core::GetTabbedParam("Filename", m_pdfExportSettings);
    const bool isFolder = !name.empty() && QFileInfo(PathToQString(name)).isDir();
    if (name.empty() || isFolder) {
        std::string folder = isFolder ? name : core::ProgramFolder();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        std::string format = core::GetTabbedParam("NameFormat", m_pdfExportSettings);
        if (format.empty()) format = kDefaultNameFormat;
        std::string proposed = core::FormatDateTime(format, now);
        if (!HasExtension(proposed)) proposed += ".pdf";
        if (!m_dialogs.askPdfFileName) return false;
        const auto chosen = m_dialogs.askPdfFileName(folder, proposed);
        if (!chosen || chosen->empty()) return false;
        name = *chosen;
        if (!HasExtension(name)) name += ".pdf";
    }
    m_pdfExportSettings = core::SetTabbedParam("Filename", name, m_pdfExportSettings);

    double widthMm = 0, heightMm = 0;
    if (!GetLayoutCardSize(fileName, &widthMm, &heightMm)) {
        core::ShowInfoBox("Failed to open " + std::string(fileName));
        return false;
    }
    const std::int64_t resolution = core::GetTabbedParamInt("Resolution", m_pdfExportSettings, 0);
    m_pdfResolution = resolution > 0 ? static_cast<double>(resolution) : kDefaultResolution;
    std::string title = core::GetTabbedParam("Title", m_pdfExportSettings);
    if (title.empty()) title = BaseNameWithoutExtension(fileName);
    const std::string creator = core::GetTabbedParam("Creator", m_pdfExportSettings);
    const std::string author = core::GetTabbedParam("Author", m_pdfExportSettings);

    m_pdf.reset();
    auto document = std::make_unique<PdfDocument>(name);
    if (!document->replacement.Begin() ||
        !document->file.open(document->replacement.Descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        core::ShowInfoBox("Det gick inte att spara " + name);
        return false;
    }
    document->writer = std::make_unique<QPdfWriter>(&document->file);
    QPdfWriter& writer = *document->writer;
    writer.setResolution(static_cast<int>(m_pdfResolution));
    const QSizeF points(std::round(widthMm * 72 / 25.4), std::round(heightMm * 72 / 25.4));
    writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    writer.setTitle(core::CpToQString(title));
    writer.setCreator(core::CpToQString(creator));
    writer.setDocumentXmpMetadata(XmpPacket(title, creator, author));
    if (!document->painter.begin(&writer)) {
        core::ShowInfoBox("Det gick inte att spara " + name);
        return false;
    }
    m_pdf = std::move(document);
    return true;
}

bool PrintEngine::FinishPdfDocument(bool save) {
    if (!m_pdf) return false;
    std::unique_ptr<PdfDocument> document = std::move(m_pdf);
    if (document->painter.isActive()) document->painter.end();
    document->writer.reset();
    document->file.close();
    if (!save) return false;  // the replacement is dropped with the document
    if (document->file.error() != QFileDevice::NoError || !document->replacement.Commit()) {
        core::ShowInfoBox("Det gick inte att spara " + document->fileName);
        return false;
    }
    return true;
}

}  // namespace printing
