/*
 * Paints a small logo in memory, packs it into a container layout, and has the pad renderer turn
 * that layout into bitmap bytes. DrawPadGoldenPictures writes the layout into a program home of
 * its own and passes the rendered bytes to PadPicture, which makes them comparable as colours.
 */
#include "tests/padplugin/PadGoldenPictures.h"

#include <QBuffer>
#include <QPainter>

#include "padplugin/render/PadBackground.h"
#include "tests/printing/LayoutFixtures.h"

namespace padgolden {

namespace {

// A logo of black shapes on white, drawn without smoothing so every machine draws it alike.
std::string LogoPng() {
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter painter(&logo);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRect(4, 4, 52, 52));
    painter.drawRect(QRect(64, 10, 50, 12));
    painter.drawRect(QRect(64, 38, 34, 12));
    // Painting has to be over before the image is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return bytes.toStdString();
}

}  // namespace

std::string LogoBackgroundLayout() {
    const std::string text = fixtures::JoinLines({
        "typcsz\tver4.11\twid85,60\thei54,00\t",
        "typfim\tlft4,00\ttop3,00\twid30,00\thei15,00\trat1\tang0\tdatlogo.png",
        "typftx\tlft40,00\ttop6,00\twid40,00\thei6,00\tang0\tfnmArial\tfsz4,00\tfst1\tcol0\tfxs0\tdatV\xE4lkommen",
        "typshp\tlft14,00\ttop38,00\twid64,00\thei4,00\tbcl-1\tpcl0\tpsz0,50\tknd2\t",
    });
    return fixtures::ContainerBytes(text, {LogoPng()});
}

QImage PadPicture(const std::vector<std::uint8_t>& bmp) {
    QImage mono = QImage::fromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
    // Bytes that do not decode leave here, so the inversion only meets a real picture.
    if (mono.isNull()) return {};
    mono.invertPixels();  // the file holds ink as 1 bits
    // A one-bit picture holds palette indices, which the inversion swaps; RGB32 then resolves them
    // to colours.
    return mono.convertToFormat(QImage::Format_RGB32);
}

std::vector<golden::GoldenPicture> DrawPadGoldenPictures() {
    fixtures::ProgramHomeScope home;
    const auto rendered = padplugin::RenderPadBackground(home.Write("back.qxb", LogoBackgroundLayout()));
    return {{"pad-background-logo", rendered ? PadPicture(*rendered) : QImage()}};
}

}  // namespace padgolden
