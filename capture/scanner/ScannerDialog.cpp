/*
 * Builds a form from the options a SANE device describes and later writes the edited values back.
 * The constructor walks the descriptors, reads each value it can show and lets MakeEditor choose a
 * widget from the constraint and type. Each row keeps the option's index, its editor and the value
 * first read. Apply compares that value with what EditorValue finds in the widget and sends the
 * differences. The SaneIF is held by reference and the handle is not closed here, so both must
 * stay valid until Apply has run.
 */
#include "capture/scanner/ScannerDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

#include "capture/scanner/SaneOptions.h"
#include "core/ui/TranslateForm.h"

namespace capture {

namespace {

// SANE strings may be null, which gives an empty text here.
QString Latin1(SANE_String_Const text) { return text ? QString::fromLatin1(text) : QString(); }

/// The unit shown behind a number, with its leading blank.
QString UnitSuffix(SANE_Unit unit) {
    switch (unit) {
        case SANE_UNIT_PIXEL:
            return QStringLiteral(" px");
        case SANE_UNIT_BIT:
            return QStringLiteral(" bit");
        case SANE_UNIT_MM:
            return QStringLiteral(" mm");
        case SANE_UNIT_DPI:
            return QStringLiteral(" dpi");
        case SANE_UNIT_PERCENT:
            return QStringLiteral(" %");
        case SANE_UNIT_MICROSECOND:
            return QStringLiteral(" \u00B5s");
        default:
            return {};
    }
}

/// The editor of one option, showing Value; null for an option no row can show.
QWidget* MakeEditor(const SANE_Option_Descriptor& option, const QVariant& value) {
    const bool fixed = option.type == SANE_TYPE_FIXED;
    // The constraint decides first: a list becomes a combo box whatever the option's type. A range
    // or no constraint falls through to the switch on the type.
    switch (option.constraint_type) {
        case SANE_CONSTRAINT_WORD_LIST: {
            auto* combo = new QComboBox;
            const SANE_Word* list = option.constraint.word_list;
            // The first word of a SANE word list is the number of values after it, so {3, 100,
            // 200, 300} is read from index 1 to 3.
            for (SANE_Word i = 1; i <= list[0]; ++i) {
                // Fixed values are stored in 1/65536 steps, so the word 98304 becomes 1.5. The
                // converted number is the entry's data, which is what EditorValue returns.
                const QVariant item = fixed ? QVariant(SANE_UNFIX(list[i])) : QVariant(static_cast<int>(list[i]));
                combo->addItem(item.toString(), item);
                if (item == value) combo->setCurrentIndex(combo->count() - 1);
            }
            return combo;
        }
        case SANE_CONSTRAINT_STRING_LIST: {
            auto* combo = new QComboBox;
            // A string list has no count and ends at a null pointer.
            for (const SANE_String_Const* item = option.constraint.string_list; *item; ++item)
                combo->addItem(Latin1(*item), Latin1(*item));
            // A current value that is not in the list gives index -1. The box then shows no entry,
            // its data is invalid, and Apply leaves the option alone unless the user picks one.
            combo->setCurrentIndex(combo->findData(value));
            return combo;
        }
        default:
            break;
    }
    switch (option.type) {
        case SANE_TYPE_BOOL: {
            auto* box = new QCheckBox;
            box->setChecked(value.toBool());
            return box;
        }
        case SANE_TYPE_INT: {
            auto* spin = new QSpinBox;
            if (option.constraint_type == SANE_CONSTRAINT_RANGE) {
                spin->setRange(option.constraint.range->min, option.constraint.range->max);
                // A quant of 0 means that the range has no step, and a step of 0 would make the
                // arrows do nothing, hence at least 1.
                spin->setSingleStep(std::max(1, static_cast<int>(option.constraint.range->quant)));
            } else {
                spin->setRange(INT_MIN, INT_MAX);
            }
            spin->setSuffix(UnitSuffix(option.unit));
            // Must follow the range: a new QSpinBox ends at 99 and would cut a value of 300 down
            // to 99.
            spin->setValue(value.toInt());
            return spin;
        }
        case SANE_TYPE_FIXED: {
            auto* spin = new QDoubleSpinBox;
            spin->setDecimals(2);
            if (option.constraint_type == SANE_CONSTRAINT_RANGE) {
                spin->setRange(SANE_UNFIX(option.constraint.range->min), SANE_UNFIX(option.constraint.range->max));
                if (option.constraint.range->quant > 0) spin->setSingleStep(SANE_UNFIX(option.constraint.range->quant));
            } else {
                // The limits of a signed 16.16 fixed number, with the upper end cut to the two
                // decimals shown.
                spin->setRange(-32768.0, 32767.99);
            }
            spin->setSuffix(UnitSuffix(option.unit));
            spin->setValue(value.toDouble());
            return spin;
        }
        case SANE_TYPE_STRING: {
            auto* edit = new QLineEdit(value.toString());
            // The option's size counts the terminating zero, so a size of 32 leaves room for 31
            // characters.
            edit->setMaxLength(option.size - 1);
            return edit;
        }
        default:
            return nullptr;
    }
}

}  // namespace

ScannerDialog::ScannerDialog(SaneIF& sane, SANE_Handle handle, const SaneDevice& device, QWidget* parent)
    : QDialog(parent), m_sane(sane), m_handle(handle) {
    setObjectName(QStringLiteral("ScannerDialog"));
    setWindowTitle(QString::fromLatin1((device.vendor + " " + device.model).c_str()));
    auto* layout = new QVBoxLayout(this);
    // A group box opens with its first row, so a group whose options are all hidden shows nothing.
    QFormLayout* form = nullptr;
    QString groupTitle;
    // Option 0 of a SANE device holds the number of options, so the rows start at 1. The walk
    // itself ends at the first null descriptor.
    for (SANE_Int index = 1;; ++index) {
        const SANE_Option_Descriptor* option = sane.GetOptionDescriptor(handle, index);
        if (!option) break;
        // A group is a heading without a value. Clearing form makes the next shown option open a
        // new box under this title.
        if (option->type == SANE_TYPE_GROUP) {
            form = nullptr;
            groupTitle = Latin1(option->title);
            continue;
        }
        // Tested before the value is read, so skipped options cost no read from the device.
        if ((option->cap & SANE_CAP_ADVANCED) || !IsSimpleSaneOption(*option)) continue;
        const QVariant value = GetSaneOption(sane, handle, index);
        if (!value.isValid()) continue;
        QWidget* editor = MakeEditor(*option, value);
        if (!editor) continue;
        editor->setObjectName(Latin1(option->name));
        editor->setToolTip(Latin1(option->desc));
        if (!form) {
            auto* group = new QGroupBox(groupTitle);
            form = new QFormLayout(group);
            layout->addWidget(group);
        }
        form->addRow(Latin1(option->title), editor);
        // The index is the device's, not the row's position: with option 1 a group and option 2
        // skipped, the first row holds 3. The editor pointer does not own the widget; the dialog
        // deletes it as a descendant.
        m_rows.push_back({index, editor, value});
    }
    auto* buttons = new QDialogButtonBox;
    QPushButton* scan = buttons->addButton(QStringLiteral("Skanna"), QDialogButtonBox::AcceptRole);
    scan->setObjectName(QStringLiteral("btScan"));
    scan->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    core::TranslateForm(this, "");
}

// Finds the widget's kind by casting, as rows do not store it. A combo box gives its entry's data
// and not its text, so numbers from a word list stay numbers. An invalid result tells Apply that
// there is nothing to set.
QVariant ScannerDialog::EditorValue(const Row& row) const {
    if (auto* combo = qobject_cast<QComboBox*>(row.editor)) return combo->currentData();
    if (auto* box = qobject_cast<QCheckBox*>(row.editor)) return box->isChecked();
    if (auto* spin = qobject_cast<QSpinBox*>(row.editor)) return spin->value();
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(row.editor)) return spin->value();
    if (auto* edit = qobject_cast<QLineEdit*>(row.editor)) return edit->text();
    return {};
}

// Values set before a refused one stay set on the device. The initial values are not updated, so a
// second call sends the same changes again.
SANE_Status ScannerDialog::Apply() {
    for (const Row& row : m_rows) {
        const QVariant value = EditorValue(row);
        // Compared with the value read at construction: 300 changed to 600 and back to 300 is not
        // sent.
        if (!value.isValid() || value == row.initial) continue;
        const SANE_Status status = SetSaneOption(m_sane, m_handle, row.index, value);
        if (status != SANE_STATUS_GOOD) return status;
    }
    return SANE_STATUS_GOOD;
}

}  // namespace capture
