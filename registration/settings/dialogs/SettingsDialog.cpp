/*
 * Builds a settings dialog from a copy of a SettingsExState and hands an edited copy back. Both
 * group boxes are filled first and the handlers connected afterwards, so the first filling
 * triggers no edit handler. The field rows and the raw host format live in state_ and change as
 * the user edits; the errand list, check boxes and spin boxes hold their own values until State()
 * collects them. Step buttons and drops end in the same two move methods. ShowSettingsEx runs the
 * dialog on the running settings and writes back only after OK.
 */
#include "registration/settings/dialogs/SettingsDialog.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "registration/RegistrationState.h"
#include "registration/settings/dialogs/FormatEditor.h"

namespace registration {

namespace {

// The same role number holds the field's name in FieldColumn; the two do not clash because they
// sit on items of different columns.
constexpr int kCaseRole = Qt::UserRole;  // the case mode of a row ("AA", "aa", "Aa" or "")

QString CaseHint() { return QStringLiteral("AA = Versaler, aa = Gemener, Aa = Auto, (Ingenting) = Normal"); }

// A list whose rows are moved by dropping a row on another: the drop is handed to OnMove (from,
// to) and the view itself moves nothing.
template <typename Base>
class RowDropView : public Base {
public:
    explicit RowDropView(QWidget* parent) : Base(parent) {
        this->setSelectionMode(QAbstractItemView::SingleSelection);
        this->setDragEnabled(true);
        this->setAcceptDrops(true);
        this->setDropIndicatorShown(true);
        this->setDragDropMode(QAbstractItemView::InternalMove);
    }
    // A callback, since a class template cannot carry Q_OBJECT and so has no signals of its own.
    // While it is empty a drop moves nothing.
    std::function<void(int from, int to)> onMove;

protected:
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (event->source() != this) return event->ignore();
        Base::dragMoveEvent(event);  // the drop indicator and scrolling
        // The items carry no drop flag, so the base class may refuse the spot under the mouse.
        // Accepting after the base call lets a row be dropped there all the same.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
    void dropEvent(QDropEvent* event) override {
        if (event->source() != this) return event->ignore();
        const QModelIndex target = this->indexAt(event->position().toPoint());
        // A drop below the last row counts as a drop on it. With 5 rows, row 1 dropped in the
        // empty area gives onMove(1, 4); in an empty view the target is -1 and nothing is called.
        const int to = target.isValid() ? target.row() : this->model()->rowCount() - 1;
        const int from = this->currentIndex().row();
        // The rows are moved here; the view is told that nothing was dropped, so it removes nothing.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        if (onMove && from >= 0 && to >= 0 && from != to) onMove(from, to);
    }
};

// The case column: the mode's word centred in a small font on the window colour, in a grey frame.
class CaseModeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints the cell without calling the base class, so a selected row shows no highlight here.
    // The word comes from the item's kCaseRole value, so setting that value is enough to change
    // what is shown.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        painter->fillRect(option.rect, option.palette.window());
        painter->setPen(QColor(Qt::gray));
        // drawRect covers one pixel more than the given width and height. A cell of 60 by 20
        // becomes 59 by 17 starting at row 1, so the frame fills rows 1 to 18 and leaves one pixel
        // free above and below.
        painter->drawRect(option.rect.adjusted(0, 1, -1, -2));
        QFont font = option.font;
        font.setPointSize(7);
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::WindowText));
        const std::string mode = core::QStringToCp(index.data(kCaseRole).toString());
        painter->drawText(option.rect, Qt::AlignCenter, core::CpToQString(CaseModeText(mode)));
        painter->restore();
    }
};

// A box that is not changeable still shows its mark, because the check state is set either way and
// only the flag for toggling is left out. Without the drag flag a row could not be dragged by this
// cell.
QTableWidgetItem* CheckItem(bool checked, bool changeable, const QString& text = {}) {
    auto* item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (changeable) flags |= Qt::ItemIsUserCheckable;
    item->setFlags(flags);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

// Push buttons in a QDialog are auto-default; switching that off keeps Enter from stepping a row
// instead of confirming the dialog.
QPushButton* StepButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QCheckBox* FlagBox(const QString& text, const char* name, bool checked, QVBoxLayout* layout) {
    auto* box = new QCheckBox(text);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    layout->addWidget(box);
    return box;
}

// The range must come before the value, as a QSpinBox clamps to the range in force and its default
// upper limit of 99 would turn 100 into 99. A state value of 250 shows as 100 and also comes back
// from State() as 100.
QSpinBox* UpDown(const char* name, int value) {
    auto* spin = new QSpinBox;
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, 100);
    spin->setValue(value);
    return spin;
}

}  // namespace

SettingsDialog::SettingsDialog(const SettingsExState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("dlgSettingsEx"));
    setWindowTitle(QStringLiteral("Inställningar"));
    // The widget pointers are not set until the two Build methods have run, so connecting and
    // updating the buttons must come after them.
    QGroupBox* data = BuildDataGroup();
    QGroupBox* visit = BuildNewVisitGroup();

    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    groups->addWidget(data, 3);
    groups->addWidget(visit, 2);
    layout->addLayout(groups);
    const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);

    ConnectRowButtons();
    // No selection change has been signalled yet, so the buttons get their first enabled state
    // here.
    UpdateFieldButtons();
    UpdateErrandButtons();

    core::TranslateForm(this, "");
}

QGroupBox* SettingsDialog::BuildDataGroup() {
    // "Uppgifter": the errands, the field grid and the autocomplete hits.
    auto* data = new QGroupBox(QStringLiteral("Uppgifter"), this);
    data->setObjectName(QStringLiteral("gbData"));
    auto* dataLayout = new QGridLayout(data);

    errandsCaption_ = new QLabel(QStringLiteral("Ärende"), data);
    errandsCaption_->setObjectName(QStringLiteral("lblArende"));
    auto* errandList = new RowDropView<QListWidget>(data);
    errandList->onMove = [this](int from, int to) { MoveErrandRow(from, to); };
    errands_ = errandList;
    errands_->setObjectName(QStringLiteral("clbArende"));
    // From here on the items hold the order and marks of the errands; state_.errands is not kept
    // in step, and State() rebuilds the list from the items.
    for (const SettingsErrandRow& row : state_.errands) {
        auto* item = new QListWidgetItem(core::CpToQString(row.errand), errands_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setCheckState(row.checked ? Qt::Checked : Qt::Unchecked);
    }
    errands_->setEnabled(state_.errandsEnabled);
    errandsCaption_->setEnabled(state_.errandsEnabled);
    errandsCaption_->setBuddy(errands_);
    errandUp_ = StepButton(QStringLiteral("Upp"), "btnErrandUp", data);
    errandDown_ = StepButton(QStringLiteral("Ner"), "btnErrandDown", data);

    auto* fieldGrid = new RowDropView<QTableWidget>(data);
    fieldGrid->onMove = [this](int from, int to) { MoveFieldRow(from, to); };
    fields_ = fieldGrid;
    fields_->setObjectName(QStringLiteral("cklOvrigt"));
    fields_->setColumnCount(4);
    fields_->setHorizontalHeaderLabels(
        {QStringLiteral("Fält"), QStringLiteral("Måste"), QStringLiteral("Shiftläge"), QStringLiteral("Autosök")});
    fields_->horizontalHeaderItem(CaseColumn)->setToolTip(CaseHint());
    fields_->setSelectionBehavior(QAbstractItemView::SelectRows);
    fields_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fields_->verticalHeader()->hide();
    fields_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fields_->verticalHeader()->setDefaultSectionSize(fields_->fontMetrics().height() + 6);
    fields_->horizontalHeader()->setSectionResizeMode(FieldColumn, QHeaderView::Stretch);
    for (int column : {MustColumn, CaseColumn, AutoColumn})
        fields_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // A view does not take ownership of a column delegate, so the table is made its parent and
    // deletes it.
    fields_->setItemDelegateForColumn(CaseColumn, new CaseModeDelegate(fields_));
    fields_->setShowGrid(false);
    fields_->setWordWrap(false);
    fieldUp_ = StepButton(QStringLiteral("Upp"), "btnFieldUp", data);
    fieldDown_ = StepButton(QStringLiteral("Ner"), "btnFieldDown", data);
    FillFieldGrid();
    // Room for the header and eight rows. With a header of 24, rows of 20 and a frame of 1 this
    // gives 24 + 160 + 2 + 2 = 188 pixels, and the errand list gets 188 / 2 + 20 = 114.
    const int gridHeight = fields_->horizontalHeader()->sizeHint().height() +
                           8 * fields_->verticalHeader()->defaultSectionSize() + 2 * fields_->frameWidth() + 2;
    fields_->setFixedHeight(gridHeight);
    fields_->setMinimumWidth(380);
    errands_->setFixedHeight(gridHeight / 2 + 20);

    auto* hitsLabel = new QLabel(QStringLiteral("Antal poster vid autosök"), data);
    autocompleteHits_ = UpDown("seAutocompleteHits", state_.autocompleteHits);
    hitsLabel->setBuddy(autocompleteHits_);

    auto* errandButtons = new QVBoxLayout;
    errandButtons->addWidget(errandUp_);
    errandButtons->addWidget(errandDown_);
    errandButtons->addStretch(1);
    auto* fieldButtons = new QVBoxLayout;
    fieldButtons->addWidget(fieldUp_);
    fieldButtons->addWidget(fieldDown_);
    fieldButtons->addStretch(1);
    auto* hitsRow = new QHBoxLayout;
    hitsRow->addWidget(hitsLabel);
    hitsRow->addWidget(autocompleteHits_);
    hitsRow->addStretch(1);
    dataLayout->addWidget(errandsCaption_, 0, 0);
    dataLayout->addWidget(errands_, 1, 0);
    dataLayout->addLayout(errandButtons, 1, 1);
    dataLayout->addWidget(fields_, 2, 0);
    dataLayout->addLayout(fieldButtons, 2, 1);
    dataLayout->addLayout(hitsRow, 3, 0, 1, 2);
    return data;
}

QGroupBox* SettingsDialog::BuildNewVisitGroup() {
    // "Vid nytt besök": the flags, the result time and the host format.
    auto* visit = new QGroupBox(QStringLiteral("Vid nytt besök"), this);
    visit->setObjectName(QStringLiteral("gbNewVisit"));
    auto* visitLayout = new QVBoxLayout(visit);
    regCheckin_ = FlagBox(QStringLiteral("Markera som incheckad"), "chkRegCheckin", state_.regCheckin, visitLayout);
    regValidTo_ = FlagBox(QStringLiteral("Giltigt tom idag"), "chkRegValidTo", state_.regValidTo, visitLayout);
    regIncomplete_ = FlagBox(QStringLiteral("Markera som skall kompletteras"), "chkRegIncomplete", state_.regIncomplete,
                             visitLayout);
    checkIfVisitorFound_ = FlagBox(QStringLiteral("Fyll på fält om besökare hittas"), "chkCheckIfVisitorFound",
                                   state_.checkIfVisitorFound, visitLayout);
    mustBePreBooked_ = FlagBox(QStringLiteral("Besökare måste vara förbokad"), "chkMustBePreBooked",
                               state_.mustBePreBooked, visitLayout);
    mottagMustExist_ = FlagBox(QStringLiteral("Kontrollera att besöksmottagaren existerar"), "chkMottagMustExist",
                               state_.mottagMustExist, visitLayout);
    useConfirm_ =
        FlagBox(QStringLiteral("Godkänn uppgifter innan slutför"), "chkUseConfirm", state_.useConfirm, visitLayout);
    useAlertVisitor_ =
        FlagBox(QStringLiteral("Avisera besökare"), "chkUseAlertVisitor", state_.useAlertVisitor, visitLayout);
    // Disabling the box keeps its mark, and State() still reads it.
    useAlertVisitor_->setEnabled(state_.alertVisitorEnabled);

    auto* resultRow = new QHBoxLayout;
    auto* resultLabel = new QLabel(QStringLiteral("Visa resultatsidan"));
    resultTime_ = UpDown("seResultTime", state_.resultTime);
    resultLabel->setBuddy(resultTime_);
    resultRow->addWidget(resultLabel);
    resultRow->addWidget(resultTime_);
    resultRow->addWidget(new QLabel(QStringLiteral("sek")));
    resultRow->addStretch(1);
    visitLayout->addSpacing(8);
    visitLayout->addLayout(resultRow);

    auto* formatLabel = new QLabel(QStringLiteral("Formatera mottagarfält"));
    hostFormat_ = new QLineEdit;
    hostFormat_->setObjectName(QStringLiteral("edHostFormat"));
    hostFormat_->setReadOnly(true);
    auto* formatButton = new QToolButton;
    formatButton->setObjectName(QStringLiteral("btnHostFormat"));
    formatButton->setText(QStringLiteral("..."));
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(hostFormat_, 1);
    formatRow->addWidget(formatButton);
    visitLayout->addWidget(formatLabel);
    visitLayout->addLayout(formatRow);
    visitLayout->addStretch(1);
    // Only the form with display names is shown. The raw format stays in state_.hostFormat, and
    // this text is not read back.
    hostFormat_->setText(core::CpToQString(FieldNamesToDisplayNames(state_.hostFormat, HostDisplayNames())));
    connect(formatButton, &QToolButton::clicked, this, &SettingsDialog::EditHostFormat);
    return visit;
}

void SettingsDialog::ConnectRowButtons() {
    // "Upp" and "Ner" step the selected row by -1 and +1.
    auto connectSteps = [this](QPushButton* up, QPushButton* down, std::function<int()> current,
                               void (SettingsDialog::*move)(int, int)) {
        // The step is copied by an init capture because a C++17 lambda cannot capture a structured
        // binding by name. With no row selected, "Ner" asks for a move from -1 to 0, which the
        // move methods turn down.
        for (auto [button, step] : {std::pair{up, -1}, std::pair{down, 1}})
            connect(button, &QPushButton::clicked, this, [this, current, move, step = step] {
                const int row = current();
                (this->*move)(row, row + step);
            });
    };
    connectSteps(
        errandUp_, errandDown_, [this] { return errands_->currentRow(); }, &SettingsDialog::MoveErrandRow);
    connectSteps(
        fieldUp_, fieldDown_, [this] { return fields_->currentRow(); }, &SettingsDialog::MoveFieldRow);
    connect(errands_, &QListWidget::currentRowChanged, this, &SettingsDialog::UpdateErrandButtons);
    connect(errands_, &QListWidget::itemChanged, this, &SettingsDialog::UpdateHostCheck);
    connect(fields_, &QTableWidget::currentCellChanged, this, &SettingsDialog::UpdateFieldButtons);
    connect(fields_, &QTableWidget::cellChanged, this, &SettingsDialog::FieldItemChanged);
    connect(fields_, &QTableWidget::cellClicked, this, &SettingsDialog::FieldCellClicked);
}

// Rebuilds the cells from state_.fields. Grid row i is element i of that vector, and the edit and
// click handlers index by it. setItem deletes the cell it replaces, so no item pointer may be kept
// across a refill.
void SettingsDialog::FillFieldGrid() {
    // Once the handlers are connected, setting a cell emits cellChanged. Without this flag a
    // refill after a move would run the edit handler while the rest of the row still shows the old
    // field.
    filling_ = true;
    fields_->setRowCount(static_cast<int>(state_.fields.size()));
    for (int i = 0; i < fields_->rowCount(); ++i) {
        const SettingsFieldRow& row = state_.fields[static_cast<std::size_t>(i)];
        // The shown and mandatory marks of the name field are visible but fixed; its autocomplete
        // mark can still be changed.
        const bool isName = row.name == kNameField;
        QTableWidgetItem* name = CheckItem(row.shown, !isName, core::CpToQString(row.displayName));
        name->setData(Qt::UserRole, core::CpToQString(row.name));
        fields_->setItem(i, FieldColumn, name);
        fields_->setItem(i, MustColumn, CheckItem(row.must, !isName));
        auto* caseItem = new QTableWidgetItem;
        caseItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        caseItem->setData(kCaseRole, core::CpToQString(row.caseMode));
        caseItem->setToolTip(CaseHint());
        fields_->setItem(i, CaseColumn, caseItem);
        fields_->setItem(i, AutoColumn, CheckItem(row.autoComplete, true));
    }
    filling_ = false;
}

// Writes a toggled box straight into the field row, so a later move carries it along. It also runs
// when FieldCellClicked stores a case mode, but that column matches none of the tests and nothing
// is written.
void SettingsDialog::FieldItemChanged(int row, int column) {
    if (filling_ || row < 0 || row >= static_cast<int>(state_.fields.size())) return;
    SettingsFieldRow& field = state_.fields[static_cast<std::size_t>(row)];
    const bool checked = fields_->item(row, column)->checkState() == Qt::Checked;
    if (column == FieldColumn) field.shown = checked;
    if (column == MustColumn) field.must = checked;
    if (column == AutoColumn) field.autoComplete = checked;
    if (column == FieldColumn) UpdateHostCheck();
}

void SettingsDialog::FieldCellClicked(int row, int column) {
    if (row < 0 || row >= static_cast<int>(state_.fields.size())) return;
    // The case column has no check box, so a click steps the mode instead: first in the state,
    // then in the cell that paints it.
    if (column == CaseColumn) {
        SettingsFieldRow& field = state_.fields[static_cast<std::size_t>(row)];
        field.caseMode = NextCaseMode(field.caseMode);
        fields_->item(row, CaseColumn)->setData(kCaseRole, core::CpToQString(field.caseMode));
    }
    if (column == MustColumn || column == AutoColumn) UpdateHostCheck();
}

void SettingsDialog::MoveFieldRow(int from, int to) {
    // Each row carries its field's marks and case mode, so the field keeps them wherever it goes.
    if (!MoveListRow(state_.fields, from, to)) return;
    FillFieldGrid();
    // The refill does not select the moved row, so it is made current here. The button update that
    // follows also covers the case where this cell was already current and no signal comes.
    fields_->setCurrentCell(to, FieldColumn);
    UpdateFieldButtons();
}

// The target is the place after removal: in A, B, C, D a move from 0 to 2 first leaves B, C, D and
// then gives B, C, A, D. takeItem hands over the item with its text and mark, and insertItem gives
// it back to the list. The bounds come first because takeItem returns null for a row outside the
// list.
void SettingsDialog::MoveErrandRow(int from, int to) {
    if (from < 0 || to < 0 || from >= errands_->count() || to >= errands_->count()) return;
    QListWidgetItem* item = errands_->takeItem(from);
    errands_->insertItem(to, item);
    errands_->setCurrentRow(to);
    UpdateErrandButtons();
}

// With 3 rows, row 0 allows only "Ner" and row 2 only "Upp"; with no current row, -1, both are
// off.
void SettingsDialog::UpdateFieldButtons() {
    const int row = fields_->currentRow();
    fieldUp_->setEnabled(row > 0);
    fieldDown_->setEnabled(row >= 0 && row < fields_->rowCount() - 1);
}

// The buttons are separate widgets, so disabling the list does not stop them; they must be
// switched off here as well.
void SettingsDialog::UpdateErrandButtons() {
    const int row = errands_->currentRow();
    const bool enabled = errands_->isEnabled();
    errandUp_->setEnabled(enabled && row > 0);
    errandDown_->setEnabled(enabled && row >= 0 && row < errands_->count() - 1);
}

// Acts only when the current row is the host field: the check that the host exists can then be
// changed only while that field is shown. Other rows leave the box as it is. Disabling does not
// clear its mark.
void SettingsDialog::UpdateHostCheck() {
    const int row = fields_->currentRow();
    if (row < 0 || row >= static_cast<int>(state_.fields.size())) return;
    const SettingsFieldRow& field = state_.fields[static_cast<std::size_t>(row)];
    if (field.name == kHostField) mottagMustExist_->setEnabled(field.shown);
}

// Edits a copy, so a cancel leaves the state untouched. A format emptied in the editor falls back
// to kDefaultHostFormat.
void SettingsDialog::EditHostFormat() {
    std::string format = state_.hostFormat;
    if (!EditDisplayFormat(&format, HostDisplayNames(), {}, this)) return;
    if (format.empty()) format = kDefaultHostFormat;
    state_.hostFormat = format;
    hostFormat_->setText(core::CpToQString(FieldNamesToDisplayNames(state_.hostFormat, HostDisplayNames())));
}

// Starts from state_, which brings the field rows and the raw host format, then overwrites what
// the widgets hold. A new widget must be read here, unless its handler writes to state_, or its
// edit is lost.
SettingsExState SettingsDialog::State() const {
    SettingsExState state = state_;
    state.resultTime = resultTime_->value();
    state.errands.clear();
    for (int i = 0; i < errands_->count(); ++i)
        state.errands.push_back(
            {core::QStringToCp(errands_->item(i)->text()), errands_->item(i)->checkState() == Qt::Checked});
    state.regCheckin = regCheckin_->isChecked();
    state.regValidTo = regValidTo_->isChecked();
    state.regIncomplete = regIncomplete_->isChecked();
    state.checkIfVisitorFound = checkIfVisitorFound_->isChecked();
    state.mustBePreBooked = mustBePreBooked_->isChecked();
    state.mottagMustExist = mottagMustExist_->isChecked();
    state.useConfirm = useConfirm_->isChecked();
    state.useAlertVisitor = useAlertVisitor_->isChecked();
    state.autocompleteHits = autocompleteHits_->value();
    return state;
}

bool ShowSettingsEx(const SettingsDialogInputs& inputs, QWidget* parent) {
    // The State() calls here reach the free function with the running settings, while
    // dialog.State() below is the edited copy. The dialog is a local, so its widgets still exist
    // when they are read after exec returns.
    SettingsDialog dialog(OpenSettingsEx(State().app, State().reg, inputs), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    AcceptSettingsEx(dialog.State(), &State().app, &State().reg);
    return true;
}

}  // namespace registration
