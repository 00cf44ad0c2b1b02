// What the property bar's source files share: the colour pop-up's automatic entry, colour
// numbers, the font lists and the one-of buttons.
#pragma once

#include <QColor>
#include <QString>
#include <QToolButton>
#include <cstddef>

class QComboBox;
class QWidget;

namespace layouteditor {

// The colour pop-up's entry for the window-text system colour.
constexpr int kAutomaticColorTag = 16;
constexpr long long kWindowTextColour = -2147483640;  // the system colour number of window text

/// The layout's colour number of Colour.
int NumberOfColour(const QColor& colour);
/// A new editable font size list / a new list of the installed families, added to Page's layout.
QComboBox* MakeFontSizeList(QWidget* page, const char* name);
QComboBox* MakeFontNameList(QWidget* page, const char* name);
/// Shows Family in a font list (added, marked as substituted, when this computer lacks it).
void ShowFontFamily(QComboBox* list, const QString& family);
/// The family a font list's item stands for.
QString ChosenFontFamily(const QComboBox* list);

/// Presses Button alone among Buttons.
template <std::size_t N>
inline void PressOnly(QToolButton* const (&buttons)[N], const QToolButton* pressed) {
    for (QToolButton* button : buttons) button->setChecked(button == pressed);
}

}  // namespace layouteditor
