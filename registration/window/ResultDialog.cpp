/*
 * Builds a fixed-size frameless dialog with two full-width labels and a timer, and runs it
 * modally. ShowResultDialog keeps the dialog on its stack and blocks in exec; becoming visible
 * starts the timer, and the timeout ends exec with Accepted. The caller therefore goes on without
 * anyone pressing a button.
 */
#include "registration/window/ResultDialog.h"

#include <QLabel>
#include <QTimer>

#include "core/qt/QtText.h"
#include "registration/kiosk/KioskLook.h"

namespace registration {

namespace {

QLabel* ResultLabel(QWidget* parent, const std::string& text, int top, int height, int fontPx, bool wrap) {
    auto* label = new QLabel(parent);
    // QLabel guesses the format by default, so a text containing tags would otherwise be rendered
    // as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(wrap);
    label->setFont(kiosklook::ArialPx(fontPx));
    label->setGeometry(0, top, TdlgResult::kWidth, height);
    label->setText(core::CpToQString(text));
    return label;
}

}  // namespace

TdlgResult::TdlgResult(const std::string& text1, const std::string& text2, int intervalMs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("dlgResult"));
    setFixedSize(kWidth, kHeight);
    kiosklook::PaintBackground(this, kiosklook::kNavy);
    m_result1 = ResultLabel(this, text1, 64, 36, 32, false);
    m_result1->setObjectName(QStringLiteral("laResult1"));
    m_result2 = ResultLabel(this, text2, 128, 109, 24, true);
    m_result2->setObjectName(QStringLiteral("laResult2"));
    m_close = new QTimer(this);
    m_close->setObjectName(QStringLiteral("timClose"));
    m_close->setInterval(intervalMs);
    // A QTimer repeats unless it is single-shot, so it is stopped before done ends the modal loop.
    connect(m_close, &QTimer::timeout, this, [this] {
        m_close->stop();
        done(QDialog::Accepted);
    });
}

void TdlgResult::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    kiosklook::CentreOnScreen(this);
    // Started here and not in the constructor, so the interval counts from the moment the dialog
    // appears.
    m_close->start();
}

void ShowResultDialog(const std::string& text1, const std::string& text2, int intervalMs, QWidget* parent) {
    TdlgResult dialog(text1, text2, intervalMs, parent);
    dialog.exec();
}

}  // namespace registration
