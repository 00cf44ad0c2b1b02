// Small helpers for the controls of the program's forms. Texts are Windows-1252.
#pragma once

#include <QMetaObject>
#include <string>
#include <string_view>

class QComboBox;
class QListWidget;
class QObject;
class QWidget;

namespace core {

/// Selects the first item equal to Text (IsSameText) and returns true; else selects DefaultIndex
/// when it is a valid index, otherwise clears the selection and, for an editable combo box, puts
/// Text into its edit field; false in both cases.
bool SelectComboItem(QComboBox* combo, std::string_view text, int defaultIndex);
/// The same for a list box, without the edit field.
bool SelectListItem(QListWidget* list, std::string_view text, int defaultIndex);
/// The combo box's current text in Windows-1252.
std::string ComboTextCp(const QComboBox* combo);
/// Sets Enabled and the base colour: the window colour when enabled, the button face when not.
void EnableComboBox(QComboBox* combo, bool enabled);
void EnableEdit(QWidget* edit, bool enabled);
/// The first object below Owner whose object name equals Name (IsSameText) and, when Parent is
/// given, whose parent widget is Parent; nullptr when there is none.
QObject* FindComponentByName(std::string_view name, QObject* owner, QWidget* parent = nullptr);
/// The first object below Owner of class Class or derived from it (and, when Parent is given,
/// with that parent widget), returned only when it is a widget.
QWidget* FindControlByClass(const QMetaObject& cls, QObject* owner, QWidget* parent = nullptr);
/// True when a Shift key is down.
bool IsShiftDown();

}  // namespace core
