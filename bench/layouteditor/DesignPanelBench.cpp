// Speed of one repaint of the layout editor's design panel at 200 % against the same drawing made
// with bare QPainter calls into an image of the same size.
//
// The card (85.6 x 54 mm): 16 texts, four at each quarter turn, one of them at opacity 50; 8 shapes
// (boxes, ellipses and lines); 3 pictures whose effects are applied and cached; 3 more texts; two
// objects selected, so the marks are drawn too. The baseline draws the same strings turned, the
// same boxes, ellipses and lines, the same ready pictures and one translucent layer. Both are timed
// in every iteration and reported as panel_us, baseline_us and ratio = panel / baseline.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchApplication.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/ui/DesignPanel.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "padplugin/controls/RotateLabel.h"
#include "padplugin/pictures/ControlEffects.h"
#include "padplugin/pictures/PictureControl.h"

namespace {

using namespace layouteditor;

std::string Mm(double value) {
    std::string text = std::to_string(value);
    text = text.substr(0, text.find('.') + 3);
    for (char& c : text)
        if (c == '.') c = ',';
    return text;
}

struct Card {
    std::unique_ptr<LayoutEditorWindow> window;
    QImage picture;

    Card() {
        window = std::make_unique<LayoutEditorWindow>();
        LayoutDocument& doc = window->Document();
        doc.PanelHint = "wid85,60\thei54,00\t";
        window->SetZoomPercent(200);
        window->ShowDesignSurface();
        auto add = [&doc](const std::string& line) {
            doc.PendingLine = line;
            return CreateLayoutObjects(doc, kFromPendingLine).object;
        };
        const char* const angles[] = {"0", "90", "180", "270"};
        for (int i = 0; i < 16; ++i) {
            const bool upright = i % 4 == 0 || i % 4 == 2;
            add("typftx\tlft" + Mm(2 + (i % 4) * 20) + "\ttop" + Mm(2 + (i / 4) * 12) + "\twid" +
                (upright ? "18" : "5") + "\thei" + (upright ? "5" : "10") + "\tfnmDejaVu Sans\tfsp9\tfst0\tang" +
                angles[i % 4] + "\tdatText " + std::to_string(i) + "\t" + (i == 5 ? "opa50\t" : ""));
        }
        for (int i = 0; i < 8; ++i)
            add("typshp\tlft" + Mm(4 + i * 10) + "\ttop40\twid8\thei8\tbcl16777215\tpcl0\tknd" + std::to_string(i % 6) +
                "\t");
        picture = QImage(120, 90, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            painter.fillRect(20, 15, 80, 60, QColor(40, 90, 160));
        }
        for (int i = 0; i < 3; ++i) {
            LayoutObject* object = doc.AddObject(kFixedPicture);
            object->Hint = "lft" + Mm(60 + i * 8) + "\ttop30\twid7\thei5\ttrp1\t";
            object->SetBounds(QRect(480 + i * 64, 240, 56, 40));
            padplugin::PictureControl* control = object->Picture();
            control->image.picture.kind = printing::PictureKind::Bmp;
            control->image.picture.image = picture;
            control->image.hint = object->Hint;
            control->stretch = true;
            padplugin::ApplyImageEffects(*control, {}, true);
        }
        for (int i = 0; i < 3; ++i)
            add("typftx\tlft4\ttop" + Mm(48 + i) + "\twid30\thei4\tfnmDejaVu Sans\tfsp8\tfst1\tdatName\t");
        doc.Selection().SelectObject(doc.Objects()[0].get());
        doc.Selection().SelectObject(doc.Objects()[20].get());
        window->Panel().resize(doc.PanelSize);
    }

    // The same card with bare QPainter calls.
    void Baseline(QImage& image) const {
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(24);
        painter.setFont(font);
        for (int i = 0; i < 16; ++i) {
            painter.save();
            painter.translate(16 + (i % 4) * 160, 16 + (i / 4) * 96);
            painter.rotate(-90.0 * (i % 4));
            if (i == 5) painter.setOpacity(0.5);
            painter.drawText(0, 20, QStringLiteral("Text ") + QString::number(i));
            painter.restore();
        }
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(Qt::white);
        for (int i = 0; i < 8; ++i) {
            const QRect box(32 + i * 80, 320, 64, 64);
            switch (i % 3) {
                case 0:
                    painter.drawRect(box);
                    break;
                case 1:
                    painter.drawEllipse(box);
                    break;
                default:
                    painter.drawLine(box.topLeft(), box.bottomRight());
            }
        }
        for (int i = 0; i < 3; ++i) painter.drawImage(QRect(480 + i * 64, 240, 56, 40), picture);
        font.setPixelSize(21);
        painter.setFont(font);
        for (int i = 0; i < 3; ++i) painter.drawText(32, 400 + i * 8, QStringLiteral("Name"));
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(16, 16, 144, 40);
        painter.drawRect(32, 320, 64, 64);
    }
};

using Clock = std::chrono::steady_clock;

void BM_DesignPanelRepaint(benchmark::State& state) {
    Card card;
    QImage baselineImage(card.window->Document().PanelSize, QImage::Format_RGB32);
    Clock::duration panel{}, baseline{};
    for (auto _ : state) {
        const auto start = Clock::now();
        const QImage composed = card.window->Panel().Compose();
        benchmark::DoNotOptimize(composed.constBits());
        const auto middle = Clock::now();
        card.Baseline(baselineImage);
        benchmark::DoNotOptimize(baselineImage.constBits());
        panel += middle - start;
        baseline += Clock::now() - middle;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double panelUs = std::chrono::duration<double, std::micro>(panel).count() / iterations;
    const double baselineUs = std::chrono::duration<double, std::micro>(baseline).count() / iterations;
    state.counters["panel_us"] = panelUs;
    state.counters["baseline_us"] = baselineUs;
    state.counters["ratio"] = panelUs / baselineUs;
}
BENCHMARK(BM_DesignPanelRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchsupport::RunWithApplication<QApplication>(argc, argv); }
