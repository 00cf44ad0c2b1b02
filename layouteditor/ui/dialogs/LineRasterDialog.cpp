/*
 * Edits the line-raster items of a tabbed parameter string in a modal dialog. Load fills the
 * controls from the string, the user changes them, and Store writes them back once the dialog has
 * ended with OK. The spacing stays text throughout and is turned into a number just for the arrow
 * buttons, while the threshold lives in the slider and its label follows it. The caller's string
 * is untouched until Store.
 */
#include "layouteditor/ui/dialogs/LineRasterDialog.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Colours.h"
#include "core/NumberFormat.h"
#include "core/ParamStrings.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "printing/dialogs/ColorCombo.h"

namespace layouteditor {
namespace {

// Millimetres or points are not fixed here; one arrow click adds or takes off this much, so "1,00"
// becomes "1,25" or "0,75".
constexpr double kSpacingStep = 0.25;

class LineRasterDialog final : public QDialog {
public:
    LineRasterDialog() {
        setObjectName(QStringLiteral("LineRasterDialog"));
        setWindowTitle(QStringLiteral("Linjeinställningar"));
        auto* layout = new QVBoxLayout(this);
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("Linjeavstånd"), this), 0, 0);
        m_spacing = new QLineEdit(this);
        m_spacing->setObjectName(QStringLiteral("edLineSpace"));
        auto* spacingRow = new QHBoxLayout;
        spacingRow->addWidget(m_spacing);
        auto* up = new QToolButton(this);
        up->setObjectName(QStringLiteral("udLineUp"));
        up->setArrowType(Qt::UpArrow);
        auto* down = new QToolButton(this);
        down->setObjectName(QStringLiteral("udLineDown"));
        down->setArrowType(Qt::DownArrow);
        spacingRow->addWidget(up);
        spacingRow->addWidget(down);
        grid->addLayout(spacingRow, 0, 1);

        m_thresholdLabel = new QLabel(this);
        m_thresholdLabel->setObjectName(QStringLiteral("laThreshold"));
        auto* thresholdCaption = new QHBoxLayout;
        thresholdCaption->addWidget(new QLabel(QStringLiteral("Tröskelvärde: "), this));
        thresholdCaption->addWidget(m_thresholdLabel);
        grid->addLayout(thresholdCaption, 1, 0);
        m_threshold = new QSlider(Qt::Horizontal, this);
        m_threshold->setObjectName(QStringLiteral("tpThreshold"));
        m_threshold->setRange(0, 255);
        m_threshold->setTickInterval(16);
        m_threshold->setTickPosition(QSlider::TicksBelow);
        grid->addWidget(m_threshold, 1, 1);

        grid->addWidget(new QLabel(QStringLiteral("Färg"), this), 2, 0);
        m_colour = new printing::ColorCombo(this);
        m_colour->setObjectName(QStringLiteral("cbColor"));
        printing::FillColorCombo(*m_colour, "");
        grid->addWidget(m_colour, 2, 1);
        layout->addLayout(grid);

        connect(up, &QToolButton::clicked, this, [this] { Step(kSpacingStep); });
        connect(down, &QToolButton::clicked, this, [this] { Step(-kSpacingStep); });
        // Connected before Load runs, so a value set there reaches the label as well as one
        // dragged by the user.
        connect(m_threshold, &QSlider::valueChanged, this,
                [this](int value) { m_thresholdLabel->setText(QString::number(value)); });
        const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
        // The result 1 is what ShowImFxLines tests for; Cancel must end with another value.
        connect(buttons.ok, &QPushButton::clicked, this, [this] { done(1); });
        core::TranslateForm(this, "", false);
    }

    void Load(const std::string& params) {
        m_spacing->setText(core::CpToQString(core::GetTabbedParamDef("ImFxLineSpace", params, "1,00")));
        // The slider clamps to its range 0 to 255, so a stored 300 is shown, and after OK stored,
        // as 255.
        m_threshold->setValue(static_cast<int>(core::GetTabbedParamInt("ImFxLineThreshold", params, 127)));
        // valueChanged is sent on a change only. A stored 0 equals the slider's starting value and
        // would leave the label empty without this line; reading the slider back also gives the
        // clamped number.
        m_thresholdLabel->setText(QString::number(m_threshold->value()));
        printing::SetColorComboHex(*m_colour, core::GetTabbedParamDef("ImFxLineColor", params, "000000"));
    }

    // The colour is read here because "Välj..." asks for it only now, starting on black.
    void Store(std::string& params) {
        const int colour = printing::GetColorComboValue(*m_colour, 0, {.startOnHint = false, .customFromHint = false});
        // Each call returns the changed string, so the result has to be fed into the next call or
        // the earlier items would be lost.
        params = core::SetTabbedParam("ImFx", "Line", params);
        params = core::SetTabbedParam("ImFxLineSpace", core::QStringToCp(m_spacing->text()), params);
        params = core::SetTabbedParamInt("ImFxLineThreshold", m_threshold->value(), params);
        params = core::SetTabbedParam("ImFxLineColor", core::ColorToHex(colour), params);
    }

private:
    // Down stops at 0: a step that would go below it changes nothing.
    void Step(double delta) {
        const double value = core::StrToFloatAnySep(core::QStringToCp(m_spacing->text())) + delta;
        // From "0,25" one step down gives 0, which is accepted; from "0,10" it would give -0.15,
        // so the text stays "0,10".
        if (value < 0) return;
        // The text is rewritten with two decimals, whatever form was typed.
        m_spacing->setText(core::CpToQString(core::FormatFloat("0.00", value)));
    }

    QLineEdit* m_spacing = nullptr;
    QSlider* m_threshold = nullptr;
    QLabel* m_thresholdLabel = nullptr;
    printing::ColorCombo* m_colour = nullptr;
};

}  // namespace

bool ShowImFxLines(std::string& params) {
    LineRasterDialog dialog;
    dialog.Load(params);
    // Leaving here keeps params as it was. Store runs while the dialog object still exists,
    // because it reads the widgets after exec has closed the window.
    if (dialog.exec() != 1) return false;
    dialog.Store(params);
    return true;
}

}  // namespace layouteditor
