#include "printing/dialogs/ShortPathEdit.h"

#include "core/qt/QtText.h"
#include "core/ui/ShellFiles.h"

namespace printing {

ShortPathEdit::ShortPathEdit(QWidget* parent) : QLineEdit(parent) { setReadOnly(true); }

void ShortPathEdit::setPath(std::string_view path) {
    m_path = path;
    showShortened();
}

void ShortPathEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    showShortened();
}

void ShortPathEdit::showShortened() {
    setText(core::CpToQString(core::ShortenPathToWidth(m_path, font(), width() - 4)));
}

}  // namespace printing
