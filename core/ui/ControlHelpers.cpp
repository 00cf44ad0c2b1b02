#include "core/ui/ControlHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <functional>

#include "core/TextCompare.h"
#include "core/qt/QtText.h"

namespace core {

namespace {

// Selects the first item equal to Text (IsSameText), else DefaultIndex when valid, else nothing
// (select(-1)); true only when Text was found.
bool SelectItem(int count, std::string_view text, int defaultIndex, const std::function<QString(int)>& itemText,
                const std::function<void(int)>& select) {
    for (int i = 0; i < count; ++i)
        if (IsSameText(QStringToCp(itemText(i)), text)) {
            select(i);
            return true;
        }
    select(defaultIndex >= 0 && defaultIndex < count ? defaultIndex : -1);
    return false;
}

void SetBaseColour(QWidget* widget, bool enabled) {
    QPalette palette = widget->palette();
    const QPalette standard = QApplication::palette(widget);
    const QColor colour =
        enabled ? standard.color(QPalette::Active, QPalette::Base) : standard.color(QPalette::Active, QPalette::Button);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    widget->setPalette(palette);
    widget->setEnabled(enabled);
}

bool HasParent(QObject* object, QWidget* parent) {
    if (!parent) return true;
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && widget->parentWidget() == parent;
}

}  // namespace

bool SelectComboItem(QComboBox* combo, std::string_view text, int defaultIndex) {
    if (!combo) return false;
    const bool found = SelectItem(
        combo->count(), text, defaultIndex, [combo](int i) { return combo->itemText(i); },
        [combo](int i) { combo->setCurrentIndex(i); });
    if (!found && combo->currentIndex() < 0 && combo->isEditable()) combo->setEditText(CpToQString(text));
    return found;
}

bool SelectListItem(QListWidget* list, std::string_view text, int defaultIndex) {
    if (!list) return false;
    return SelectItem(
        list->count(), text, defaultIndex, [list](int i) { return list->item(i)->text(); },
        [list](int i) {
            list->setCurrentRow(i);
            if (i < 0) list->clearSelection();
        });
}

std::string ComboTextCp(const QComboBox* combo) { return QStringToCp(combo->currentText()); }

void EnableComboBox(QComboBox* combo, bool enabled) {
    if (combo) SetBaseColour(combo, enabled);
}

void EnableEdit(QWidget* edit, bool enabled) {
    if (edit) SetBaseColour(edit, enabled);
}

QObject* FindComponentByName(std::string_view name, QObject* owner, QWidget* parent) {
    if (!owner) return nullptr;
    for (QObject* child : owner->findChildren<QObject*>())
        if (IsSameText(QStringToCp(child->objectName()), name) && HasParent(child, parent)) return child;
    return nullptr;
}

QWidget* FindControlByClass(const QMetaObject& cls, QObject* owner, QWidget* parent) {
    if (!owner) return nullptr;
    for (QObject* child : owner->findChildren<QObject*>())
        if (child->metaObject()->inherits(&cls) && HasParent(child, parent)) return qobject_cast<QWidget*>(child);
    return nullptr;
}

bool IsShiftDown() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }

}  // namespace core
