/*
 * Lets the user edit the list-layout values: sheet, margins, border lines, table, columns and
 * fonts. ShowListProperties constructs the dialog, which builds and connects all controls, then
 * Load copies the values into them, and Store copies them back after OK. Accept stands between the
 * two and keeps the dialog open until the numbers can be read, so Store relies on it. The field
 * names in m_fields start from the caller's list, may be replaced when the table changes, and are
 * handed to the column editors. Colours pass through ColourList, which maps a colour to one of
 * sixteen items or to a free colour.
 */
#include "layouteditor/ui/dialogs/ListPropsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/ItemLists.h"
#include "core/MessageSink.h"
#include "core/NumberFormat.h"
#include "core/ProgramHome.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/EditorUnits.h"
#include "layouteditor/model/background/PageBackground.h"
#include "layouteditor/ui/dialogs/ColumnEditor.h"
#include "layouteditor/ui/dialogs/LayoutLists.h"
#include "printing/dialogs/ColorCombo.h"

namespace layouteditor {
namespace {

// The sixteen colours as 0xRRGGBB, in the order of the list's items.
constexpr std::array<QRgb, 16> kColours{0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                                        0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// The row just after the sixteen colours of kColours; it has to stay equal to the number of
// colours and to the position of "Annan färg...".
constexpr int kOtherColour = 16;

std::string Trimmed(std::string_view text) { return std::string(core::TrimControls(text)); }

// A drop-down of the sixteen colours and, as item 16, "Annan färg..." for the free colour it
// keeps. The items show as colour boxes; item 16 shows its text in the open list only.
class ColourList final : public QComboBox {
public:
    explicit ColourList(QWidget* parent) : QComboBox(parent) {
        addItems({QStringLiteral("Svart"), QStringLiteral("Mörkröd"), QStringLiteral("Mörkgrön"),
                  QStringLiteral("Olivgrön"), QStringLiteral("Mörkblå"), QStringLiteral("Lila"),
                  QStringLiteral("Mörk turkos"), QStringLiteral("Mörkgrå"), QStringLiteral("Ljusgrå"),
                  QStringLiteral("Röd"), QStringLiteral("Grön"), QStringLiteral("Gul"), QStringLiteral("Blå"),
                  QStringLiteral("Magenta"), QStringLiteral("Turkos"), QStringLiteral("Vit"),
                  QStringLiteral("Annan färg...")});
        // The delegate is a child of the list, so Qt deletes it with the list and its pointer back
        // stays valid.
        setItemDelegate(new Delegate(this));
        setMinimumWidth(60);
    }

    QColor Tag = QColor(Qt::black);  // the free colour of item 16, black until one is chosen

    // With nothing selected the index is -1, which ColorOfIndex turns into black, so Colour gives
    // a usable colour in that case too.
    QColor ItemColour(int index) const { return index == kOtherColour ? Tag : ColorOfIndex(index); }
    QColor Colour() const { return ItemColour(currentIndex()); }
    /// One of the sixteen selects its item; any other colour becomes the free colour of item 16.
    void SetColour(const QColor& colour) {
        const int index = IndexOfColor(colour);
        // Red (0xFF0000) selects item 9 and leaves Tag alone, so an earlier free colour remains
        // available under item 16. A colour such as 0x123456 is not found, goes into Tag and
        // selects item 16. Tag is set first so that the repaint caused by the new index already
        // finds it.
        if (index < 0) Tag = colour;
        setCurrentIndex(index < 0 ? kOtherColour : index);
    }

protected:
    // The closed box is painted by hand: the style draws the frame and arrow, and a swatch takes
    // the place of the item text, which is not drawn at all. That is why item 16 shows its colour
    // here, not its words.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
        if (currentIndex() < 0) return;
        // The style's edit-field rectangle leaves out the arrow, so the swatch does not cover it.
        const QRect box = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        DrawSwatch(painter, box, ItemColour(currentIndex()));
    }

private:
    // The outline pen adds one pixel to the right and bottom of the rectangle, hence -2 there
    // against 1 at the left and top. A 20 by 10 area becomes a 17 by 7 rectangle that covers 18 by
    // 8 pixels, leaving a one-pixel border on every side.
    static void DrawSwatch(QPainter& painter, const QRect& rect, const QColor& colour) {
        painter.setPen(QPalette().color(QPalette::Button));
        painter.setBrush(colour);
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }

    // Paints the rows of the open list. It asks the list for each colour instead of keeping a
    // copy.
    class Delegate final : public QStyledItemDelegate {
    public:
        explicit Delegate(ColourList* list) : QStyledItemDelegate(list), m_list(list) {}
        void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
            // The background goes first: the swatch leaves a one-pixel edge, and the highlight
            // showing there is what marks the selected row.
            painter->fillRect(option.rect, option.state & QStyle::State_Selected ? option.palette.highlight()
                                                                                 : option.palette.base());
            if (index.row() == kOtherColour) {
                painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                           : QPalette::Text));
                painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter, index.data().toString());
                return;
            }
            DrawSwatch(*painter, option.rect, m_list->ItemColour(index.row()));
        }

    private:
        ColourList* m_list;
    };
};

QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumWidth(70);
    return edit;
}

// Hands back the pointer it was given with its own type, so a widget can be created, named and
// assigned in one expression.
template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The font controls of the columns or the rows: name, size, colour, bold, italic and the sample.
struct FontControls {
    QComboBox* name = nullptr;
    QComboBox* size = nullptr;
    ColourList* colour = nullptr;
    QToolButton* bold = nullptr;
    QToolButton* italic = nullptr;
    QLabel* sample = nullptr;

    // Takes up two grid rows, row for the controls and row + 1 for the sample, so the caller's
    // next free row is row + 2. The prefix makes the object names distinct: "Col" gives
    // "cbColFont", "cbColSize" and "mColSample".
    void Build(QWidget* parent, QGridLayout* grid, int row, const char* prefix) {
        const std::string p(prefix);
        name = Named(new QComboBox(parent), ("cb" + p + "Font").c_str());
        name->setEditable(true);
        // A typed font name stays in the edit field and is not added to the items.
        name->setInsertPolicy(QComboBox::NoInsert);
        name->addItems(QFontDatabase::families());
        size = Named(new QComboBox(parent), ("cb" + p + "Size").c_str());
        size->setEditable(true);
        size->setInsertPolicy(QComboBox::NoInsert);
        for (int points : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
            size->addItem(QString::number(points));
        size->setMaximumWidth(72);
        colour = Named(new ColourList(parent), ("cb" + p + "Color").c_str());
        bold = Named(new QToolButton(parent), ("bt" + p + "Bold").c_str());
        bold->setText(QStringLiteral("Fet"));
        italic = Named(new QToolButton(parent), ("bt" + p + "Italic").c_str());
        italic->setText(QStringLiteral("Kursiv"));
        for (QToolButton* button : {bold, italic}) button->setCheckable(true);
        auto* fontRow = new QHBoxLayout;
        fontRow->addWidget(name, 1);
        fontRow->addWidget(size);
        fontRow->addWidget(colour);
        fontRow->addWidget(bold);
        fontRow->addWidget(italic);
        grid->addLayout(fontRow, row, 0, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Exempel"), parent), row + 1, 0);
        sample = Named(new QLabel(QStringLiteral("ABC abc 123"), parent), ("m" + p + "Sample").c_str());
        sample->setFrameShape(QFrame::StyledPanel);
        sample->setMinimumHeight(40);
        sample->setAutoFillBackground(true);
        grid->addWidget(sample, row + 1, 1);
    }

    void Load(const QFont& font, const QColor& fontColour, const std::string& sizeText) {
        const std::string family = core::QStringToCp(font.family());
        core::SelectComboItem(name, family, -1);
        // A font that is not installed has no item, so its name is put in the edit field;
        // otherwise OK would store some other family in its place.
        if (core::QStringToCp(name->currentText()) != family) name->setEditText(font.family());
        if (name->currentText().isEmpty()) name->setCurrentIndex(0);
        // Sizes outside the list, such as "13", are shown as typed text.
        if (!core::SelectComboItem(size, sizeText, -1)) size->setEditText(core::CpToQString(sizeText));
        colour->SetColour(fontColour);
        bold->setChecked(font.bold());
        italic->setChecked(font.italic());
        // When Connect has already run, the lines above have altered the sample piece by piece
        // through the signals. Setting the whole font last also brings over attributes that have
        // no control here.
        sample->setFont(font);
        // Needed because SetColour changes the index from code, and activated is sent for a user's
        // choice only.
        ShowColour();
    }

    // The sample follows every change at once.
    void Connect(QObject* owner) {
        // The lambdas hold this, so the struct must not move after Connect. The owner is the
        // context object, which ends the connections when it is destroyed.
        QObject::connect(name, &QComboBox::currentTextChanged, owner, [this](const QString& family) {
            QFont font = sample->font();
            font.setFamily(family);
            sample->setFont(font);
        });
        QObject::connect(size, &QComboBox::currentTextChanged, owner, [this](const QString& text) {
            // While the text is empty or not a whole number, the sample keeps its last size.
            // "10,5" therefore does not alter the sample, though Store accepts it.
            if (!core::IsInteger(core::QStringToCp(text))) return;
            QFont font = sample->font();
            // Qt requires a point size above 0, so "0" is passed over.
            if (text.toInt() > 0) font.setPointSize(text.toInt());
            sample->setFont(font);
        });
        QObject::connect(bold, &QToolButton::toggled, owner, [this](bool on) {
            QFont font = sample->font();
            font.setBold(on);
            sample->setFont(font);
        });
        QObject::connect(italic, &QToolButton::toggled, owner, [this](bool on) {
            QFont font = sample->font();
            font.setItalic(on);
            sample->setFont(font);
        });
        QObject::connect(colour, &QComboBox::activated, owner, [this] { ShowColour(); });
    }

    void ShowColour() {
        QPalette palette = sample->palette();
        // A QLabel draws its text in the WindowText colour of its palette.
        palette.setColor(QPalette::WindowText, colour->Colour());
        sample->setPalette(palette);
    }

    /// The font and size text as stored on OK: the size text when one is typed, the font's size
    /// rounded from it.
    void Store(QFont& font, QColor& fontColour, std::string& sizeText) const {
        font.setFamily(name->currentText());
        font.setBold(bold->isChecked());
        font.setItalic(italic->isChecked());
        const std::string typed = Trimmed(core::QStringToCp(size->currentText()));
        // An emptied size field keeps the earlier size text instead of storing an empty one.
        if (!typed.empty()) sizeText = typed;
        // The text keeps its decimals while the font gets whole points: "11,6" is stored as typed
        // and gives 12 points. nearbyint rounds halves to even in the default rounding mode, so
        // "10,5" gives 10. A number under 1 leaves the font's point size as it was.
        if (const std::optional<double> points = ReadNumber(sizeText); points && *points >= 1)
            font.setPointSize(static_cast<int>(std::nearbyint(*points)));
        fontColour = colour->Colour();
    }
};

// Item 16 of a colour list asks for the free colour, starting on the one it holds.
void AskOtherColour(ColourList& list) {
    // Runs from activated, which Qt also sends when the current item is picked again. The free
    // colour can thus be changed while item 16 is already selected.
    if (list.currentIndex() != kOtherColour) return;
    printing::ColorDialogRequest request;
    request.start = list.Tag;
    request.parent = &list;
    // Without a valid choice the old Tag stays, and so does the selection of item 16.
    if (const std::optional<QColor> chosen = printing::AskColorDialog(request); chosen && chosen->isValid())
        list.Tag = *chosen;
    // Tag is a plain field, and the index has not changed, so the repaint has to be requested.
    list.update();
}

class ListPropsDialog final : public QDialog {
public:
    ListPropsDialog(const EditorUnitValues& values, std::string_view fieldList)
        : m_fields(core::NonEmptyTabbedItems(fieldList)) {
        setObjectName(QStringLiteral("ListPropsDialog"));
        setWindowTitle(QStringLiteral("Listlayoutegenskaper"));
        auto* layout = new QVBoxLayout(this);
        auto* columns = new QHBoxLayout;
        layout->addLayout(columns);
        auto* left = new QVBoxLayout;
        auto* right = new QVBoxLayout;
        columns->addLayout(left);
        columns->addLayout(right, 1);

        // With true, an A4 choice also sets the orientation list.
        m_sheet.Build(this, true);
        left->addWidget(m_sheet.group);

        auto* margins = Named(new QGroupBox(QStringLiteral("Marginaler"), this), "gbMargins");
        auto* marginGrid = new QGridLayout(margins);
        m_top = Edit(margins, "eTop");
        m_bottom = Edit(margins, "eBottom");
        m_left = Edit(margins, "eLeft");
        m_right = Edit(margins, "eRight");
        const std::array<std::pair<const char16_t*, QLineEdit*>, 4> marginRows{
            {{u"Överkant", m_top}, {u"Underkant", m_bottom}, {u"Vänsterkant", m_left}, {u"Högerkant", m_right}}};
        for (int i = 0; i < 4; ++i) {
            marginGrid->addWidget(new QLabel(QString::fromUtf16(marginRows[i].first), margins), i, 0);
            marginGrid->addWidget(marginRows[i].second, i, 1);
        }
        left->addWidget(margins);

        auto* lines = Named(new QGroupBox(QStringLiteral("Kantlinjer"), this), "gbLines");
        auto* lineGrid = new QGridLayout(lines);
        m_colLines = Named(new QCheckBox(QStringLiteral("Kolumner"), lines), "ckColLines");
        m_rowLines = Named(new QCheckBox(QStringLiteral("Rader"), lines), "ckRowLines");
        lineGrid->addWidget(m_colLines, 0, 0);
        lineGrid->addWidget(m_rowLines, 0, 1);
        lineGrid->addWidget(new QLabel(QStringLiteral("Färg"), lines), 1, 0);
        m_lineColour = Named(new ColourList(lines), "cbLinesColor");
        lineGrid->addWidget(m_lineColour, 1, 1);
        lineGrid->addWidget(new QLabel(QStringLiteral("Linjetjocklek"), lines), 2, 0);
        m_lineSize = Named(new QComboBox(lines), "cbLinesSize");
        m_lineSize->setEditable(true);
        m_lineSize->setInsertPolicy(QComboBox::NoInsert);
        m_lineSize->addItems({QStringLiteral("0,25"), QStringLiteral("0,50"), QStringLiteral("0,75"),
                              QStringLiteral("1,00"), QStringLiteral("1,25"), QStringLiteral("1,50"),
                              QStringLiteral("1,75"), QStringLiteral("2,00")});
        lineGrid->addWidget(m_lineSize, 2, 1);
        left->addWidget(lines);

        m_otherGroup = Named(new QGroupBox(QStringLiteral("Övrigt"), this), "gbOther");
        auto* otherRow = new QHBoxLayout(m_otherGroup);
        otherRow->addWidget(new QLabel(QStringLiteral("Tabell"), m_otherGroup));
        m_table = Named(new QComboBox(m_otherGroup), "cbTable");
        m_table->setEditable(true);
        m_table->setInsertPolicy(QComboBox::NoInsert);
        otherRow->addWidget(m_table, 1);
        left->addWidget(m_otherGroup);
        left->addStretch(1);
        // In the editor's own dialog mode the table is the editor's, and so is the field list.
        m_otherGroup->setHidden(values.ListHideOther);

        auto* cols = Named(new QGroupBox(QStringLiteral("Kolumner"), this), "gbColumns");
        auto* colGrid = new QGridLayout(cols);
        m_variable = Named(new QRadioButton(QStringLiteral("Variabla kolumner"), cols), "rbVariable");
        m_fixed = Named(new QRadioButton(QStringLiteral("Fasta kolumner"), cols), "rbFixed");
        m_variable->setChecked(true);
        colGrid->addWidget(m_variable, 0, 0);
        colGrid->addWidget(m_fixed, 0, 1);
        auto* buttonRow = new QHBoxLayout;
        m_new = Named(new QPushButton(QStringLiteral("Ny..."), cols), "btNewCol");
        m_edit = Named(new QPushButton(QStringLiteral("Ändra..."), cols), "btEditCol");
        m_delete = Named(new QPushButton(QStringLiteral("Ta bort"), cols), "btDelCol");
        for (QPushButton* button : {m_new, m_edit, m_delete}) {
            // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a
            // field could then open the column editor instead of going to the default button.
            button->setAutoDefault(false);
            buttonRow->addWidget(button);
        }
        buttonRow->addStretch(1);
        colGrid->addLayout(buttonRow, 1, 0, 1, 2);
        m_columns = Named(new QTreeWidget(cols), "lvCol");
        m_columns->setHeaderLabels({QStringLiteral("Kolumn"), QStringLiteral("Bredd")});
        m_columns->setColumnWidth(0, 80);
        m_columns->setRootIsDecorated(false);
        m_columns->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Editing in place is off because a double click opens the column editor, which changes
        // caption and width together.
        m_columns->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_columns->setMinimumHeight(120);
        colGrid->addWidget(m_columns, 2, 0, 1, 2);
        // Uses grid rows 3 and 4, below the column list in row 2.
        m_colFont.Build(cols, colGrid, 3, "Col");
        right->addWidget(cols, 1);

        auto* rows = Named(new QGroupBox(QStringLiteral("Rader"), this), "gbRows");
        auto* rowGrid = new QGridLayout(rows);
        m_rowFont.Build(rows, rowGrid, 0, "Row");
        auto* heightLabel = new QLabel(QStringLiteral("Radhöjd"), rows);
        m_rowHeight = Named(new QComboBox(rows), "cbRowHeight");
        m_rowHeight->setEditable(true);
        m_rowHeight->addItems(
            {QStringLiteral("{Automatisk}"), QStringLiteral("50"), QStringLiteral("60"), QStringLiteral("70")});
        heightLabel->hide();
        m_rowHeight->hide();
        rowGrid->addWidget(heightLabel, 2, 0);
        rowGrid->addWidget(m_rowHeight, 2, 1);
        right->addWidget(rows);

        const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
        // OK goes through Accept instead of ending the dialog directly, so a number that cannot be
        // read holds it open.
        connect(buttons.ok, &QPushButton::clicked, this, [this] { Accept(); });
        // The two buttons exclude each other, so one switch sends toggled from both and runs the
        // handler twice. ColumnKindChanged must therefore stay repeatable: it sets states from
        // what is checked and does not flip them.
        for (QRadioButton* radio : {m_variable, m_fixed})
            connect(radio, &QRadioButton::toggled, this, [this] { ColumnKindChanged(); });
        connect(m_table, &QComboBox::currentTextChanged, this, [this] { TableChanged(); });
        connect(m_lineColour, &QComboBox::activated, this, [this] { AskOtherColour(*m_lineColour); });
        // Slots run in the order they were connected. Asking for the free colour comes first, so
        // the ShowColour connected in Connect finds the new colour as well.
        for (FontControls* font : {&m_colFont, &m_rowFont}) {
            connect(font->colour, &QComboBox::activated, this, [font] {
                AskOtherColour(*font->colour);
                font->ShowColour();
            });
            font->Connect(this);
        }
        connect(m_new, &QPushButton::clicked, this, [this] { NewColumnClicked(); });
        connect(m_edit, &QPushButton::clicked, this, [this] { EditColumnClicked(); });
        connect(m_columns, &QTreeWidget::itemDoubleClicked, this, [this] { EditColumnClicked(); });
        connect(m_delete, &QPushButton::clicked, this, [this] { DeleteColumnClicked(); });
        // Edit and delete depend on the selected row, so their state is worked out anew when the
        // selection changes.
        connect(m_columns, &QTreeWidget::itemSelectionChanged, this, [this] { ColumnKindChanged(); });
        core::TranslateForm(this, "", false);
    }

    void Load(const EditorUnitValues& values) {
        m_top->setText(core::CpToQString(values.ListMarginTop));
        m_bottom->setText(core::CpToQString(values.ListMarginBottom));
        m_left->setText(core::CpToQString(values.ListMarginLeft));
        m_right->setText(core::CpToQString(values.ListMarginRight));
        // Must precede SetSheetSize, whose call to Chosen has the last word for an A4 sheet: a
        // stored 0 ("Skrivare") with 210 x 297 is shown as 1 ("Stående"). For other sizes the
        // stored orientation remains.
        m_sheet.orientation->setCurrentIndex(values.ListOrientation);
        SetSheetSize(values.ListSheetWidth, values.ListSheetHeight);

        std::vector<std::string> tables = ListLayoutNames(core::ProgramFolder(), "*.tab");
        for (const std::string& table : tables) m_table->addItem(core::CpToQString(table));
        ShowTableItem(*m_table, values.ListTable);
        // Called directly because selecting a table sends no signal when the text is already the
        // same.
        TableChanged();

        m_colFont.Load(values.ListColumnFont, values.ListColumnFontColour, values.ListColumnFontSize);
        const std::vector<std::string> names = core::NonEmptyTabbedItems(values.ListColumnNames);
        const std::vector<std::string> widths = core::NonEmptyTabbedItems(values.ListColumnWidths);
        // Names and widths are paired by position, and the names decide the number of rows. Names
        // "A", "B" with the single width "20" give the rows A/20 and B with an empty width.
        for (std::size_t i = 0; i < names.size(); ++i)
            AddColumnRow(names[i], i < widths.size() ? widths[i] : std::string());
        // Making the first row current also selects it, so with fixed columns the edit and delete
        // buttons are usable from the start.
        if (m_columns->topLevelItemCount() > 0) m_columns->setCurrentItem(m_columns->topLevelItem(0));
        (names.empty() ? m_variable : m_fixed)->setChecked(true);
        // The constructor has already checked the variable kind, so checking it again sends no
        // toggled; this call sets the column controls in that case.
        ColumnKindChanged();

        m_rowFont.Load(values.ListRowFont, values.ListRowFontColour, values.ListRowFontSize);
        if (values.ListRowHeight.empty() || !core::SelectComboItem(m_rowHeight, values.ListRowHeight, -1))
            m_rowHeight->setEditText(values.ListRowHeight.empty() ? QStringLiteral("{Automatisk}")
                                                                  : core::CpToQString(values.ListRowHeight));
        m_colLines->setChecked(values.ListColumnLines);
        m_rowLines->setChecked(values.ListRowLines);
        m_lineColour->SetColour(values.ListLineColor);
        // A thickness outside the list, such as "0,30", is shown as typed text.
        if (!core::SelectComboItem(m_lineSize, values.ListLineSize, -1))
            m_lineSize->setEditText(core::CpToQString(values.ListLineSize));
    }

    // Meant to run after Accept has let the dialog close, as it does no checking of its own.
    // DeriveListArea comes last because it works on the values just stored.
    void Store(EditorUnitValues& values) const {
        // Line edits are taken as typed and drop-down texts are trimmed. The static_cast means
        // that a widget passed in must be one of these two kinds.
        const auto text = [](const QWidget* widget) {
            if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return core::QStringToCp(edit->text());
            return Trimmed(core::QStringToCp(static_cast<const QComboBox*>(widget)->currentText()));
        };
        // Accept allows an empty margin; it is stored as "0" so that the text still reads as a
        // number.
        const auto margin = [&text](const QLineEdit* edit) {
            const std::string typed = text(edit);
            return typed.empty() ? std::string("0") : typed;
        };
        values.ListSheetWidth = text(m_sheet.width);
        values.ListSheetHeight = text(m_sheet.height);
        values.ListMarginTop = margin(m_top);
        values.ListMarginBottom = margin(m_bottom);
        values.ListMarginLeft = margin(m_left);
        values.ListMarginRight = margin(m_right);
        // Stored as the list position: 0 "Skrivare", 1 "Stående", 2 "Liggande". Reordering the
        // items would change the meaning of stored values.
        values.ListOrientation = m_sheet.orientation->currentIndex();
        values.ListTable = core::QStringToCp(m_table->currentText());
        m_colFont.Store(values.ListColumnFont, values.ListColumnFontColour, values.ListColumnFontSize);
        m_rowFont.Store(values.ListRowFont, values.ListRowFontColour, values.ListRowFontSize);
        values.ListLineColor = m_lineColour->Colour();
        // OK empties the row height whatever the hidden list holds; Load shows an empty one as
        // "{Automatisk}".
        values.ListRowHeight.clear();
        values.ListColumnLines = m_colLines->isChecked();
        values.ListRowLines = m_rowLines->isChecked();
        values.ListLineSize = text(m_lineSize).empty() ? std::string("0,25") : text(m_lineSize);
        // Empty names are how variable columns are stored, and Load reads them that way. Fixed
        // columns without a single row therefore come back as variable.
        values.ListColumnNames.clear();
        values.ListColumnWidths.clear();
        if (m_fixed->isChecked()) {
            for (int i = 0; i < m_columns->topLevelItemCount(); ++i) {
                // Every entry ends in a TAB, the last one too: the rows Namn/40 and Ort/25 give
                // "Namn", TAB, "Ort", TAB and "40", TAB, "25", TAB. Both strings grow in the same
                // loop, which keeps their positions matched.
                values.ListColumnNames += core::QStringToCp(m_columns->topLevelItem(i)->text(0)) + "\t";
                values.ListColumnWidths += core::QStringToCp(m_columns->topLevelItem(i)->text(1)) + "\t";
            }
        }
        // The list area in pixels at 100 %; Accept has checked every number.
        DeriveListArea(values);
    }

private:
    void SetSheetSize(const std::string& width, const std::string& height) {
        // Brings different spellings to one form before the comparison with A4: "210", "210,0" and
        // "210.00" all become "210,00". Text that is not a number is kept, so the user sees it and
        // Accept can report it.
        const auto twoDecimals = [](const std::string& text) {
            const std::optional<double> value = ReadNumber(text);
            return value ? core::FormatFloat("0.00", *value) : text;
        };
        const std::string w = twoDecimals(width);
        const std::string h = twoDecimals(height);
        m_sheet.width->setText(core::CpToQString(w));
        m_sheet.height->setText(core::CpToQString(h));
        if (w == "210,00" && h == "297,00")
            m_sheet.a4Portrait->setChecked(true);
        else if (w == "297,00" && h == "210,00")
            m_sheet.a4Landscape->setChecked(true);
        else
            m_sheet.other->setChecked(true);
        // setChecked does not send clicked, so the group is updated by hand. For A4 this also
        // rewrites "210,00" as "210"; other sizes keep their two decimals.
        m_sheet.Chosen();
    }

    void TableChanged() {
        // isHidden tests the explicit flag set in the constructor. isVisible would not do, since
        // it is false for every control until the dialog is shown, and Load calls this before
        // that.
        if (m_otherGroup->isHidden()) return;
        // The table name can be typed, so this runs on each keystroke. A half-typed name without a
        // file leaves the last fields in place, while a file that is empty replaces them with
        // none.
        if (std::optional<std::vector<std::string>> fields = ReadTableFields(core::QStringToCp(m_table->currentText())))
            m_fields = std::move(*fields);
    }

    void ColumnKindChanged() {
        const bool fixed = m_fixed->isChecked();
        // Current and selected are separate states in a tree widget. The buttons act on the
        // current row, so they are offered only when that row is also the one shown as selected.
        const bool selected = fixed && m_columns->currentItem() && m_columns->currentItem()->isSelected();
        m_new->setEnabled(fixed);
        m_edit->setEnabled(selected);
        m_delete->setEnabled(selected);
        m_columns->setEnabled(fixed);
        QFont font = m_columns->font();
        font.setItalic(!fixed);
        m_columns->setFont(font);
        QPalette palette = m_columns->palette();
        // The default palette supplies the normal colours. The tree's own palette may already hold
        // the grey ones from an earlier call and could not be used to switch back.
        const QPalette standard;
        palette.setColor(QPalette::Base, standard.color(fixed ? QPalette::Base : QPalette::Button));
        palette.setColor(QPalette::Text, fixed ? standard.color(QPalette::Text) : QColor(0x80, 0x80, 0x80));
        m_columns->setPalette(palette);
    }

    QTreeWidgetItem* AddColumnRow(const std::string& caption, const std::string& width) {
        // Constructing the item with the tree as parent appends it and makes the tree its owner.
        // Column 0 is the caption and column 1 the width, the order Store reads them in.
        auto* item = new QTreeWidgetItem(m_columns, {core::CpToQString(caption), core::CpToQString(width)});
        return item;
    }

    void NewColumnClicked() {
        const int count = m_columns->topLevelItemCount();
        // A first column is made from the fields alone; a later one is also given the caption and
        // width of the last row.
        const std::string result =
            count == 0 ? NewFirstColumn(m_fields)
                       : NewColumn(m_fields, core::QStringToCp(m_columns->topLevelItem(count - 1)->text(0)),
                                   core::QStringToCp(m_columns->topLevelItem(count - 1)->text(1)));
        if (result.empty()) return;
        // The result is caption, TAB, width: with "Namn", TAB, "40" the TAB is at 4, so the
        // caption is the first 4 characters and the width starts at 5. The TAB must be present,
        // because npos + 1 wraps to 0 and the width would then be the whole text.
        const std::size_t tab = result.find('\t');
        // The new row becomes current, so edit and delete apply to it at once.
        m_columns->setCurrentItem(AddColumnRow(result.substr(0, tab), result.substr(tab + 1)));
    }

    void EditColumnClicked() {
        QTreeWidgetItem* item = m_columns->currentItem();
        // Both conditions are tested here because a double click arrives without passing the edit
        // button and its enabled state.
        if (!item || !m_fixed->isChecked()) return;
        const std::string result =
            EditColumn(m_fields, core::QStringToCp(item->text(0)), core::QStringToCp(item->text(1)));
        // An empty result leaves the row as it is.
        if (result.empty()) return;
        const std::size_t tab = result.find('\t');
        item->setText(0, core::CpToQString(result.substr(0, tab)));
        item->setText(1, core::CpToQString(result.substr(tab + 1)));
    }

    void DeleteColumnClicked() {
        // Deleting an item takes it out of the tree, and deleting a null pointer does nothing, so
        // no test is needed. The row that becomes current next may not be selected, hence the
        // following line; without it the buttons could go grey while rows remain.
        delete m_columns->currentItem();
        if (QTreeWidgetItem* focused = m_columns->currentItem()) focused->setSelected(true);
        ColumnKindChanged();
    }

    // Every number is checked before anything is stored: a wrong one is shown and the dialog
    // stays open.
    void Accept() {
        const auto typed = [](const QString& text) { return Trimmed(core::QStringToCp(text)); };
        // The order here is the order of reporting, as the loop stops at the first wrong text.
        // Width and height must be filled in; the others may be empty because Store has a fallback
        // for each: "0" for margins, "0,25" for the line, and the earlier font size.
        std::vector<std::pair<std::string, bool>> numbers{// text, may be empty
                                                          {typed(m_sheet.width->text()), false},
                                                          {typed(m_sheet.height->text()), false},
                                                          {typed(m_top->text()), true},
                                                          {typed(m_bottom->text()), true},
                                                          {typed(m_left->text()), true},
                                                          {typed(m_right->text()), true},
                                                          {typed(m_lineSize->currentText()), true},
                                                          {typed(m_colFont.size->currentText()), true},
                                                          {typed(m_rowFont.size->currentText()), true}};
        for (const auto& [text, mayBeEmpty] : numbers) {
            // An empty margin passes, but an empty width does not, since ReadNumber gives none for
            // it. "12x" is refused in either kind of field.
            if ((mayBeEmpty && text.empty()) || ReadNumber(text)) continue;
            core::ShowAppMessageBox(NotANumberMessage(text), "", core::MB_ICONERROR);
            return;
        }
        done(1);
    }

    // The field names offered by the column editors; TableChanged replaces them as a whole.
    std::vector<std::string> m_fields;
    // Held by value and captured by address in its own connections, like the two FontControls
    // below, so these members must stay in place as long as the dialog lives.
    SheetSizeGroup m_sheet;
    QLineEdit* m_top = nullptr;
    QLineEdit* m_bottom = nullptr;
    QLineEdit* m_left = nullptr;
    QLineEdit* m_right = nullptr;
    QCheckBox* m_colLines = nullptr;
    QCheckBox* m_rowLines = nullptr;
    ColourList* m_lineColour = nullptr;
    QComboBox* m_lineSize = nullptr;
    QGroupBox* m_otherGroup = nullptr;
    QComboBox* m_table = nullptr;
    QRadioButton* m_variable = nullptr;
    QRadioButton* m_fixed = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QTreeWidget* m_columns = nullptr;
    FontControls m_colFont;
    FontControls m_rowFont;
    QComboBox* m_rowHeight = nullptr;
};

}  // namespace

QColor ColorOfIndex(int index) {
    // Covers -1 for no selection as well as item 16, which has no entry in the table.
    if (index < 0 || index >= static_cast<int>(kColours.size())) return QColor(Qt::black);
    // The table values carry no alpha; this QColor constructor ignores alpha and gives an opaque
    // colour.
    return QColor(kColours[static_cast<std::size_t>(index)]);
}

int IndexOfColor(const QColor& colour) {
    // rgb() has the alpha in its top byte, so opaque red is 0xFFFF0000. The mask reduces it to
    // 0xFF0000, which matches entry 9; without it no opaque colour would be found.
    for (std::size_t i = 0; i < kColours.size(); ++i)
        if ((colour.rgb() & 0xFFFFFF) == kColours[i]) return static_cast<int>(i);
    return -1;
}

bool ShowListProperties(EditorUnitValues& values, std::string_view fieldList) {
    ListPropsDialog dialog(values, fieldList);
    dialog.Load(values);
    // Any result but 1 leaves values untouched, since the dialog works on its controls until
    // Store.
    if (dialog.exec() != 1) return false;
    dialog.Store(values);
    return true;
}

}  // namespace layouteditor
