/*
 * Runs a modal window in which a picture size spec is edited as a unit, two numbers and a
 * resolution. The constructor splits the spec into the widgets; after that a unit change rewrites
 * the numbers through ConvertSizeNumbers, and a text change updates the preview and the OK button
 * through PreviewForSize. The methods share m_shownUnit, the unit the numbers are currently
 * written in, and the spec is joined from that and not from the combo box. EditPictureSizeSpec
 * wraps the window in one call.
 */
#include "capture/settings/SizeSpecDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "core/ui/UiThread.h"

namespace capture {

namespace {

constexpr int kPreviewInset = 4;  // the panel's border on each side
constexpr int kMaxDpi = 9999;

QLabel* AddLabel(const char* objectName, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(objectName));
    return label;
}

}  // namespace

SizeSpecDialog::SizeSpecDialog(std::string_view spec, SizeSpecKind kind, QWidget* parent)
    : QDialog(parent), m_kind(kind) {
    setObjectName(QStringLiteral("dlgImageProp"));
    setWindowTitle(QStringLiteral("Bildstorlek"));
    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout();
    auto* grid = new QGridLayout();

    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("cbUnit"));
    // The entries must stay in the order of SizeUnit, because the list index is cast straight to
    // it and back.
    m_unit->addItems({QStringLiteral("Förhållande"), QStringLiteral("Millimeter"), QStringLiteral("Pixlar")});
    m_width = new QLineEdit(this);
    m_width->setObjectName(QStringLiteral("edWidth"));
    m_height = new QLineEdit(this);
    m_height->setObjectName(QStringLiteral("edHeight"));
    m_resolution = new QSpinBox(this);
    m_resolution->setObjectName(QStringLiteral("edResolution"));
    m_resolution->setRange(0, kMaxDpi);
    // The group separator is the Swedish one whatever the process locale: 1200 shows as "1 200".
    m_resolution->setLocale(QLocale(QLocale::Swedish, QLocale::Sweden));
    m_resolution->setGroupSeparatorShown(true);
    m_resolutionLabel = AddLabel("laResolution", QStringLiteral("Upplösning"), this);
    m_dpiLabel = AddLabel("laDpi", QStringLiteral("dpi"), this);

    grid->addWidget(AddLabel("laUnit", QStringLiteral("Enhet"), this), 0, 0);
    grid->addWidget(m_unit, 0, 1, 1, 2);
    grid->addWidget(AddLabel("laWidth", QStringLiteral("Bredd"), this), 1, 0);
    grid->addWidget(m_width, 1, 1, 1, 2);
    grid->addWidget(AddLabel("laHeight", QStringLiteral("Höjd"), this), 2, 0);
    grid->addWidget(m_height, 2, 1, 1, 2);
    grid->addWidget(m_resolutionLabel, 3, 0);
    grid->addWidget(m_resolution, 3, 1);
    grid->addWidget(m_dpiLabel, 3, 2);
    grid->setRowStretch(4, 1);
    body->addLayout(grid);

    auto* preview = new QFrame(this);
    preview->setObjectName(QStringLiteral("paPreview"));
    preview->setFixedSize(kPreviewPanel, kPreviewPanel);
    preview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_shape = new QFrame(preview);
    m_shape->setObjectName(QStringLiteral("shPreview"));
    m_shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_shape->setStyleSheet(QStringLiteral("QFrame#shPreview { background: white; border: 1px solid black; }"));
    m_shape->hide();
    body->addWidget(preview, 0, Qt::AlignTop);
    outer->addLayout(body);

    const core::DialogButtons buttons = core::AddDialogButtons(*this, outer);
    m_ok = buttons.ok;
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    const SizeSpecFields start = SizeSpecToFields(spec, kind);
    // Connected before the texts are set, so that filling them draws the first preview. The call
    // for the width finds the height still empty and changes nothing; the call for the height does
    // the work.
    connect(m_width, &QLineEdit::textChanged, this, &SizeSpecDialog::sizeChanged);
    connect(m_height, &QLineEdit::textChanged, this, &SizeSpecDialog::sizeChanged);
    // The spin box limits the value to its range, so a resolution above 9999 is shown, and later
    // written, as 9999.
    m_resolution->setValue(start.dpi);
    m_width->setText(core::CpToQString(start.width));
    m_height->setText(core::CpToQString(start.height));
    // The start unit is recorded without converting the numbers.
    m_shownUnit = start.unit;
    m_unit->setCurrentIndex(static_cast<int>(start.unit));
    showResolution(start.unit == SizeUnit::Millimetre);
    // Connected only after the index is set, so the start value does not run unitChanged; that is
    // why showResolution is called directly above.
    connect(m_unit, &QComboBox::currentIndexChanged, this, &SizeSpecDialog::unitChanged);
    core::TranslateForm(this, "");
}

std::string SizeSpecDialog::Spec() const { return FieldsToSizeSpec(fields(), m_kind); }

SizeSpecFields SizeSpecDialog::fields() const {
    return {m_shownUnit, core::QStringToCp(m_width->text()), core::QStringToCp(m_height->text()),
            m_resolution->value()};
}

// Converts from the unit the numbers were in to the one just chosen: 35 millimetres at 300 dpi
// become 413 pixels, and 413 pixels become 35 millimetres again. m_shownUnit must keep the old
// unit until the conversion is done.
void SizeSpecDialog::unitChanged(int index) {
    const auto unit = static_cast<SizeUnit>(index);
    const auto converted = ConvertSizeNumbers(m_shownUnit, unit, core::QStringToCp(m_width->text()),
                                              core::QStringToCp(m_height->text()), m_resolution->value());
    if (converted) {
        m_width->setText(core::CpToQString(converted->first));
        m_height->setText(core::CpToQString(converted->second));
    }
    // Recorded even when nothing was converted: the numbers then stay as typed and count in the
    // new unit.
    m_shownUnit = unit;
    showResolution(unit == SizeUnit::Millimetre);
}

void SizeSpecDialog::sizeChanged() {
    const auto preview = PreviewForSize(core::QStringToCp(m_width->text()), core::QStringToCp(m_height->text()));
    // With one text empty, the shape and the OK button keep their last state.
    if (!preview) return;
    // The preview's rectangle is counted from inside the panel's border. A side of 101 starts at 0
    // there, so it is drawn from 4 and leaves 4 of the panel's 109 pixels at the far end.
    m_shape->setGeometry(preview->rect.translated(kPreviewInset, kPreviewInset));
    m_shape->setVisible(preview->visible);
    m_ok->setEnabled(preview->visible);
}

// Hiding the spin box does not clear it: its value still serves a conversion between proportion
// and pixels, where it is not shown.
void SizeSpecDialog::showResolution(bool shown) {
    m_resolutionLabel->setVisible(shown);
    m_resolution->setVisible(shown);
    m_dpiLabel->setVisible(shown);
}

std::string EditPictureSizeSpec(const std::string& spec, SizeSpecKind kind) {
    // Checked before a widget is made, since Qt widgets may be used only on the GUI thread. The
    // caller gets the same answer as for a cancel.
    if (!core::IsUiThread()) return "-1";
    SizeSpecDialog dialog(spec, kind, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return "-1";
    return dialog.Spec();
}

}  // namespace capture
