#include "core/ui/TranslateForm.h"

namespace core {

bool TranslateForm(QWidget*, std::string_view, bool) { return false; }

}  // namespace core
