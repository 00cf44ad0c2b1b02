#include "printing/engine/RenderContext.h"

#include <QCoreApplication>
#include <cmath>

namespace printing {

QImage MakeTargetImage(int width, int height, double dpi) {
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    const int dotsPerMetre = static_cast<int>(std::nearbyint(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    return image;
}

int MmToPx(double mm, double dpi) { return static_cast<int>(std::nearbyint(mm * dpi / 25.4)); }

namespace {
const FieldList kNoFields;
}  // namespace

const FieldList& RenderContext::Fields() const { return fields != nullptr ? *fields : kNoFields; }

const FieldList& RenderContext::FixedTexts() const { return fixedTexts != nullptr ? *fixedTexts : kNoFields; }

void ProcessPendingMessages() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace printing
