/*
 * Finds, colours, reads and rewrites brace tokens in text edits, and builds their references in a
 * dialog. FindFieldTokenAt() locates the braces around a caret, and the reading and replacing
 * routines both rest on it, reaching the edit through a small adapter so that one-line and
 * several-line edits share the same code. To edit a token, its text is split into name and format
 * at a TAB, the dialog is filled from the two parts, and its result is written back without the
 * TAB. Highlighting is separate: it scans the whole text and changes only formats.
 */
#include "layouteditor/ui/dialogs/FieldTokens.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <array>

#include "core/DateTime.h"
#include "core/ItemLists.h"
#include "core/TextUtils.h"
#include "core/Translate.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"

namespace layouteditor {
namespace {

// Refers to the edit without owning it, so it must not outlive the edit. Positions in the document
// match indexes in toPlainText(), where a paragraph break is one character.
class TextEditTokens final : public TokenEdit {
public:
    explicit TextEditTokens(QTextEdit& edit) : m_edit(edit) {}
    QString text() const override { return m_edit.toPlainText(); }
    int caret() const override { return m_edit.textCursor().position(); }
    void select(int start, int length) override {
        // textCursor() returns a copy, so moving it has no effect on the edit until
        // setTextCursor() hands it back.
        QTextCursor cursor = m_edit.textCursor();
        cursor.setPosition(start);
        // Moving with KeepAnchor leaves the anchor at the start and the caret at the end of the
        // selection.
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        m_edit.setTextCursor(cursor);
    }
    void replaceSelection(const QString& text) override {
        QTextCursor cursor = m_edit.textCursor();
        // insertText() first removes whatever the cursor has selected, so one call serves both
        // replacing and inserting.
        cursor.insertText(text);
        m_edit.setTextCursor(cursor);
    }
    QWidget* widget() const override { return &m_edit; }

private:
    QTextEdit& m_edit;
};

// The same contract for a line edit. QLineEdit changes its own cursor directly, and insert() also
// replaces the selection, so no cursor copy is needed.
class LineEditTokens final : public TokenEdit {
public:
    explicit LineEditTokens(QLineEdit& edit) : m_edit(edit) {}
    QString text() const override { return m_edit.text(); }
    int caret() const override { return m_edit.cursorPosition(); }
    void select(int start, int length) override { m_edit.setSelection(start, length); }
    void replaceSelection(const QString& text) override { m_edit.insert(text); }
    QWidget* widget() const override { return &m_edit; }

private:
    QLineEdit& m_edit;
};

const QChar kTab(u'\t');

// The date-format pop-up: caption and the code it inserts (empty for the separator).
struct DateCode {
    const char16_t* caption;
    const char16_t* code;
};
// An empty code makes a separator. Captions must not contain " (", because RefreshSamples() cuts
// them there before adding a sample. Minutes use "n" because "m" stands for the month. The array
// size has to grow with each added entry.
constexpr std::array<DateCode, 21> kDateCodes{{
    {u"yy - År som 2 siffror", u"yy"},
    {u"yyyy - År som 4 siffror", u"yyyy"},
    {u"m - Månad som siffra", u"m"},
    {u"mm - Månad som 2 siffror", u"mm"},
    {u"mmm - Månad som kort text", u"mmm"},
    {u"mmmm - Månad som text", u"mmmm"},
    {u"d - Dag som siffra", u"d"},
    {u"dd - Dag som 2 siffror", u"dd"},
    {u"ddd - Dag som kort text", u"ddd"},
    {u"dddd - Dag som text", u"dddd"},
    {u"ddddd - Standarddatum", u"ddddd"},
    {u"dddddd - Långt datum", u"dddddd"},
    {u"-", u""},
    {u"h - Timme", u"h"},
    {u"hh - Timme som 2 siffror", u"hh"},
    {u"n - Minut", u"n"},
    {u"nn - Minut som 2 siffror", u"nn"},
    {u"s - Sekund", u"s"},
    {u"ss - Sekund som 2 siffror", u"ss"},
    {u"t - Standardtid", u"t"},
    {u"tt - Lång tid", u"tt"},
}};

// These two texts are both combo entries and the values Result() compares with, in the order
// LoadFormat() expects: index 0 is the standard format and index 1 the long one.
const QString kStandard = QStringLiteral("Standard");
const QString kLong = QStringLiteral("Långt");

// A format number: "*" is 0; anything else must be a whole number.
std::optional<int> FormatNumber(const QString& text) {
    if (text == QStringLiteral("*")) return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// "[DB]" goes after a name that names no table and no format of its own.
QString WithTableMark(const QString& name) {
    // "Name" becomes "Name[DB]", while "Name[X]" and "Name:5" come back as they are. The closing
    // bracket later marks where the format begins once the TAB is gone.
    if (name.contains(u'[') || name.contains(u':')) return name;
    return name + QStringLiteral("[DB]");
}

// Builds one reference from a field name and either a text range or a date format. SelectField()
// and LoadFormat() fill the controls before the dialog runs, and Result() reads them after OK.
class EditFieldDialog final : public QDialog {
public:
    EditFieldDialog(const QString& caption, const std::string& fieldList) {
        setObjectName(QStringLiteral("EditFieldDialog"));
        setWindowTitle(caption);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Datafält"), this));
        m_fields = new QComboBox(this);
        m_fields->setObjectName(QStringLiteral("cbFields"));
        m_fields->setMaxVisibleItems(24);
        const int count = core::CountTabbedItems(fieldList);
        for (int i = 0; i < count; ++i) {
            QString item = core::CpToQString(core::GetTabbedItem(i, fieldList));
            const qsizetype equals = item.indexOf(u'=');
            // An item of the form "key=caption" is listed by the part after the first "=", so
            // "A=Name" shows as "Name".
            if (equals >= 0) item = item.mid(equals + 1);
            m_fields->addItem(item);
        }
        layout->addWidget(m_fields);

        auto* group = new QGroupBox(QStringLiteral("Formatering"), this);
        auto* groupLayout = new QVBoxLayout(group);
        auto* radios = new QHBoxLayout;
        m_text = new QRadioButton(QStringLiteral("Text"), group);
        m_text->setObjectName(QStringLiteral("rbText"));
        m_text->setChecked(true);
        m_date = new QRadioButton(QStringLiteral("Datum"), group);
        m_date->setObjectName(QStringLiteral("rbDate"));
        radios->addWidget(m_text);
        radios->addWidget(m_date);
        groupLayout->addLayout(radios);

        m_pages = new QStackedWidget(group);
        m_pages->setObjectName(QStringLiteral("nbFormat"));
        auto* textPage = new QWidget(m_pages);
        auto* textLayout = new QHBoxLayout(textPage);
        textLayout->addWidget(new QLabel(QStringLiteral("Startposition"), textPage));
        m_start = new QSpinBox(textPage);
        m_start->setObjectName(QStringLiteral("edStart"));
        // setValue() clamps to this range, so a negative or larger number from an existing format
        // ends up at 0 or 9999.
        m_start->setRange(0, 9999);
        textLayout->addWidget(m_start);
        textLayout->addWidget(new QLabel(QStringLiteral("Antal tecken"), textPage));
        m_count = new QSpinBox(textPage);
        m_count->setObjectName(QStringLiteral("edCount"));
        m_count->setRange(0, 9999);
        textLayout->addWidget(m_count);
        m_pages->addWidget(textPage);

        auto* datePage = new QWidget(m_pages);
        auto* dateLayout = new QHBoxLayout(datePage);
        dateLayout->addWidget(new QLabel(QStringLiteral("Format"), datePage));
        m_dateFormat = new QComboBox(datePage);
        m_dateFormat->setObjectName(QStringLiteral("cbDateFormat"));
        // The combo box has a line edit only while it is editable, so this must come before the
        // lineEdit() calls below.
        m_dateFormat->setEditable(true);
        m_dateFormat->addItems({kStandard, kLong});
        m_dateFormat->setCurrentIndex(0);
        m_dateFormat->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
        BuildDateMenu();
        connect(m_dateFormat->lineEdit(), &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { m_dateMenu->popup(m_dateFormat->lineEdit()->mapToGlobal(at)); });
        dateLayout->addWidget(m_dateFormat);
        m_pages->addWidget(datePage);
        groupLayout->addWidget(m_pages);
        layout->addWidget(group);

        // The two radio buttons share a parent and exclude each other, so watching one is enough:
        // checking the date button unchecks this one and shows page 1. The page indexes follow the
        // order of the addPage-like addWidget() calls above.
        connect(m_text, &QRadioButton::toggled, this, [this](bool on) { m_pages->setCurrentIndex(on ? 0 : 1); });
        const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
        connect(buttons.ok, &QPushButton::clicked, this, [this] { done(1); });
        core::TranslateForm(this, "", false);
    }

    // Tries the name as given, then its other spelling, and at last falls back to the first entry.
    // "Name[DB]" is retried as "Name", and "Name" as "Name[DB]", so a token matches whether or not
    // the list carries the table mark.
    void SelectField(const std::string& field) {
        // With no entries there is nothing to select, and the current text stays empty.
        if (m_fields->count() == 0) return;
        if (!field.empty() && core::SelectComboItem(m_fields, field, -1)) return;
        const std::size_t bracket = field.find('[');
        const std::string fallback = bracket != std::string::npos ? field.substr(0, bracket) : field + "[DB]";
        if (core::SelectComboItem(m_fields, fallback, -1)) return;
        m_fields->setCurrentIndex(0);
    }

    // Reads the format part of a token into the controls. "date|long" selects the long date,
    // "12,5" sets start 12 and count 5, and a plain "8" sets only the count. A format that fits
    // none of these leaves the initial values.
    void LoadFormat(const QString& format) {
        if (format.startsWith(QStringLiteral("date|"), Qt::CaseInsensitive)) {
            m_date->setChecked(true);
            // Skips the five characters of "date|". What follows is empty for the standard date,
            // "long", or a pattern such as "yyyy" that goes into the editable text.
            const QString rest = format.mid(5);
            if (rest.isEmpty())
                m_dateFormat->setCurrentIndex(0);
            else if (rest.compare(QStringLiteral("long"), Qt::CaseInsensitive) == 0)
                m_dateFormat->setCurrentIndex(1);
            else
                m_dateFormat->setEditText(rest);
            return;
        }
        const qsizetype comma = format.indexOf(u',');
        if (comma >= 0) {
            QString countText = format.mid(comma + 1);
            const qsizetype amp = countText.indexOf(u'&');
            // Anything from "&" on is dropped before the count is read, so "12,5&x" still gives 5.
            if (amp >= 0) countText.truncate(amp);
            const std::optional<int> start = FormatNumber(format.left(comma));
            const std::optional<int> count = FormatNumber(countText);
            // Both halves must be numbers, or neither box is changed. A pair such as "0,0" or
            // "*,*" is passed over too, and the boxes keep their initial 0.
            if (start && count && *count != -*start) {
                m_start->setValue(*start);
                m_count->setValue(*count);
            }
            return;
        }
        bool ok = false;
        const int count = format.toInt(&ok);
        if (ok) m_count->setValue(count);
    }

    // Joins name and format with a TAB. "Name" with start 3 and count 5 gives "Name[DB]", a TAB
    // and "3,5"; with start 0 it ends in "5" alone. LoadFormat() reads both forms back.
    QString Result() const {
        QString result = m_fields->currentText();
        if (m_date->isChecked()) {
            const QString date = m_dateFormat->currentText();
            // The standard date adds no format, so the name is returned bare, without "[DB]" or a
            // TAB.
            if (date == kStandard) return result;
            return WithTableMark(result) + kTab + QStringLiteral("date|") +
                   (date == kLong ? QStringLiteral("long") : date);
        }
        const int start = m_start->value();
        const int count = m_count->value();
        // Two zeros mean the whole text, again written as the bare name.
        if (start == 0 && count == 0) return result;
        return WithTableMark(result) + kTab +
               (start != 0 ? QString::number(start) + u',' + QString::number(count) : QString::number(count));
    }

private:
    // The date-format pop-up: each entry puts its code in place of the selected text.
    void BuildDateMenu() {
        {
            m_dateMenu = new QMenu(this);
            m_dateMenu->setObjectName(QStringLiteral("pmDateFormat"));
            for (const DateCode& entry : kDateCodes) {
                const QString code = QString::fromUtf16(entry.code);
                if (code.isEmpty()) {
                    m_dateMenu->addSeparator();
                    continue;
                }
                QAction* action = m_dateMenu->addAction(QString::fromUtf16(entry.caption));
                // The code is kept as the action's data, because the caption is rewritten each
                // time the menu opens.
                action->setData(code);
                if (code == QStringLiteral("t") || code == QStringLiteral("tt")) continue;
                connect(action, &QAction::triggered, this, [this, code] {
                    QLineEdit* edit = m_dateFormat->lineEdit();
                    edit->insert(code);
                });
            }
            // The samples are renewed at each opening, so they do not show the time at which the
            // dialog was built.
            connect(m_dateMenu, &QMenu::aboutToShow, this, [this] { RefreshSamples(); });
        }
    }

    // Each entry's caption shows its code applied to the present time.
    void RefreshSamples() {
        // Read once, so that all samples of one opening show the same moment.
        const core::TDateTime now = core::Now();
        for (QAction* action : m_dateMenu->actions()) {
            if (action->isSeparator()) continue;
            QString caption = action->text();
            // Removes the sample of the previous opening. Otherwise "nn - Minut som 2 siffror ( 07
            // )" would gain another bracket each time.
            const qsizetype open = caption.indexOf(QStringLiteral(" ("));
            if (open >= 0) caption.truncate(open);
            const std::string sample = core::FormatDateTime(core::QStringToCp(action->data().toString()), now);
            action->setText(caption + QStringLiteral(" ( ") + core::CpToQString(sample) + QStringLiteral(" )"));
        }
    }

    QComboBox* m_fields = nullptr;
    QRadioButton* m_text = nullptr;
    QRadioButton* m_date = nullptr;
    QStackedWidget* m_pages = nullptr;
    QSpinBox* m_start = nullptr;
    QSpinBox* m_count = nullptr;
    QComboBox* m_dateFormat = nullptr;
    QMenu* m_dateMenu = nullptr;
};

}  // namespace

std::unique_ptr<TokenEdit> MakeTokenEdit(QTextEdit& edit) { return std::make_unique<TextEditTokens>(edit); }
std::unique_ptr<TokenEdit> MakeTokenEdit(QLineEdit& edit) { return std::make_unique<LineEditTokens>(edit); }

// Searches left from the caret for "{" and then right for "}", and gives up when the opposite
// brace comes first. In "ab{cd}ef" carets 3 to 5 give open 2 and close 5; caret 2 stands before
// the token and caret 6 after it, so both give none.
std::optional<TokenSpan> FindFieldTokenAt(const QString& text, int caret) {
    const int length = static_cast<int>(text.size());
    if (length == 0 || caret <= 0 || caret >= length) return std::nullopt;
    int open = -1;
    // The character left of the caret is at caret - 1, so a caret directly behind "{" is already
    // inside.
    for (int i = caret - 1; i >= 0; --i) {
        if (text[i] == u'}') return std::nullopt;
        if (text[i] == u'{') {
            open = i;
            break;
        }
    }
    if (open < 0) return std::nullopt;
    for (int i = caret; i < length; ++i) {
        if (text[i] == u'{') return std::nullopt;
        if (text[i] == u'}') return TokenSpan{open, i};
    }
    return std::nullopt;
}

void AddFieldTokenActions(QMenu& menu, std::string_view fieldList, QTextEdit& edit) {
    const int count = core::CountTabbedItems(fieldList);
    for (int i = 0; i < count; ++i) {
        const std::string field = core::GetTabbedItem(i, fieldList);
        QAction* item = menu.addAction(core::CpToQString(field));
        item->setToolTip(core::CpToQString(field));
        // The field is captured by value because the loop variable is gone when the entry is
        // triggered. With the edit as context object, the connection ends when the edit is
        // destroyed, so the captured reference is not used afterwards.
        QObject::connect(item, &QAction::triggered, &edit, [&edit, field] {
            const auto tokens = MakeTokenEdit(edit);
            ReplaceFieldTokenAtCaret(field, *tokens);
        });
    }
}

void HighlightFieldTokens(QTextEdit& edit) {
    const QString text = edit.toPlainText();
    if (text.isEmpty()) return;
    // A format change counts as a change of the document, so without the blocker a handler that
    // recolours on textChanged would be called from within itself.
    const QSignalBlocker quiet(&edit);
    const QTextCursor kept = edit.textCursor();
    QTextCharFormat plain;
    plain.setForeground(edit.palette().color(QPalette::Text));
    QTextCharFormat token;
    token.setForeground(QColor(0, 0, 255));
    QTextCursor cursor(edit.document());
    // Joins the colouring to the edit step before it, so that undo takes back typing and colour
    // together instead of stopping at a colour change.
    cursor.joinPreviousEditBlock();
    cursor.select(QTextCursor::Document);
    // The whole text is reset first, so characters that no longer belong to a token lose their
    // blue.
    cursor.mergeCharFormat(plain);
    const int length = static_cast<int>(text.size());
    // The value length means that no brace is open. A later "{" replaces an earlier one, so in
    // "{a{b}" only "{b}" is coloured, the same token FindFieldTokenAt() finds there.
    int start = length;
    for (int i = 0; i < length; ++i) {
        if (text[i] == u'{') {
            start = i;
        } else if (text[i] == u'}' && start < length) {
            cursor.setPosition(start);
            // The selection's end is exclusive, so i + 1 takes in the closing brace.
            cursor.setPosition(i + 1, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(token);
            start = length;
        }
    }
    cursor.endEditBlock();
    edit.setTextCursor(kept);
}

std::string GetFieldTokenAtCaret(const TokenEdit& edit) {
    const QString text = edit.text();
    const std::optional<TokenSpan> span = FindFieldTokenAt(text, edit.caret());
    if (!span) return {};
    // Leaves out both braces: open 2 and close 5 give the two characters from index 3.
    QString token = text.mid(span->open + 1, span->close - span->open - 1);
    const qsizetype colon = token.indexOf(u':');
    if (colon >= 0) {
        // The colon itself is replaced by the TAB: "Name:5" becomes "Name", TAB, "5".
        token = token.left(colon) + kTab + token.mid(colon + 1);
    } else {
        const qsizetype bracket = token.indexOf(u']');
        // The bracket stays with the name: "Name[DB]3,5" is cut after index 7 into "Name[DB]" and
        // "3,5". Without a colon or bracket there is no TAB, and the whole text is the name.
        if (bracket >= 0) token = token.left(bracket + 1) + kTab + token.mid(bracket + 1);
    }
    return core::QStringToCp(token);
}

void ReplaceFieldTokenAtCaret(std::string_view token, TokenEdit& edit) {
    // Selecting the token, braces included, makes the replacement below overwrite it. Without a
    // token the edit's own selection or caret stays in force.
    if (const std::optional<TokenSpan> span = FindFieldTokenAt(edit.text(), edit.caret()))
        edit.select(span->open, span->close - span->open + 1);
    edit.replaceSelection(token.empty() ? QString() : u'{' + core::CpToQString(token) + u'}');
}

void EditFieldTokenAtCaret(std::string_view fieldList, TokenEdit& edit) {
    const std::string token = GetFieldTokenAtCaret(edit);
    std::string result;
    if (!token.empty())
        ShowEditFieldDialog(core::TranslateText("Edit field", "\xC4ndra dataf\xE4lt"), core::GetTabbedItem(0, token),
                            core::GetTabbedItem(1, token), result, fieldList);
    else
        ShowEditFieldDialog(core::TranslateText("Insert field", "Infoga dataf\xE4lt"), "", "", result, fieldList);
    // Empty after a cancelled dialog, and passing it on would delete the token.
    if (result.empty()) return;
    edit.widget()->setFocus();
    // The TAB only separates the parts in memory. In the text, the format follows directly after
    // "]", where GetFieldTokenAtCaret() splits it again.
    if (const std::size_t tab = result.find('\t'); tab != std::string::npos) result.erase(tab, 1);
    ReplaceFieldTokenAtCaret(result, edit);
}

void ShowEditFieldDialog(std::string_view caption, std::string_view field, std::string_view format, std::string& result,
                         std::string_view fieldList) {
    EditFieldDialog dialog(core::CpToQString(caption), std::string(fieldList));
    // The field and format must be loaded before exec(), which blocks until the dialog closes.
    dialog.SelectField(std::string(field));
    dialog.LoadFormat(core::CpToQString(format));
    // Cleared only after the views above have been read, and left empty unless OK was pressed.
    result.clear();
    if (dialog.exec() == 1) result = core::QStringToCp(dialog.Result());
}

}  // namespace layouteditor
