#include "printing/pictures/PictureFit.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <array>
#include <cmath>
#include <vector>

#include "printing/pictures/PictureColours.h"
#include "printing/pictures/PictureDraw.h"

namespace printing {

namespace {

// The static colours of the Windows system palette, first ten and last ten.
constexpr std::array<QRgb, 20> kSystemColours = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080,
    0xFFC0C0C0, 0xFFC0DCC0, 0xFFA6CAF0, 0xFFFFFBF0, 0xFFA0A0A4, 0xFF808080, 0xFFFF0000,
    0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

// Octree colour quantiser: colours are sorted into a tree of ColorBits levels; while there are
// more leaves than wanted, the deepest node with children is folded into a leaf.
class Octree {
public:
    Octree(int maxColours, int colourBits) : m_max(maxColours), m_bits(colourBits), m_reducible(colourBits) {
        m_nodes.emplace_back();
    }

    void Add(QRgb rgb) {
        int node = 0;
        for (int level = 0;; ++level) {
            if (m_nodes[node].leaf || level == m_bits) {
                if (!m_nodes[node].leaf) {
                    m_nodes[node].leaf = true;
                    ++m_leaves;
                }
                Node& n = m_nodes[node];
                n.r += qRed(rgb);
                n.g += qGreen(rgb);
                n.b += qBlue(rgb);
                ++n.count;
                break;
            }
            const int shift = 7 - level;
            const int index =
                (((qRed(rgb) >> shift) & 1) << 2) | (((qGreen(rgb) >> shift) & 1) << 1) | ((qBlue(rgb) >> shift) & 1);
            if (m_nodes[node].child[index] < 0) {
                const int created = static_cast<int>(m_nodes.size());
                m_nodes.emplace_back();
                m_nodes[node].child[index] = created;
                if (level + 1 < m_bits) m_reducible[level + 1].push_back(created);
                if (node == 0 && m_reducible[0].empty()) m_reducible[0].push_back(0);
            }
            node = m_nodes[node].child[index];
        }
        while (m_leaves > m_max) Reduce();
    }

    void Colours(std::vector<QRgb>& out) const { Collect(0, out); }

private:
    struct Node {
        std::array<int, 8> child{-1, -1, -1, -1, -1, -1, -1, -1};
        bool leaf = false;
        std::uint64_t r = 0, g = 0, b = 0, count = 0;
    };

    void Reduce() {
        int level = m_bits - 1;
        while (level > 0 && m_reducible[level].empty()) --level;
        if (m_reducible[level].empty()) return;
        const int node = m_reducible[level].back();
        m_reducible[level].pop_back();
        Node& n = m_nodes[node];
        int removed = 0;
        for (int& c : n.child) {
            if (c < 0) continue;
            const Node& child = m_nodes[c];
            n.r += child.r;
            n.g += child.g;
            n.b += child.b;
            n.count += child.count;
            if (child.leaf) ++removed;
            c = -1;
        }
        n.leaf = true;
        m_leaves += 1 - removed;
    }

    void Collect(int node, std::vector<QRgb>& out) const {
        const Node& n = m_nodes[node];
        if (n.leaf) {
            if (n.count) out.push_back(qRgb(int(n.r / n.count), int(n.g / n.count), int(n.b / n.count)));
            return;
        }
        for (int c : n.child)
            if (c >= 0) Collect(c, out);
    }

    int m_max;
    int m_bits;
    int m_leaves = 0;
    std::vector<Node> m_nodes;
    std::vector<std::vector<int>> m_reducible;
};

}  // namespace

void FitToAspectRatio(int& width, int& height, double ratioWidth, double ratioHeight) {
    const double ratio = ratioWidth / ratioHeight;
    if (!(ratio > 0) || !std::isfinite(ratio)) return;
    if (static_cast<double>(width) / height > ratio)
        width = static_cast<int>(std::nearbyint(height * ratio));
    else
        height = static_cast<int>(std::nearbyint(width / ratio));
}

QSize StretchDrawFit(const Picture& graphic, QImage& bitmap, std::optional<int> backColor, bool centre) {
    const QSize size = PictureSize(graphic);
    if (size.isEmpty() || bitmap.isNull()) return {};
    const double gw = size.width(), gh = size.height(), bw = bitmap.width(), bh = bitmap.height();
    int w = 0, h = 0;
    if (gw / gh > bw / bh) {
        w = bitmap.width();
        h = static_cast<int>(std::nearbyint(gh / (gw / bw)));
    } else {
        w = static_cast<int>(std::nearbyint(gw / (gh / bh)));
        h = bitmap.height();
    }
    const int x = centre ? (bitmap.width() - w) / 2 : 0;
    const int y = centre ? (bitmap.height() - h) / 2 : 0;
    QPainter painter(&bitmap);
    if (backColor) painter.fillRect(bitmap.rect(), QColor(ColorToRgb(*backColor)));
    if (!DrawPicture(painter, graphic, QRectF(x, y, w, h))) return {};
    return QSize(w, h);
}

QSize StretchDrawFit(const QImage& graphic, QImage& bitmap, std::optional<int> backColor, bool centre) {
    return StretchDrawFit(BitmapPicture(graphic), bitmap, backColor, centre);
}

void OptimizeImagePalette(LayoutImage& image) {
    QImage bitmap;
    if (image.picture.IsMetafile()) {
        if (!DrawGraphicToBitmap(image.picture, bitmap)) return;
    } else {
        bitmap = image.picture.image;
    }
    if (bitmap.isNull()) return;
    MakeBitmap24(bitmap);
    Octree tree(236, 6);
    for (int y = 0; y < bitmap.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) tree.Add(row[x]);
    }
    std::vector<QRgb> quantised;
    tree.Colours(quantised);
    QList<QRgb> palette(kSystemColours.begin(), kSystemColours.end());
    for (QRgb c : quantised) palette.push_back(c);
    QImage indexed = bitmap.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
    if (indexed.isNull()) return;
    image.picture = BitmapPicture(std::move(indexed));
}

std::int64_t GetScreenColorCount() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 0;
    const int depth = screen->depth();
    if (depth <= 0 || depth > 62) return 0;
    return std::int64_t{1} << depth;
}

}  // namespace printing
