/*
 * Edits the sheet size, the label grid, the margins and a table name of a label layout in a modal
 * dialog. The values are loaded into the controls as text, and OK checks the numeric entries
 * before the dialog may close. Only then are they written back and the pixel values derived from
 * them. The paper-size choice follows the typed width and height, so it changes while the user
 * types as well as during loading.
 */
#include "layouteditor/ui/dialogs/LabelSheetDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/Cp1252.h"
#include "core/MessageSink.h"
#include "core/ProgramHome.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/EditorUnits.h"
#include "layouteditor/ui/dialogs/LayoutLists.h"

using namespace core::literals;

namespace layouteditor {
namespace {

// Checking and storing both read through this helper, so the text that was checked is the text
// that is stored.
std::string Typed(const QLineEdit* edit) { return std::string(core::TrimControls(core::QStringToCp(edit->text()))); }

// A count typed as a whole number of at least 1.
bool ReadCount(const QLineEdit* edit, int* count) {
    std::int32_t value = 0;
    // "0", "-2" and an empty text all fail here, before the target is written, so the caller keeps
    // its earlier count.
    if (!core::TryStrToInt32(Typed(edit), &value) || value < 1) return false;
    *count = value;
    return true;
}

class LabelSheetDialog final : public QDialog {
public:
    LabelSheetDialog() {
        setObjectName(QStringLiteral("LabelSheetDialog"));
        setWindowTitle(QStringLiteral("Etikettlayoutegenskaper"));
        auto* layout = new QVBoxLayout(this);
        auto* grid = new QGridLayout;
        layout->addLayout(grid);
        const auto edit = [](QWidget* parent, const char* name) {
            auto* line = new QLineEdit(parent);
            line->setObjectName(QString::fromLatin1(name));
            line->setMaximumWidth(70);
            return line;
        };

        // Creates the group and its edits, so it has to run before the group is placed and before
        // the size edits are connected below.
        m_sheet.Build(this, false);
        grid->addWidget(m_sheet.group, 0, 0, 2, 1);

        // The doubled "&" shows as a single one; a lone "&" would mark a shortcut letter.
        auto* counts = new QGroupBox(QStringLiteral("Kolumner && rader"), this);
        counts->setObjectName(QStringLiteral("gbCounts"));
        auto* countGrid = new QGridLayout(counts);
        m_columns = edit(counts, "eColumns");
        m_rows = edit(counts, "eRows");
        countGrid->addWidget(new QLabel(QStringLiteral("Kolumner"), counts), 0, 0);
        countGrid->addWidget(m_columns, 0, 1);
        countGrid->addWidget(new QLabel(QStringLiteral("Rader"), counts), 1, 0);
        countGrid->addWidget(m_rows, 1, 1);
        grid->addWidget(counts, 0, 1);

        auto* margins = new QGroupBox(QStringLiteral("Marginaler"), this);
        margins->setObjectName(QStringLiteral("gbMargins"));
        auto* marginGrid = new QGridLayout(margins);
        // The order top, bottom, left, right is shared with the captions below and with the arrays
        // in Load() and Store(). Changing it in one place would swap margins without any error.
        m_margins = {edit(margins, "eTop"), edit(margins, "eBottom"), edit(margins, "eLeft"), edit(margins, "eRight")};
        const std::array<const char16_t*, 4> marginNames{u"Överkant", u"Underkant", u"Vänsterkant", u"Högerkant"};
        for (int i = 0; i < 4; ++i) {
            marginGrid->addWidget(new QLabel(QString::fromUtf16(marginNames[i]), margins), i, 0);
            marginGrid->addWidget(m_margins[static_cast<std::size_t>(i)], i, 1);
        }
        grid->addWidget(margins, 1, 1);

        m_otherGroup = new QGroupBox(QStringLiteral("Övrigt"), this);
        m_otherGroup->setObjectName(QStringLiteral("gbOther"));
        auto* otherRow = new QHBoxLayout(m_otherGroup);
        otherRow->addWidget(new QLabel(QStringLiteral("Tabell"), m_otherGroup));
        m_table = new QComboBox(m_otherGroup);
        m_table->setObjectName(QStringLiteral("cbTable"));
        m_table->setEditable(true);
        // A typed table name is used as it stands, but pressing Enter does not add it to the list.
        m_table->setInsertPolicy(QComboBox::NoInsert);
        otherRow->addWidget(m_table, 1);
        grid->addWidget(m_otherGroup, 2, 0, 1, 2);

        const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
        connect(buttons.ok, &QPushButton::clicked, this, [this] { Accept(); });
        for (QLineEdit* size : {m_sheet.width, m_sheet.height})
            connect(size, &QLineEdit::textChanged, this, [this] { SizeTyped(); });
        core::TranslateForm(this, "", false);
    }

    void Load(const EditorUnitValues& values) {
        m_sheet.width->setText(core::CpToQString(values.LabelSheetWidth));
        m_sheet.height->setText(core::CpToQString(values.LabelSheetHeight));
        // textChanged is not emitted when the new text equals the old, as with an empty size in a
        // fresh edit, so the choice is brought up to date here in any case.
        SizeTyped();
        m_columns->setText(QString::number(values.LabelColumns));
        m_rows->setText(QString::number(values.LabelRows));
        const std::array<const std::string*, 4> margins{&values.LabelMarginTop, &values.LabelMarginBottom,
                                                        &values.LabelMarginLeft, &values.LabelMarginRight};
        for (std::size_t i = 0; i < 4; ++i) m_margins[i]->setText(core::CpToQString(*margins[i]));
        // The list is filled before the stored table is shown in it.
        for (const std::string& table : ListLayoutNames(core::ProgramFolder(), "*.tab"))
            m_table->addItem(core::CpToQString(table));
        ShowTableItem(*m_table, values.LabelTable);
        // Hiding the group does not empty the combo box, so Store() still writes its text back.
        m_otherGroup->setHidden(values.LabelHideOther);
    }

    void Store(EditorUnitValues& values) const {
        values.LabelSheetWidth = Typed(m_sheet.width);
        values.LabelSheetHeight = Typed(m_sheet.height);
        // The results can be ignored because Accept() has already read both counts successfully; a
        // failed read would leave the old count.
        ReadCount(m_columns, &values.LabelColumns);
        ReadCount(m_rows, &values.LabelRows);
        const std::array<std::string*, 4> margins{&values.LabelMarginTop, &values.LabelMarginBottom,
                                                  &values.LabelMarginLeft, &values.LabelMarginRight};
        for (std::size_t i = 0; i < 4; ++i) {
            // Accept() lets a margin be empty, and here it becomes "0". A typed margin keeps its
            // own text, trimmed.
            const std::string typed = Typed(m_margins[i]);
            *margins[i] = typed.empty() ? std::string("0") : typed;
        }
        values.LabelTable = core::QStringToCp(m_table->currentText());
        // Comes last, so that the derivation works on the new sizes, counts and margins.
        DeriveLabelPixels(values);
    }

private:
    // The two A4 sizes typed exactly check their choice; anything else is "Annan".
    void SizeTyped() {
        // The raw texts are compared, not numbers: "210" with "297" is portrait, "297" with "210"
        // landscape, while "210,0" or a leading blank gives the free choice.
        const QString w = m_sheet.width->text();
        const QString h = m_sheet.height->text();
        QRadioButton* choice = w == QStringLiteral("210") && h == QStringLiteral("297")   ? m_sheet.a4Portrait
                               : w == QStringLiteral("297") && h == QStringLiteral("210") ? m_sheet.a4Landscape
                                                                                          : m_sheet.other;
        // Typing that does not alter the choice ends here, so Chosen() runs only when another
        // button becomes checked.
        if (choice->isChecked()) return;
        choice->setChecked(true);
        m_sheet.Chosen();
    }

    // Every value is checked before anything is stored; a wrong one is shown and the dialog stays.
    void Accept() {
        // Receives the counts only for the check; Store() reads them again.
        int count = 0;
        if (!ReadCount(m_columns, &count) || !ReadCount(m_rows, &count)) {
            core::ShowAppMessageBox("Antal kolumner och rader måste vara heltal större än 0."_cp, "",
                                    core::MB_ICONERROR);
            return;
        }
        // The order decides which wrong entry is reported first, because the loop stops at the
        // first failure.
        const std::array<std::pair<const QLineEdit*, bool>, 6> numbers{// edit, may be empty
                                                                       {{m_sheet.width, false},
                                                                        {m_sheet.height, false},
                                                                        {m_margins[0], true},
                                                                        {m_margins[1], true},
                                                                        {m_margins[2], true},
                                                                        {m_margins[3], true}}};
        for (const auto& [edit, mayBeEmpty] : numbers) {
            const std::string text = Typed(edit);
            // An empty margin passes without being read as a number. An empty width or height has
            // no such exemption and must pass ReadNumber() like any other text.
            if ((mayBeEmpty && text.empty()) || ReadNumber(text)) continue;
            core::ShowAppMessageBox(NotANumberMessage(text), "", core::MB_ICONERROR);
            return;
        }
        // Reached only when every check has passed, so Store() does not run on rejected input.
        done(1);
    }

    SheetSizeGroup m_sheet;
    QLineEdit* m_columns = nullptr;
    QLineEdit* m_rows = nullptr;
    std::array<QLineEdit*, 4> m_margins{};  // top, bottom, left, right
    QGroupBox* m_otherGroup = nullptr;
    QComboBox* m_table = nullptr;
};

}  // namespace

bool ShowLabelSheetProperties(EditorUnitValues& values) {
    LabelSheetDialog dialog;
    dialog.Load(values);
    // Any result but 1 leaves before Store(), so the caller's values are untouched.
    if (dialog.exec() != 1) return false;
    dialog.Store(values);
    return true;
}

}  // namespace layouteditor
