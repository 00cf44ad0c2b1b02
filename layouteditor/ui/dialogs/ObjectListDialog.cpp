/*
 * Shows the document's objects as filtered rows and writes row selection, check marks and order
 * changes straight into the document while the dialog is open. A row keeps only its object's
 * identity, which is looked up again at each use. m_busy is set while the code itself changes
 * rows, so that the signals this raises are not taken for the user's actions. The rows are filled
 * after construction, and refilled when the filter or the order changes.
 */
#include "layouteditor/ui/dialogs/ObjectListDialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/Translate.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "layouteditor/model/LayoutDocument.h"
#include "layouteditor/model/display/ObjectDisplay.h"
#include "layouteditor/ui/EditorIcons.h"

namespace layouteditor {

namespace {

constexpr int kIdentityRole = Qt::UserRole + 1;

// The filter's items after "show all": the tools' hints, each with a kind it shows (for its image).
struct FilterItem {
    const char* hint;
    int kind;
};
// Entry n here is combo box item n + 1, because "show all" takes item 0. The order must match the
// cases of FilterShows: "Streckkod" is the third entry and so case 3. The hints are code page
// bytes and need CpToQString.
constexpr FilterItem kFilterItems[] = {
    {"Fast text", kFixedText},   {"Data f\xE4lt", kDataFieldObject}, {"Streckkod", kBarcodePicture},
    {"Figur", kShapeObject},     {"Fast bild", kFixedPicture},       {"Dynamisk bild", kDynamicPicture},
    {"Kortobjekt", kCardObject},
};

}  // namespace

// Index is the combo box's current index. -1, when no item is current, reaches the default and
// shows nothing. Item 1 covers three text kinds, though its table entry names just one for the
// icon.
bool TdlgObjectList::FilterShows(int index, int kind) {
    switch (index) {
        case 0:
            return true;
        case 1:
            return kind == kFixedText || kind == kDataText || kind == kCombinedText;
        case 2:
            return kind == kDataFieldObject;
        case 3:
            return kind == kBarcodePicture;
        case 4:
            return kind == kShapeObject;
        case 5:
            return kind == kFixedPicture;
        case 6:
            return kind == kDynamicPicture;
        case 7:
            return kind == kCardObject;
        default:
            return false;
    }
}

TdlgObjectList::TdlgObjectList(LayoutDocument& document, ObjectListHooks hooks, QWidget* parent)
    : QDialog(parent), m_document(document), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("dlgObjectList"));
    setWindowTitle(QStringLiteral("Objekt Lista"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* filterGroup = new QGroupBox(QStringLiteral("Filter"), this);
    auto* filterLayout = new QVBoxLayout(filterGroup);
    m_filter = new QComboBox(filterGroup);
    m_filter->setObjectName(QStringLiteral("cbToolFilter"));
    m_filter->addItem(EditorIcon("all"), core::CpToQString("{" + core::TranslateText("Show all", "Visa allt") + "}"));
    for (const FilterItem& item : kFilterItems)
        m_filter->addItem(EditorIcon(KindIconName(item.kind)), core::CpToQString(item.hint));
    m_filter->setMaxVisibleItems(8);
    filterLayout->addWidget(m_filter);
    top->addWidget(filterGroup, 1);
    auto* orderGroup = new QGroupBox(QStringLiteral("Ordning"), this);
    auto* orderLayout = new QHBoxLayout(orderGroup);
    m_up = new QPushButton(QStringLiteral("\u25B2"), orderGroup);
    m_up->setObjectName(QStringLiteral("btUp"));
    m_down = new QPushButton(QStringLiteral("\u25BC"), orderGroup);
    m_down->setObjectName(QStringLiteral("btDown"));
    // With no rows yet there is nothing to move; FillObjectList and RowsSelected switch both
    // buttons later.
    m_up->setEnabled(false);
    m_down->setEnabled(false);
    m_up->setAutoDefault(false);
    m_down->setAutoDefault(false);
    orderLayout->addWidget(m_up);
    orderLayout->addWidget(m_down);
    top->addWidget(orderGroup);
    layout->addLayout(top);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvObjectList"));
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QStringLiteral("Objekt")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(false);
    layout->addWidget(m_list, 1);
    auto* note = new QLabel(core::CpToQString("Kryssa i checkboxen f\xF6r att l\xE5sa objektet"), this);
    note->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(note);
    const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
    buttons.ok->setAutoDefault(false);
    connect(buttons.ok, &QPushButton::clicked, this, [this] { done(1); });
    // The dialog sees the keys before the list and the buttons do.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    resize(420, 360);

    // Connected after the combo box got its items: the first addItem already changes the index
    // from -1 to 0 and would have started a fill before m_list existed.
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_busy) FillObjectList();
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { RowsSelected(); });
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { RowChecked(item); });
    // The hook runs first, then the selected rows get fresh captions. A changed caption also
    // raises itemChanged, so RowChecked runs and writes the row's unchanged check state once more.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_hooks.SyncCurrentObject) m_hooks.SyncCurrentObject();
        for (QTreeWidgetItem* item : m_list->selectedItems())
            if (const LayoutObject* object = ObjectOf(item)) item->setText(0, core::CpToQString(RowCaption(*object)));
    });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveSelection(false); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveSelection(true); });
}

// Callers must be ready for null, and treat it as a row with nothing to do. Holding the identity
// instead of a pointer means a row never keeps an address that could outlive its object.
LayoutObject* TdlgObjectList::ObjectOf(const QTreeWidgetItem* item) const {
    return item ? m_document.FindObject(item->data(0, kIdentityRole).toInt()) : nullptr;
}

std::string TdlgObjectList::RowCaption(const LayoutObject& object) const {
    std::string caption = ObjectDescription(m_document, object);
    if (object.Tag() != kFixedPicture) caption += " (" + ObjectText(object) + ")";
    return caption;
}

// Selection marks come from the document, so a rebuild keeps them. The previous m_busy is restored
// rather than cleared, so a fill made while the guard is already on leaves it on.
void TdlgObjectList::FillObjectList() {
    const bool wasBusy = m_busy;
    m_busy = true;
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    const int filter = m_filter->currentIndex();
    const SelectionManager& selection = m_document.Selection();
    for (const auto& owned : m_document.Objects()) {
        const LayoutObject& object = *owned;
        if (!FilterShows(filter, object.Tag())) continue;
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, core::CpToQString(RowCaption(object)));
        item->setIcon(0, EditorIcon(KindIconName(object.Tag())));
        // This raises itemChanged while the row still has no check state, which reads as
        // unchecked. Without m_busy, RowChecked would then enable a locked object, and the check
        // mark set below would be lost.
        item->setData(0, kIdentityRole, object.Identity());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Inverted: a check mark means locked, that is, not enabled.
        item->setCheckState(0, object.Enabled() ? Qt::Unchecked : Qt::Checked);
        item->setSelected(selection.IsSelected(&object));
    }
    m_list->setUpdatesEnabled(true);
    FitColumn();
    // Counts listed rows only. An object that is selected in the document but hidden by the filter
    // does not enable the buttons.
    const bool anySelected = !m_list->selectedItems().isEmpty();
    m_up->setEnabled(anySelected);
    m_down->setEnabled(anySelected);
    m_busy = wasBusy;
}

// Leaves 4 pixels free, or 20 when the vertical scroll bar takes its share: a list 400 wide gets a
// column of 396 or 380. The lower bound of 0 covers a list narrower than that margin.
void TdlgObjectList::FitColumn() {
    const bool allFit = !m_list->verticalScrollBar()->isVisible();
    m_list->setColumnWidth(0, std::max(0, m_list->width() - (allFit ? 4 : 20)));
}

void TdlgObjectList::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FitColumn();
}

// Brings the document's selection in line with every listed row; objects hidden by the filter keep
// their state. With no row selected the document's selection is left as it is and only the buttons
// go off.
void TdlgObjectList::RowsSelected() {
    if (m_busy) return;
    const bool anySelected = !m_list->selectedItems().isEmpty();
    if (anySelected) {
        SelectionManager& selection = m_document.Selection();
        for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = m_list->topLevelItem(row);
            LayoutObject* object = ObjectOf(item);
            if (!object) continue;
            if (item->isSelected())
                selection.SelectObject(object);
            else
                selection.DeselectObject(object);
        }
        // Lets pending events such as repaints run before the hook. User input is held back, so no
        // key or click can change the rows in between.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (m_hooks.ShowObjectState) m_hooks.ShowObjectState();
    }
    m_up->setEnabled(anySelected);
    m_down->setEnabled(anySelected);
}

void TdlgObjectList::RowChecked(QTreeWidgetItem* item) {
    if (m_busy) return;
    if (LayoutObject* object = ObjectOf(item)) object->SetEnabled(item->checkState(0) != Qt::Checked);
}

// The document moves its own selection, then the list is rebuilt from it. Rows run from back to
// front, so a step forward moves a row down.
void TdlgObjectList::MoveSelection(bool forward) {
    SelectionManager& selection = m_document.Selection();
    if (forward)
        selection.SelectionStepForward();
    else
        selection.SelectionStepBack();
    // The last visible row stays in view over the rebuild.
    int lastVisible = -1;
    // The row is remembered by number because the rebuild deletes all items. An empty list gives
    // an invalid index here and no positive row height, and scrolling is then skipped.
    const QModelIndex topIndex = m_list->indexAt(QPoint(1, 1));
    const int rowHeight = m_list->sizeHintForRow(0);
    // Top row 5 in a viewport 200 high with rows of 20 gives 5 + 10 - 1 = 14 as the last visible
    // row.
    if (m_list->verticalScrollBar()->isVisible() && topIndex.isValid() && rowHeight > 0)
        lastVisible = topIndex.row() + m_list->viewport()->height() / rowHeight - 1;
    FillObjectList();
    if (lastVisible >= 0 && lastVisible < m_list->topLevelItemCount())
        m_list->scrollToItem(m_list->topLevelItem(lastVisible));
}

// Installed on the child widgets too; returning true keeps the key from the widget that has the
// focus. Return therefore closes the dialog even from a button instead of pressing it.
bool TdlgObjectList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Delete:
            if (m_hooks.DeleteSelection && m_hooks.DeleteSelection()) {
                // Removing selected rows changes the list's selection, which RowsSelected would
                // otherwise write to the document. selectedItems returns its own list, so deleting
                // the items does not disturb the loop.
                m_busy = true;
                const QList<QTreeWidgetItem*> rows = m_list->selectedItems();
                for (auto row = rows.rbegin(); row != rows.rend(); ++row) delete *row;
                m_busy = false;
            }
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            close();
            return true;
        default:
            return QDialog::eventFilter(watched, event);
    }
}

// The guard stays on from here: row signals raised while the dialog goes away no longer touch the
// document.
void TdlgObjectList::closeEvent(QCloseEvent* event) {
    m_busy = true;
    QDialog::closeEvent(event);
}

// Sets the guard here as well, since OK calls done directly.
void TdlgObjectList::done(int result) {
    m_busy = true;
    QDialog::done(result);
}

// The current object is cleared before any hook can run. The result of exec is not needed: edits
// reach the document as they are made, and cancelling takes none of them back.
void ShowObjectList(LayoutDocument& document, ObjectListHooks hooks, QWidget* parent) {
    document.CurrentObject = nullptr;
    TdlgObjectList dialog(document, std::move(hooks), parent);
    dialog.FillObjectList();
    dialog.exec();
}

}  // namespace layouteditor
