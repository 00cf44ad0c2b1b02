#include "printing/pictures/Metafile.h"

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "printing/pictures/Picture.h"
#include "printing/pictures/PictureDecoder.h"

namespace printing {

namespace {

std::int32_t Int32At(const QByteArray& bytes, qsizetype at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return static_cast<std::int32_t>(v);
}

std::int16_t Int16At(const QByteArray& bytes, qsizetype at) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                     (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// a * b / c rounded half away from zero; 0 for c = 0.
int MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c == 0) return 0;
    const double q = static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(c);
    return static_cast<int>(std::round(q));
}

bool WmfToSvg(const QByteArray& bytes, const QSize& size, QByteArray* svg) {
    // libwmf's device units are points; the picture is the placeable bounding box (in its units
    // per inch) from the window origin, not just the part that holds drawings.
    const double inch = static_cast<std::uint16_t>(Int16At(bytes, 14));
    wmfD_Rect bounds{};
    bounds.BR.x = static_cast<float>((Int16At(bytes, 10) - Int16At(bytes, 6)) * 72.0 / inch);
    bounds.BR.y = static_cast<float>((Int16At(bytes, 12) - Int16At(bytes, 8)) * 72.0 / inch);
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    wmfAPI* api = nullptr;
    if (wmf_api_create(&api, WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG,
                       &options) != wmf_E_None) {
        if (api) wmf_api_destroy(api);
        return false;
    }
    // libwmf reads the buffer in place and keeps the pointer until it is closed.
    QByteArray data = bytes;
    bool ok =
        wmf_mem_open(api, reinterpret_cast<unsigned char*>(data.data()), static_cast<long>(data.size())) == wmf_E_None;
    wmfD_Rect bbox{};
    if (ok) ok = wmf_scan(api, 0, &bbox) == wmf_E_None;
    if (ok) {
        wmf_svg_t* device = WMF_SVG_GetData(api);
        device->out = wmf_stream_create(api, nullptr);
        static char description[] = "metafile";
        device->Description = description;
        device->bbox = bounds;
        device->width = static_cast<unsigned int>(size.width());
        device->height = static_cast<unsigned int>(size.height());
        ok = device->out != nullptr && wmf_play(api, 0, &bounds) == wmf_E_None;
        char* text = nullptr;
        unsigned long length = 0;
        if (device->out) wmf_stream_destroy(api, device->out, &text, &length);
        // The stream's memory belongs to the API and goes with it.
        if (ok && text && length > 0)
            *svg = QByteArray(text, static_cast<qsizetype>(length));
        else
            ok = false;
        wmf_mem_close(api);
    }
    wmf_api_destroy(api);
    return ok;
}

bool EmfToSvg(const QByteArray& bytes, const QSize& size, QByteArray* svg) {
    generatorOptions options{};
    static char noNamespace[] = "";
    options.nameSpace = noNamespace;
    options.svgDelimiter = true;
    options.imgWidth = size.width();
    options.imgHeight = size.height();
    QByteArray data = bytes;
    char* out = nullptr;
    std::size_t length = 0;
    const int ret = emf2svg(data.data(), static_cast<std::size_t>(data.size()), &out, &length, &options);
    const std::unique_ptr<char, decltype(&std::free)> owned(out, &std::free);
    if (ret == 0 || !out || length == 0) return false;
    *svg = QByteArray(out, static_cast<qsizetype>(length));
    return true;
}

}  // namespace

QSize MetafileSize(const QByteArray& bytes, PictureKind kind) {
    if (kind == PictureKind::Wmf) {
        if (!IsPlaceableWmf(bytes)) return {};
        const int inch = static_cast<std::uint16_t>(Int16At(bytes, 14));
        const int w = Int16At(bytes, 10) - Int16At(bytes, 6);
        const int h = Int16At(bytes, 12) - Int16At(bytes, 8);
        if (inch <= 0) return {};
        // Through 0.01 mm, as the metafile's millimetre size is kept.
        const QSize size(MulDiv(MulDiv(w, 2540, inch), 96, 2540), MulDiv(MulDiv(h, 2540, inch), 96, 2540));
        return size.width() > 0 && size.height() > 0 ? size : QSize();
    }
    if (kind == PictureKind::Emf) {
        if (!IsEmf(bytes)) return {};
        const std::int64_t w = static_cast<std::int64_t>(Int32At(bytes, 32)) - Int32At(bytes, 24);
        const std::int64_t h = static_cast<std::int64_t>(Int32At(bytes, 36)) - Int32At(bytes, 28);
        const QSize size(MulDiv(w, 96, 2540), MulDiv(h, 96, 2540));
        return size.width() > 0 && size.height() > 0 ? size : QSize();
    }
    return {};
}

bool MetafileToSvg(const QByteArray& bytes, PictureKind kind, QByteArray* svg) {
    const QSize size = MetafileSize(bytes, kind);
    if (size.isEmpty()) return false;
    return kind == PictureKind::Wmf ? WmfToSvg(bytes, size, svg) : EmfToSvg(bytes, size, svg);
}

bool DrawMetafile(QPainter& painter, const QByteArray& bytes, PictureKind kind, const QRectF& target) {
    QByteArray svg;
    if (!MetafileToSvg(bytes, kind, &svg)) return false;
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return false;
    renderer.render(&painter, target);
    return true;
}

}  // namespace printing
