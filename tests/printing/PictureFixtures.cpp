#include "tests/printing/PictureFixtures.h"

#include <cstdint>
#include <cstdio>

namespace picturefixtures {

namespace {

void Put(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t ColorRef(QColor c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

}  // namespace

std::string InkedWmf(QSize size, QRect inkRect, QColor ink) {
    // Logical units: 15 per pixel (1440 per inch at 96 dpi).
    const int u = 15;
    std::string placeable;
    Put(placeable, 0x9AC6CDD7u, 4);
    Put(placeable, 0, 2);
    Put(placeable, 0, 2);
    Put(placeable, 0, 2);
    Put(placeable, static_cast<std::uint64_t>(size.width() * u), 2);
    Put(placeable, static_cast<std::uint64_t>(size.height() * u), 2);
    Put(placeable, 1440, 2);
    Put(placeable, 0, 4);
    std::uint16_t checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(placeable[i]) |
                                               (static_cast<unsigned char>(placeable[i + 1]) << 8));
    Put(placeable, checksum, 2);

    std::string records;
    const auto record = [&](int function, std::initializer_list<std::uint16_t> words) {
        Put(records, 3 + words.size(), 4);
        Put(records, static_cast<std::uint64_t>(function), 2);
        for (std::uint16_t w : words) Put(records, w, 2);
    };
    record(0x020B, {0, 0});  // SETWINDOWORG y, x
    record(0x020C, {static_cast<std::uint16_t>(size.height() * u), static_cast<std::uint16_t>(size.width() * u)});
    const std::uint32_t colour = ColorRef(ink);
    record(0x02FC, {0, static_cast<std::uint16_t>(colour & 0xFFFF), static_cast<std::uint16_t>(colour >> 16), 0});
    record(0x012D, {0});              // SELECTOBJECT brush
    record(0x02FA, {5, 0, 0, 0, 0});  // CREATEPENINDIRECT PS_NULL
    record(0x012D, {1});              // SELECTOBJECT pen
    record(0x041B,
           {static_cast<std::uint16_t>((inkRect.bottom() + 1) * u),
            static_cast<std::uint16_t>((inkRect.right() + 1) * u), static_cast<std::uint16_t>(inkRect.top() * u),
            static_cast<std::uint16_t>(inkRect.left() * u)});  // RECTANGLE bottom, right, top, left
    record(0x0000, {});                                        // end

    const std::size_t words = (18 + records.size()) / 2;
    std::string wmf = placeable;
    Put(wmf, 1, 2);
    Put(wmf, 9, 2);
    Put(wmf, 0x0300, 2);
    Put(wmf, words, 4);
    Put(wmf, 2, 2);  // objects
    Put(wmf, 8, 4);  // largest record in words
    Put(wmf, 0, 2);
    return wmf + records;
}

std::string InkedEmf(QSize size, QRect inkRect, QColor ink) {
    std::string records;
    const auto record = [&](std::uint32_t type, std::initializer_list<std::uint32_t> values) {
        Put(records, type, 4);
        Put(records, 8 + 4 * values.size(), 4);
        for (std::uint32_t v : values) Put(records, v, 4);
    };
    record(39, {1, 0, ColorRef(ink), 0});  // CREATEBRUSHINDIRECT into handle 1
    record(37, {1});                       // SELECTOBJECT brush
    record(37, {0x80000008u});             // SELECTOBJECT NULL_PEN
    record(43, {static_cast<std::uint32_t>(inkRect.left()), static_cast<std::uint32_t>(inkRect.top()),
                static_cast<std::uint32_t>(inkRect.right() + 1), static_cast<std::uint32_t>(inkRect.bottom() + 1)});
    record(14, {0, 16, 20});  // EOF

    std::string emf;
    Put(emf, 1, 4);
    Put(emf, 88, 4);
    Put(emf, 0, 4);
    Put(emf, 0, 4);
    Put(emf, static_cast<std::uint64_t>(size.width() - 1), 4);
    Put(emf, static_cast<std::uint64_t>(size.height() - 1), 4);
    Put(emf, 0, 4);
    Put(emf, 0, 4);
    Put(emf, static_cast<std::uint64_t>(size.width() * 2540 / 96), 4);
    Put(emf, static_cast<std::uint64_t>(size.height() * 2540 / 96), 4);
    Put(emf, 0x464D4520u, 4);
    Put(emf, 0x10000, 4);
    Put(emf, 88 + records.size(), 4);
    Put(emf, 6, 4);  // records
    Put(emf, 2, 2);  // handles
    Put(emf, 0, 2);
    Put(emf, 0, 4);
    Put(emf, 0, 4);
    Put(emf, 0, 4);
    Put(emf, 1024, 4);  // reference device, pixels (96 dpi)
    Put(emf, 768, 4);
    Put(emf, 271, 4);  // reference device, mm
    Put(emf, 203, 4);
    return emf + records;
}

QImage Filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

std::string Hex(const QImage& image, int x, int y) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", image.pixel(x, y) & 0xFFFFFFu);
    return text;
}

}  // namespace picturefixtures
