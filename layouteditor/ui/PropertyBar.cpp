/*
 * Builds the property bar's pages and pop-up menus, shows the page that fits the selection and
 * wraps property changes in undo steps. The constructor makes the two menus and then the pages,
 * whose positions in the stack serve as their page numbers. ShowSelectionProperties asks
 * PropertyPageFor for a page number and loads that page with UpdatingPropertyBar raised. The menus
 * are shared between controls, so m_colorOpener and m_fieldMenuEdit remember which control a
 * choice is meant for and have to be set before a menu opens. The free functions create and fill
 * single controls for the pages.
 */
#include "layouteditor/ui/PropertyBar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <iterator>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/qt/QtText.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/LayoutDocument.h"
#include "layouteditor/model/undo/UndoList.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "layouteditor/ui/PropertyBarShared.h"
#include "layouteditor/ui/dialogs/FieldTokens.h"
#include "layouteditor/ui/dialogs/TokenTextEdit.h"
#include "printing/engine/LayoutColours.h"
#include "printing/pictures/PictureColours.h"

namespace layouteditor {

namespace {

// The colour pop-up's captions: 0-15 the colours of printing::BasicColors in their order, 16 the
// window-text system colour, 17 the colour dialog.
constexpr const char* kFontColorCaptions[] = {
    "Black", "Maroon", "Green",  "Olive", "Navy",    "Purple", "Teal",  "Gray",      "Silver",
    "Red",   "Lime",   "Yellow", "Blue",  "Fuchsia", "Aqua",   "White", "Automatic", "Other...",
};
// BuildColorMenu reads a caption for every tag from 0 to kOtherColorTag, so a shorter table would
// be read past its end.
static_assert(std::size(kFontColorCaptions) == 18);
constexpr int kOtherColorTag = 17;

const char* const kFontSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                  "20", "22", "24", "26", "28", "36", "48", "72"};

// The row layout is made together with the page because MakeButton, MakeLabel and the font lists
// add themselves through page->layout(), which would otherwise be null.
QWidget* NewPage(QStackedWidget& pages, const char* name) {
    auto* page = new QWidget(&pages);
    page->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(3);
    pages.addWidget(page);
    return page;
}

// The cast relies on the page coming from NewPage. The stretch goes in after the last control, so
// that it takes up the spare width and the controls stay together at the left.
void EndPage(QWidget* page) { static_cast<QHBoxLayout*>(page->layout())->addStretch(1); }

}  // namespace

// Transparency is lost here, since QColor::rgb() reports a fully opaque colour.
int NumberOfColour(const QColor& colour) { return printing::RgbToColor(colour.rgb()); }

QComboBox* MakeFontSizeList(QWidget* page, const char* name) {
    auto* list = new QComboBox(page);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(true);
    // A size that is not listed, such as 13, can be typed; NoInsert keeps it from being added to
    // the list on Enter.
    list->setInsertPolicy(QComboBox::NoInsert);
    for (const char* size : kFontSizes) list->addItem(QString::fromLatin1(size));
    list->setFixedWidth(56);
    page->layout()->addWidget(list);
    return list;
}

QComboBox* MakeFontNameList(QWidget* page, const char* name) {
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    auto* list = new QComboBox(page);
    list->setObjectName(QString::fromLatin1(name));
    // These items get no user data, which is how ChosenFontFamily tells them from the substituted
    // entries of ShowFontFamily.
    list->addItems(families);
    list->setFixedWidth(170);
    page->layout()->addWidget(list);
    return list;
}

// Shows Family in a font list. A family this computer does not have is added (once) and marked
// as substituted, so the list names the layout's font rather than whichever font comes first.
void ShowFontFamily(QComboBox* list, const QString& family) {
    // User data is searched first because a substituted entry's visible text carries a suffix and
    // would not match. If "Foo" is missing, the first call inserts "Foo (ersatt)" with the data
    // "Foo", and a second call finds it by that data instead of inserting it again.
    // MatchFixedString ignores case in both searches.
    int index = list->findData(family, Qt::UserRole, Qt::MatchFixedString);
    if (index < 0) index = list->findText(family, Qt::MatchFixedString);
    if (index < 0 && !family.isEmpty()) {
        list->insertItem(0, family + QStringLiteral(" (ersatt)"), family);
        index = 0;
    }
    list->setCurrentIndex(index);
}

// The family a font list's item stands for.
QString ChosenFontFamily(const QComboBox* list) {
    // For a substituted entry this gives the plain family name without the suffix. Installed
    // families have no data, so their shown text is used.
    const QVariant family = list->currentData();
    return family.isValid() ? family.toString() : list->currentText();
}

QString BarQ(std::string_view text) { return core::CpToQString(text); }
std::string BarCp(const QString& text) { return core::QStringToCp(text); }

QToolButton* MakeButton(QWidget* page, const char* name, const QString& text, const QString& hint, bool checkable) {
    auto* button = new QToolButton(page);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    page->layout()->addWidget(button);
    return button;
}

QLabel* MakeLabel(QWidget* page, const char* name, const QString& text) {
    auto* label = new QLabel(text, page);
    if (name) label->setObjectName(QString::fromLatin1(name));
    page->layout()->addWidget(label);
    return label;
}

void SetFieldText(QTextEdit* edit, const std::string& text) {
    // setPlainText resets the caret and the edit's undo history, so it is skipped when the text is
    // already the same. The highlighting is renewed in both cases.
    if (BarCp(edit->toPlainText()) != text) edit->setPlainText(BarQ(text));
    HighlightFieldTokens(*edit);
}

QTextEdit* MakeTokenField(QWidget* parent, const char* name, int width, std::function<void()> onEnter) {
    auto* edit = PlaceControl<TokenTextEdit>(parent, name);
    edit->onEnter = std::move(onEnter);
    // The field is only one line high, so a scroll bar would cover its text.
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->document()->setDocumentMargin(2);
    // The height is one line of the field's font plus 8 pixels: a 16 pixel line gives a field of
    // 24, with room for the document margin of 2 above and below.
    edit->setFixedSize(width, QFontMetrics(edit->font()).height() + 8);
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    return edit;
}

// popup() returns at once, before the user has chosen; the choice arrives later through the
// action's triggered signal.
void PopupBelow(QMenu* menu, const QWidget* button) { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); }

// The grey state lives in a dynamic property, as a button's own checked state knows only on and
// off. Going back to normal leaves the button unchecked, so the caller must set the right checked
// state itself.
void SetGreyed(QAbstractButton* button, bool greyed) {
    if (!button) return;
    button->setProperty("indeterminate", greyed);
    if (greyed) button->setChecked(false);
    button->setStyleSheet(greyed ? QStringLiteral("color: palette(mid); font-style: italic;") : QString());
}

// A button that SetGreyed has never touched lacks the property, and the invalid value reads as
// false. A null button is not greyed either.
bool IsGreyed(const QAbstractButton* button) { return button && button->property("indeterminate").toBool(); }

// ---- Construction ----

PropertyBar::PropertyBar(LayoutEditorWindow& window, QStackedWidget& pages)
    : QObject(&pages), m_window(window), m_pages(pages) {
    setObjectName(QStringLiteral("PropertyBar"));
    BuildColorMenu();
    BuildInsertFieldMenu();
    // The order of the names fixes the page numbers: "Nada" becomes 0, "Text" 1 and "Image" 8. It
    // must agree with the kPage constants, and a stack that already held pages would shift every
    // index. A page whose index has no case below stays without controls.
    for (const char* name : {"Nada", "Text", "Logo", "Shape", "Card", "Barcode", "Photo", "IF", "Image"}) {
        QWidget* page = NewPage(pages, name);
        const int index = pages.count() - 1;
        switch (index) {
            case kPageText:
                BuildTextPage(page);
                break;
            case kPageShape:
                BuildShapePage(page);
                break;
            case kPageCard:
                BuildCardPage(page);
                break;
            case kPageBarcode:
                BuildBarcodePage(page);
                break;
            case kPageDataField:
                BuildDataFieldPage(page);
                break;
            case kPagePicture:
                BuildPicturePage(page);
                break;
            default:
                break;
        }
        EndPage(page);
    }
    // Measured once all pages have their controls. The bar gets the height of the tallest page
    // plus 4, so hints of 22 and 30 give 34, and it does not jump when the page changes.
    int height = 0;
    for (int i = 0; i < pages.count(); ++i) height = std::max(height, pages.widget(i)->sizeHint().height());
    pages.setFixedHeight(height + 4);
}

void PropertyBar::BuildColorMenu() {
    m_pmFontColor = new QMenu(&m_pages);
    m_pmFontColor->setObjectName(QStringLiteral("pmFontColor"));
    for (int tag = 0; tag <= kOtherColorTag; ++tag) {
        QAction* action = m_pmFontColor->addAction(QString::fromLatin1(kFontColorCaptions[tag]));
        action->setData(tag);
        // Tags below kAutomaticColorTag index BasicColors directly. The two entries after them
        // have no fixed colour to show and so get no swatch.
        if (tag < kAutomaticColorTag) {
            QPixmap swatch(12, 12);
            swatch.fill(QColor(printing::ColorToRgb(printing::BasicColors[static_cast<std::size_t>(tag)])));
            action->setIcon(QIcon(swatch));
        }
        // m_colorOpener is read when the entry is chosen, not when the menu is built; at build
        // time the buttons do not exist yet.
        connect(action, &QAction::triggered, this, [this, tag] { ChooseFontColor(m_colorOpener, tag); });
    }
}

void PropertyBar::BuildInsertFieldMenu() {
    m_pmInsertField = new QMenu(&m_pages);
    m_pmInsertField->setObjectName(QStringLiteral("pmInsertField"));
    auto entry = [this](const char* name, const char* caption, auto&& work) {
        QAction* action = m_pmInsertField->addAction(BarQ(caption));
        action->setObjectName(QString::fromLatin1(name));
        // The work is captured by copy because it runs long after this call has ended. The edit is
        // looked up at click time, so one menu serves several fields, and nothing happens while no
        // edit has been set.
        connect(action, &QAction::triggered, this, [this, work] {
            if (m_fieldMenuEdit) work(*m_fieldMenuEdit);
        });
        return action;
    };
    // Shared by the insert and change entries, since the edit acts on whatever is at the caret.
    // InsertFieldMenu enables just one of the two.
    auto editToken = [this](QTextEdit& edit) {
        const std::unique_ptr<TokenEdit> token = MakeTokenEdit(edit);
        EditFieldTokenAtCaret(FieldListText(m_window.Document()), *token);
    };
    entry("miInsertField", "&Infoga datafält...", editToken);
    entry("miChangeField", "&Ändra datafält...", editToken);
    entry("miRemoveField", "Ta bort datafält", [](QTextEdit& edit) {
        const std::unique_ptr<TokenEdit> token = MakeTokenEdit(edit);
        // Replacing the token with an empty text is what removes it.
        ReplaceFieldTokenAtCaret("", *token);
    });
    m_pmInsertField->addSeparator();
    entry("miUndo", "&Ångra", [](QTextEdit& edit) { edit.undo(); });
    entry("miCut", "&Klipp ut", [](QTextEdit& edit) { edit.cut(); });
    entry("miCopy", "K&opiera", [](QTextEdit& edit) { edit.copy(); });
    entry("miPaste", "K&listra in", [](QTextEdit& edit) { edit.paste(); });
    // textCursor() returns a copy, but removing through it still edits the document. Without a
    // selection nothing is removed.
    entry("miClear", "&Ta bort", [](QTextEdit& edit) { edit.textCursor().removeSelectedText(); });
    entry("miSelectAll", "&Markera alla", [](QTextEdit& edit) { edit.selectAll(); });
}

// Call this right before the menu opens: it sets the edit that the entries work on and judges the
// caret as it is now. On a token, change and remove are enabled; elsewhere only insert is.
QMenu* PropertyBar::InsertFieldMenu(QTextEdit* edit) {
    m_fieldMenuEdit = edit;
    const std::unique_ptr<TokenEdit> token = MakeTokenEdit(*edit);
    const bool onToken = !GetFieldTokenAtCaret(*token).empty();
    // The lookups use the object names given in BuildInsertFieldMenu and their results are not
    // tested, so a name must be changed in both places.
    m_pmInsertField->findChild<QAction*>(QStringLiteral("miInsertField"))->setEnabled(!onToken);
    m_pmInsertField->findChild<QAction*>(QStringLiteral("miChangeField"))->setEnabled(onToken);
    m_pmInsertField->findChild<QAction*>(QStringLiteral("miRemoveField"))->setEnabled(onToken);
    return m_pmInsertField;
}

// ---- Selection ----

int PropertyBar::Count() const { return m_window.Document().Selection().SelectionCount(); }

LayoutObject* PropertyBar::Selected(int index) const { return m_window.Document().Selection().SelectedObject(index); }

LayoutObject* PropertyBar::Current() const { return m_window.Document().CurrentObject; }

void PropertyBar::ShowSelectionProperties() {
    const int page = PropertyPageFor(m_window.Document());
    // Raised before the page switch and the loading, since setting controls from code also emits
    // their change signals, which would otherwise be taken as edits.
    UpdatingPropertyBar = true;
    if (m_pages.currentIndex() != page) m_pages.setCurrentIndex(page);
    switch (page) {
        case kPageText:
            LoadTextPage();
            break;
        case kPageShape:
            LoadShapePage();
            break;
        case kPageCard:
            LoadCardPage();
            break;
        case kPageBarcode:
            LoadBarcodePage();
            break;
        case kPageDataField:
            LoadDataFieldPage();
            break;
        case kPagePicture:
            LoadPicturePage();
            break;
        default:
            break;
    }
    // Lowered by hand, so an early return added above must lower it too, or the handlers would go
    // on ignoring the user.
    UpdatingPropertyBar = false;
}

// The snapshot has to be taken before the change and the record after it, both with the same undo
// kind. The layout counts as changed even if the callback alters nothing.
void PropertyBar::PropertyStep(const std::function<void()>& change) {
    m_window.TakeUndoSnapshot(kUndoProperty);
    m_window.SetLayoutChanged(true);
    change();
    m_window.RecordUndo(kUndoProperty);
    m_window.RedrawPanel();
}

std::optional<QColor> PropertyBar::ColorOfEntry(int tag, const QColor& current, long long* raw) {
    // raw stays 0 except for the automatic entry, where it carries the system colour's number,
    // because the returned QColor holds only the colour that number stands for now. Callers that
    // do not need it may pass null.
    if (raw) *raw = 0;
    if (tag == kAutomaticColorTag) {
        if (raw) *raw = kWindowTextColour;
        return printing::LayoutColour(kWindowTextColour).value_or(QColor(Qt::black));
    }
    if (tag == kOtherColorTag) {
        printing::ColorDialogRequest request;
        request.start = current;
        request.custom = current;
        request.parent = &m_window;
        return printing::AskColorDialog(request);
    }
    // Keeps the index below inside the basic colours: tag 3 gives the fourth one, while -1 or 18
    // gives no colour, the same answer as a cancelled dialog.
    if (tag < 0 || tag >= kAutomaticColorTag) return std::nullopt;
    return QColor(printing::ColorToRgb(printing::BasicColors[static_cast<std::size_t>(tag)]));
}

void PropertyBar::ChooseFontColor(QWidget* opener, int tag) {
    m_colorOpener = opener;
    // Only the two data-field buttons lead to the data-field page. Any other opener, null
    // included, is treated as the text page's colour button.
    if (opener == m_btIFFontColor || opener == m_btIFFillColor)
        DataFieldChanged(opener, tag);
    else
        TextChanged(m_btFontColor, tag);
}

}  // namespace layouteditor
