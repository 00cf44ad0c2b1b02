// The look the classic kiosk windows share: the navy background and Arial at a pixel size.
// Qt Widgets; UI thread only.
#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace registration::kiosklook {

inline const QColor kNavy(0, 0, 128);

/// Arial (its metric-compatible substitute where Arial is missing) at a height in pixels.
QFont ArialPx(int pixelSize, bool bold = false);
/// Fills Widget's background with Colour.
void PaintBackground(QWidget* widget, const QColor& colour);
/// Puts Window in the middle of the primary screen.
void CentreOnScreen(QWidget* window);

}  // namespace registration::kiosklook
