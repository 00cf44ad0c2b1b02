#include "printing/pictures/Resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "printing/pictures/PictureColours.h"

namespace printing {

namespace {

double Box(double x) { return (x > -0.5 && x <= 0.5) ? 1.0 : 0.0; }

double Triangle(double x) {
    x = std::fabs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

double Hermite(double x) {
    x = std::fabs(x);
    return x < 1.0 ? (2.0 * x - 3.0) * x * x + 1.0 : 0.0;
}

double Bell(double x) {
    x = std::fabs(x);
    if (x < 0.5) return 0.75 - x * x;
    if (x < 1.5) return 0.5 * (x - 1.5) * (x - 1.5);
    return 0.0;
}

double BSpline(double x) {
    x = std::fabs(x);
    if (x < 1.0) return 0.5 * x * x * x - x * x + 2.0 / 3.0;
    if (x < 2.0) {
        const double t = 2.0 - x;
        return t * t * t / 6.0;
    }
    return 0.0;
}

double Sinc(double x) {
    if (x == 0.0) return 1.0;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double Lanczos3(double x) {
    x = std::fabs(x);
    return x < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
}

double Mitchell(double x) {
    constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
    x = std::fabs(x);
    const double x2 = x * x, x3 = x2 * x;
    if (x < 1.0) return ((12 - 9 * B - 6 * C) * x3 + (-18 + 12 * B + 6 * C) * x2 + (6 - 2 * B)) / 6.0;
    if (x < 2.0) return ((-B - 6 * C) * x3 + (6 * B + 30 * C) * x2 + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6.0;
    return 0.0;
}

struct Filter {
    double (*function)(double);
    double support;
};

constexpr Filter kFilters[] = {{Box, 0.5},     {Triangle, 1.0}, {Hermite, 1.0}, {Bell, 1.5},
                               {BSpline, 2.0}, {Lanczos3, 3.0}, {Mitchell, 2.0}};

struct Contribution {
    int first = 0;
    std::vector<double> weights;
};

// For each target position, the source positions that contribute and their normalised weights.
std::vector<Contribution> Contributions(int sourceSize, int targetSize, const Filter& filter) {
    std::vector<Contribution> out(static_cast<std::size_t>(targetSize));
    const double scale = static_cast<double>(targetSize) / sourceSize;
    // Shrinking widens the filter so that every source pixel counts.
    const double width = scale < 1.0 ? filter.support / scale : filter.support;
    const double fscale = scale < 1.0 ? scale : 1.0;
    for (int i = 0; i < targetSize; ++i) {
        const double centre = (i + 0.5) / scale - 0.5;
        const int left = static_cast<int>(std::floor(centre - width));
        const int right = static_cast<int>(std::ceil(centre + width));
        Contribution& c = out[static_cast<std::size_t>(i)];
        std::vector<double> weights;
        double sum = 0;
        int first = -1;
        for (int j = left; j <= right; ++j) {
            const double w = filter.function((centre - j) * fscale);
            if (w == 0.0) continue;
            const int k = std::clamp(j, 0, sourceSize - 1);
            if (first < 0) first = k;
            // Positions past the edges repeat the edge pixel (k never decreases).
            if (static_cast<std::size_t>(k - first) >= weights.size())
                weights.resize(static_cast<std::size_t>(k - first + 1), 0.0);
            weights[static_cast<std::size_t>(k - first)] += w;
            sum += w;
        }
        if (first < 0 || sum == 0.0) {
            // No tap (a box narrower than the gap): the nearest source pixel.
            first = std::clamp(static_cast<int>(std::lround(centre)), 0, sourceSize - 1);
            weights.assign(1, 1.0);
            sum = 1.0;
        }
        for (double& w : weights) w /= sum;
        c.first = first;
        c.weights = std::move(weights);
    }
    return out;
}

int Clamp255(double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

}  // namespace

void ResampleBitmap(const QImage& source, QImage& target, int filterIndex) {
    if (source.isNull() || target.isNull() || target.width() <= 0 || target.height() <= 0) return;
    if (filterIndex < 0 || filterIndex > 6) filterIndex = 5;
    const Filter& filter = kFilters[filterIndex];
    QImage src = source;
    MakeBitmap24(src);
    const int sw = src.width(), sh = src.height(), tw = target.width(), th = target.height();

    // Pass 1: rows to the target width, kept in doubles.
    const std::vector<Contribution> across = Contributions(sw, tw, filter);
    std::vector<double> middle(static_cast<std::size_t>(tw) * sh * 3);
    for (int y = 0; y < sh; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < tw; ++x) {
            const Contribution& c = across[static_cast<std::size_t>(x)];
            double r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < c.weights.size(); ++k) {
                const QRgb p = row[c.first + static_cast<int>(k)];
                r += qRed(p) * c.weights[k];
                g += qGreen(p) * c.weights[k];
                b += qBlue(p) * c.weights[k];
            }
            double* m = &middle[(static_cast<std::size_t>(y) * tw + x) * 3];
            m[0] = r;
            m[1] = g;
            m[2] = b;
        }
    }
    // Pass 2: columns to the target height.
    const std::vector<Contribution> down = Contributions(sh, th, filter);
    QImage out(tw, th, QImage::Format_RGB32);
    if (out.isNull()) return;
    for (int y = 0; y < th; ++y) {
        const Contribution& c = down[static_cast<std::size_t>(y)];
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < tw; ++x) {
            double r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < c.weights.size(); ++k) {
                const double* m = &middle[(static_cast<std::size_t>(c.first + static_cast<int>(k)) * tw + x) * 3];
                r += m[0] * c.weights[k];
                g += m[1] * c.weights[k];
                b += m[2] * c.weights[k];
            }
            row[x] = qRgb(Clamp255(r), Clamp255(g), Clamp255(b));
        }
    }
    target = std::move(out);
}

}  // namespace printing
