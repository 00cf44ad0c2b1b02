// Form translation: forms pass themselves here when they are created. No translation table is
// loaded, so every caption, hint and list item stays as designed.
#pragma once

#include <string_view>

class QWidget;

namespace core {

/// SkipList: component names separated by ";" that a translation would leave alone
/// (Windows-1252). Changes nothing and returns false (nothing was translated).
bool TranslateForm(QWidget* form, std::string_view skipList, bool useOriginals = false);

}  // namespace core
