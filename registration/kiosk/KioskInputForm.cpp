/*
 * Runs a keyboard-driven visitor form that opens as a bare border and grows field by field. The
 * constructor reads the language texts, builds the fields from the settings and puts one event
 * filter on the edits and buttons. Focus events then unfold and frame a field, and keys move on
 * through MoveFocus, which holds the visitor in a field that must be filled. Typing a host starts
 * a delayed search; its hits fill a drop-down list, and a picked row sets the host text and id
 * together. An accept goes through only after done has checked the fields again.
 */
#include "registration/kiosk/KioskInputForm.h"

#include <QColorDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <optional>

#include "core/Cp1252.h"
#include "core/IniFile.h"
#include "core/ItemLists.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"
#include "registration/RegistrationState.h"
#include "registration/kiosk/KioskLook.h"
#include "registration/kiosk/KioskTextValidator.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/VisitorDbHelpers.h"

namespace registration {

using namespace core::literals;

namespace {

// The registration fields the form knows, by their visit-record names.
constexpr const char* kFieldNames[] = {"Namn", "Foretag", "Personnr", "Nr", "Regnr", "Extra", "Extra2", "Mottagare"};

const QColor kFieldText(255, 255, 0);    // bold yellow values
const QColor kInfoText(166, 202, 240);   // the sky-blue instruction line
const QColor kFrameColour(0, 255, 255);  // the focus frame, clear on navy

constexpr int kGap = 4;       // label to edit, and the fields' left margin
constexpr int kFieldGap = 8;  // below each edit, around the buttons
constexpr int kFrameOut = 2;  // the focus frame lies this far outside the active control
constexpr int kCountWidth = 100;

// Items 0 to 2 of a host row are the text shown; item 3 is the id that TakeHostRow keeps.
std::string HostRowText(const std::string& row) {
    return core::GetTabbedItem(0, row) + " " + core::GetTabbedItem(1, row) + " " + core::GetTabbedItem(2, row);
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

TdlgInput::TdlgInput(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("dlgInput"));
    setFont(kiosklook::ArialPx(19));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    kiosklook::PaintBackground(this, kiosklook::kNavy);

    m_client = new QWidget(this);
    m_client->move(kBorder, kBorder);

    m_info = new QLabel(m_client);
    m_info->setObjectName(QStringLiteral("laInfo"));
    m_info->setTextFormat(Qt::PlainText);
    m_info->setFont(kiosklook::ArialPx(16));
    QPalette infoPalette = m_info->palette();
    infoPalette.setColor(QPalette::WindowText, kInfoText);
    m_info->setPalette(infoPalette);
    m_info->setGeometry(0, 0, kClientWidth - kStripHeight - kCountWidth - 2 * kGap, kStripHeight);

    m_close = new QToolButton(m_client);
    m_close->setObjectName(QStringLiteral("btClose"));
    m_close->setText(QStringLiteral("X"));
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setGeometry(kClientWidth - kStripHeight, 0, kStripHeight, kStripHeight);
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);

    m_count = new QLabel(m_client);
    m_count->setObjectName(QStringLiteral("laCount"));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_count->setGeometry(m_close->x() - kGap - kCountWidth, 0, kCountWidth, kStripHeight);
    m_count->hide();

    m_panel = new QWidget(m_client);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->move(0, kStripHeight);
    m_panel->resize(kClientWidth, 0);

    m_change = new QTimer(this);
    m_change->setObjectName(QStringLiteral("timChange"));
    m_change->setInterval(kSearchDelayMs);
    connect(m_change, &QTimer::timeout, this, &TdlgInput::timChangeTimer);

    // The texts must be read first: CreateFields takes its labels, and the buttons below their
    // captions, from m_displayTexts.
    ReadTexts();
    CreateFields();

    m_frame = new QFrame(m_panel);
    m_frame->setObjectName(QStringLiteral("Sh"));
    // The frame is raised above the active control and covers it, so without this it would take
    // the clicks meant for the edit.
    m_frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frame->setStyleSheet(QStringLiteral("QFrame#Sh { border: %1px solid %2; background: transparent; }")
                               .arg(kFrameOut)
                               .arg(kFrameColour.name()));
    m_frame->hide();

    m_ok = new QPushButton(core::CpToQString(core::GetTabbedParam("btOK", m_displayTexts)), m_panel);
    m_ok->setObjectName(QStringLiteral("btOK"));
    m_cancel = new QPushButton(core::CpToQString(core::GetTabbedParam("btCancel", m_displayTexts)), m_panel);
    m_cancel->setObjectName(QStringLiteral("btCancel"));
    for (QPushButton* button : {m_ok, m_cancel}) {
        // Keys reach them through the arrows; a click must not pull the focus out of a field first.
        button->setFocusPolicy(Qt::TabFocus);
        button->resize(button->sizeHint().expandedTo(QSize(100, 0)));
        // Brings the buttons' arrow keys to HandleKey and lets the focus frame follow them.
        button->installEventFilter(this);
        button->hide();
    }
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The host list drops down below the host field without taking the focus from it.
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("cbMottagare"));
    // (A tool-tip window is never activated, so the keys stay with the form.)
    m_list->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    m_list->setAttribute(Qt::WA_ShowWithoutActivating);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFont(font());  // a window of its own does not take the form's font
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_list, &QListWidget::itemClicked, this, &TdlgInput::HostListClicked);

    if (m_firstEdit)
        m_frame->setGeometry(kFrameOut, 0, m_firstEdit->width() + 2 * kFrameOut, m_firstEdit->height() + 2 * kFrameOut);
    // The form opens as a bare border and grows as the visitor moves through the fields.
    SetClientHeight(kStripHeight + m_panel->height());
    SetClientHeight(0);
}

// Without a language file path each read returns its default, so the form still gets field names
// and button captions. Besides the form's own texts this also fills the two result templates in
// the shared language state.
void TdlgInput::ReadTexts() {
    const std::string path = LanguageFilePath(State().language.currentLanguage, ".txt");
    std::optional<core::IniFile> file;
    if (!path.empty()) file.emplace(path);
    auto read = [&file](std::string_view section, std::string_view key, std::string_view defaultValue) {
        return file ? file->ReadString(section, key, defaultValue) : std::string(defaultValue);
    };
    // The inner read supplies the default of the outer one: "Besokare.Namn" wins over "Namn", and
    // the built-in name comes last.
    for (const char* name : kFieldNames) {
        const std::string defaultText = std::string_view(name) == "Foretag" ? std::string("Företag"_cp) : name;
        // The language files name a field with or without its table ("Besokare.Namn" or "Namn").
        const std::string text =
            read("FieldNames", "Besokare." + std::string(name), read("FieldNames", name, defaultText));
        m_displayTexts = core::SetTabbedParam(name, text, m_displayTexts);
    }
    m_displayTexts = core::SetTabbedParam("btOK", read("Buttons", "btOK", "OK"), m_displayTexts);
    m_displayTexts = core::SetTabbedParam("btCancel", read("Buttons", "btCancel", "Avbryt"), m_displayTexts);
    m_info->setText(core::CpToQString(read("Text", "VisitorInfo", "")));
    m_emptyMessage = read("Text", "EmptyMessage", "");
    // These replace whatever templates the state held, with empty ones where the file has none.
    LanguageTexts& language = State().language;
    language.resultTemplate1 = read("Text", "Result1", "");
    language.resultTemplate2 = read("Text", "Result2", "");
}

// Builds the fields in the order of reg.fieldOrder. "Namn" and "Foretag" need only be listed
// there; the others must also be set to "1" in reg.activeFields. Labels start hidden and are shown
// by FieldEnter.
void TdlgInput::CreateFields() {
    const RegistrationSettings& reg = State().reg;
    const std::string& capitals = State().app.capitals;
    const int width = m_panel->width() - 2 * kGap;
    QPalette editPalette = palette();
    editPalette.setColor(QPalette::Base, kiosklook::kNavy);
    editPalette.setColor(QPalette::Text, kFieldText);
    int y = 0;
    const int count = core::CountTabbedItems(reg.fieldOrder);
    for (int i = 0; i < count; ++i) {
        const std::string item = TrimText(core::GetTabbedItem(i, reg.fieldOrder));
        const char* name = nullptr;
        for (const char* known : kFieldNames) {
            // From here on the field goes by the spelling in kFieldNames, not the one in the
            // settings, because later lookups compare the name exactly.
            if (core::IsSameText(item, known)) name = known;
        }
        if (!name || FindField(name)) continue;  // unknown, or already on the form
        const std::string_view fieldName(name);
        if (fieldName != "Namn" && fieldName != "Foretag" && core::GetTabbedParam(name, reg.activeFields) != "1")
            continue;

        Field field;
        field.name = name;
        field.label = new QLabel(core::CpToQString(core::GetTabbedParam(name, m_displayTexts)), m_panel);
        field.label->setTextFormat(Qt::PlainText);
        field.label->setGeometry(kGap, y, width, field.label->sizeHint().height());
        field.label->hide();
        field.edit = new QLineEdit(m_panel);
        field.edit->setObjectName(QString::fromLatin1(name));
        field.edit->setFrame(false);
        field.edit->setFont(kiosklook::ArialPx(19, true));
        field.edit->setPalette(editPalette);
        // The edit is the validator's parent and deletes it.
        field.edit->setValidator(new KioskTextValidator(core::GetTabbedParam(name, capitals) == "1", field.edit));
        field.edit->setGeometry(kGap, field.label->y() + field.label->height() + kGap, width,
                                field.edit->sizeHint().height() + 8);
        field.edit->installEventFilter(this);
        if (fieldName == "Mottagare") {
            m_hostEdit = field.edit;
            connect(field.edit, &QLineEdit::textChanged, this, &TdlgInput::HostChanged);
        }
        // Counts the label's height although the label is still hidden, so the panel is tall
        // enough even with all labels showing.
        y = field.edit->y() + field.edit->height() + kFieldGap;
        if (!m_firstEdit) m_firstEdit = field.edit;
        m_lastEdit = field.edit;
        // The copy shares the widgets, which belong to m_panel.
        m_fields.push_back(field);
    }
    m_panel->resize(m_panel->width(), y);
}

// One tabbed item a field, in form order. FieldText has already turned TABs into blanks, so a
// value cannot split into further items.
std::string TdlgInput::FieldValues() const {
    std::string values;
    for (const Field& field : m_fields) values = core::SetTabbedParam(field.name, FieldText(field), values);
    return values;
}

std::vector<std::string> TdlgInput::FieldNames() const {
    std::vector<std::string> names;
    for (const Field& field : m_fields) names.push_back(field.name);
    return names;
}

// Null when the field is not on the form.
QLineEdit* TdlgInput::FieldEdit(std::string_view name) const {
    const Field* field = FindField(name);
    return field ? field->edit : nullptr;
}

QLabel* TdlgInput::FieldLabel(std::string_view name) const {
    const Field* field = FindField(name);
    return field ? field->label : nullptr;
}

// Null for a button or a null object, which is how callers tell a field from another control. The
// pointer leads into m_fields, so it holds only while that vector is not changed.
TdlgInput::Field* TdlgInput::FindField(const QObject* edit) {
    for (Field& field : m_fields) {
        if (field.edit == edit) return &field;
    }
    return nullptr;
}

const TdlgInput::Field* TdlgInput::FindField(std::string_view name) const {
    for (const Field& field : m_fields) {
        if (field.name == name) return &field;
    }
    return nullptr;
}

std::string TdlgInput::FieldText(const Field& field) const {
    std::string text = core::QStringToCp(field.edit->text());
    for (char& c : text) {
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

// "Namn" must be filled whatever the settings say; for the others IsRequiredField decides.
bool TdlgInput::MayBeEmpty(const Field& field) const {
    return field.name != "Namn" && !IsRequiredField(field.name, State().app);
}

// A text of blanks counts as empty, so it does not release a field that must be filled.
bool TdlgInput::MayLeave(const Field& field) const { return MayBeEmpty(field) || !TrimText(FieldText(field)).empty(); }

// Without an "EmptyMessage" text nothing is shown, but the callers hold the focus all the same.
void TdlgInput::ShowEmptyMessage() {
    if (!m_emptyMessage.empty()) core::ShowInfoBox(m_emptyMessage);
}

int TdlgInput::ClientHeight() const { return m_client->height(); }

bool TdlgInput::HostListOpen() const { return m_list->isVisible(); }

// m_client clips its children, so this height decides how much of the panel can be seen. The
// dialog is fixed at that size plus the border on both sides.
void TdlgInput::SetClientHeight(int height) {
    m_client->resize(kClientWidth, height);
    setFixedSize(kClientWidth + 2 * kBorder, height + 2 * kBorder);
}

// Keeps the horizontal position and is called after the height has changed: a form 400 high on a
// screen of 1080 moves to 340.
void TdlgInput::CentreVertically() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(x(), (screen->geometry().height() - height()) / 2);
}

void TdlgInput::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    kiosklook::CentreOnScreen(this);
    // The focus-in event reaches eventFilter, and FieldEnter then opens the bare border down to
    // the first field.
    if (m_firstEdit) m_firstEdit->setFocus();
}

// Stacks the fields anew, giving room only to labels that are shown. With a label of 20 and an
// edit of 30, the next field starts 62 below this one's top, or 38 below when the label is hidden.
void TdlgInput::ArrangeFields() {
    int y = 0;
    for (Field& field : m_fields) {
        field.label->move(kGap, y);
        // isHidden asks for the label's own state; isVisible would also be false while the form
        // itself is not on screen.
        if (!field.label->isHidden()) y += field.label->height() + kGap;
        field.edit->move(kGap, y);
        y += field.edit->height() + kFieldGap;
    }
}

// The frame is a child of m_panel and takes over the control's geometry, which fits only for
// controls with the same parent. For others, or none, it is hidden.
void TdlgInput::MoveFrame(QWidget* active) {
    if (!active || active->parentWidget() != m_panel) {
        m_frame->hide();
        return;
    }
    m_frame->setGeometry(active->geometry().adjusted(-kFrameOut, -kFrameOut, kFrameOut, kFrameOut));
    m_frame->show();
    m_frame->raise();
}

// The order matters: the label must be shown before the fields are arranged, and the frame and the
// height needed are read from the new positions. The form only grows here; going back to an
// earlier field does not shrink it.
void TdlgInput::FieldEnter(Field& field) {
    field.label->show();
    ArrangeFields();
    MoveFrame(field.edit);
    const int needed = kStripHeight + field.edit->y() + field.edit->height() + kFieldGap;
    if (ClientHeight() < needed) {
        SetClientHeight(needed);
        CentreVertically();
    }
}

// Decides whether a field may be left and sets its label to match; it does not move the focus. A
// refused field keeps its label. The room of a hidden label closes at the next ArrangeFields.
bool TdlgInput::FieldLeave(Field& field) {
    if (!MayLeave(field)) {
        field.label->show();
        return false;
    }
    field.label->hide();
    return true;
}

// The ring of edits, followed by the buttons once they are revealed. It wraps at both ends: with
// three controls, back from index 0 is (0 + 2) % 3 = 2. A control outside the ring leads to the
// first one, or to the last when going back.
QWidget* TdlgInput::NextControl(QWidget* from, bool forward) const {
    std::vector<QWidget*> order;
    for (const Field& field : m_fields) order.push_back(field.edit);
    for (QPushButton* button : {m_ok, m_cancel}) {
        if (!button->isHidden()) order.push_back(button);
    }
    if (order.empty()) return nullptr;
    const int count = static_cast<int>(order.size());
    int index = -1;
    for (int i = 0; i < count; ++i) {
        if (order[i] == from) index = i;
    }
    if (index < 0) return forward ? order.front() : order.back();
    return order[(index + (forward ? 1 : count - 1)) % count];
}

// The one way the form's keys move the focus. It checks the field that has the focus now, and when
// that may not be left it shows the message and stays.
void TdlgInput::MoveFocus(QWidget* target) {
    if (!target) return;
    if (Field* field = FindField(focusWidget())) {
        if (!FieldLeave(*field)) {
            ShowEmptyMessage();
            return;
        }
    }
    // setFocus can send the focus-out event before it returns; the flag keeps eventFilter from
    // checking the same field again.
    m_keyMove = true;
    target->setFocus(Qt::OtherFocusReason);
    m_keyMove = false;
}

// Works once: with the buttons already shown it returns, and they stay where they were first
// placed. Cancel lies at the right edge and OK to its left.
void TdlgInput::RevealButtons(QLineEdit* below) {
    if (!m_ok->isHidden()) return;
    const int top = below->y() + below->height() + kFieldGap;
    // Adds just the button row and the gap under it; FieldEnter has already left the gap between
    // the edit and the buttons.
    SetClientHeight(ClientHeight() + m_ok->height() + kFieldGap);
    CentreVertically();
    m_cancel->move(m_panel->width() - kFieldGap - m_cancel->width(), top);
    m_ok->move(m_cancel->x() - kFieldGap - m_ok->width(), top);
    // The panel must hold the buttons.
    if (m_panel->height() < top + m_ok->height() + kFieldGap)
        m_panel->resize(m_panel->width(), top + m_ok->height() + kFieldGap);
    m_ok->show();
    m_cancel->show();
}

// Sees the events of the edits and the two buttons. Focus events are only observed and go on to
// the control; a key press is swallowed when HandleKey has used it.
bool TdlgInput::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::KeyPress:
            return HandleKey(widget, static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn:
            if (Field* field = FindField(watched))
                FieldEnter(*field);
            else
                MoveFrame(widget);
            break;
        case QEvent::FocusOut: {
            // Leaving a field by Tab or a click: a field that may not be empty takes the focus
            // back. (The keys of the form check the field before they move the focus.)
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Other reasons, such as the whole window losing activation, do not count as leaving
            // the field.
            if (m_keyMove ||
                (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason))
                break;
            if (Field* field = FindField(watched)) {
                if (!FieldLeave(*field)) {
                    // With this reason the resulting focus-out is not checked in turn, so two
                    // empty required fields cannot pass the focus back and forth.
                    field->edit->setFocus(Qt::OtherFocusReason);
                    ShowEmptyMessage();
                }
            }
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

// True means the key is used up; false lets the control handle it, as with typed letters. Escape
// closes an open host list first and only then, on a second press, the form. The host field has
// key rules of its own in HostKey.
bool TdlgInput::HandleKey(QWidget* target, QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        if (HostListOpen())
            CloseHostList();
        else
            reject();
        return true;
    }
    const bool enter = IsEnter(key);
    if (!enter && key != Qt::Key_Down && key != Qt::Key_Up) return false;
    if (target && target == m_hostEdit) {
        HostKey(key);
        return true;
    }
    if (enter && qobject_cast<QPushButton*>(target)) return false;  // Enter presses the focused button
    if (key == Qt::Key_Up) {
        MoveFocus(NextControl(target, false));
    } else if (target && target == m_lastEdit) {
        // The buttons must be shown before MoveFocus, since a hidden button cannot take the focus.
        // They stay revealed even when the last field is refused.
        RevealButtons(m_lastEdit);
        m_panel->resize(m_panel->width(), m_ok->y() + m_ok->height() + kFieldGap);
        MoveFocus(m_ok);
    } else {
        MoveFocus(NextControl(target, true));
    }
    // Reads the focus anew, because MoveFocus may have left it where it was.
    MoveFrame(focusWidget());
    return true;
}

// With the list open, the arrows move the selection and Enter takes it. With it closed, Up goes
// back, while Down and Enter go on to the buttons if a host is chosen or nothing was found, and
// otherwise open the list. So a search with too many hits to open the list by itself can still be
// opened by key.
void TdlgInput::HostKey(int key) {
    if (HostListOpen()) {
        const int rows = m_list->count();
        // The selection starts at -1, so the first Down picks row 0; both ends stop without
        // wrapping.
        if (key == Qt::Key_Down && m_selectedRow + 1 < rows) {
            m_list->setCurrentRow(++m_selectedRow);
        } else if (key == Qt::Key_Up && m_selectedRow > 0) {
            m_list->setCurrentRow(--m_selectedRow);
        } else if (IsEnter(key)) {
            HostListEnter();
        }
    } else if (key == Qt::Key_Up) {
        MoveFocus(NextControl(m_hostEdit, false));
    } else if (!m_chosenHostId.empty() || m_hitCount <= 0) {
        // Checked before RevealButtons, so a host that must be filled does not bring up the
        // buttons while it is empty.
        const Field* host = FindField(m_hostEdit);
        if (host && !MayLeave(*host)) {
            ShowEmptyMessage();
        } else {
            RevealButtons(m_hostEdit);
            MoveFocus(m_ok);
        }
    } else {
        OfferHostList(core::QStringToCp(m_hostEdit->text()));
    }
    // Moving on may have hidden the host's label, so the fields are stacked again before the frame
    // is placed.
    ArrangeFields();
    MoveFrame(focusWidget());
}

// Each change restarts the timer, so the search waits until typing has paused for kSearchDelayMs.
// Text the form sets itself during a pick starts no search.
void TdlgInput::HostChanged() {
    if (m_picking) return;
    m_changedEdit = m_hostEdit;
    m_change->start();
}

void TdlgInput::timChangeTimer() {
    // The timer repeats by default; stopping it makes this one search for each pause.
    m_change->stop();
    // The id belonged to the earlier text, so it goes before the new text is looked up, even if
    // that turns out too short.
    m_chosenHostId.clear();
    m_hitCount = 0;
    m_count->hide();
    QLineEdit* edit = m_changedEdit ? m_changedEdit : m_hostEdit;
    if (!edit) return;
    // This encoding has one byte a character, so the test below asks for three characters: "ab"
    // searches nothing, "abc" does.
    const std::string text = core::QStringToCp(edit->text());
    // A text of blanks holds no word to look for.
    if (text.size() < 3 || TrimText(text).empty()) {
        CloseHostList();
        return;
    }
    // Only counts; OfferHostList asks again for the rows. With a limit of 10, 4 hits open the list
    // at once, while 25 show just their number.
    m_hitCount = MatchHosts(text);
    m_count->setText(QString::number(m_hitCount));
    m_count->show();
    if (m_hitCount > 0 && m_hitCount <= State().reg.autocompleteHits)
        OfferHostList(text);
    else
        CloseHostList();
}

void TdlgInput::OfferHostList(const std::string& text) {
    std::vector<std::string> rows;
    MatchHosts(text, &rows);
    // The list items are added in the same order, so a list row is also the index into m_hostRows.
    m_hostRows = rows;
    m_list->clear();
    m_selectedRow = -1;
    if (m_hostRows.empty()) {
        CloseHostList();
        return;
    }
    for (const std::string& row : m_hostRows) m_list->addItem(core::CpToQString(HostRowText(row)));
    // No row starts selected, which lets Enter tell a chosen row from typed text that is to stay.
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    const int shown = std::min(static_cast<int>(m_hostRows.size()), kListRows);
    // Measures row 0, which exists because an empty result has returned above. Rows beyond
    // kListRows are reached by scrolling.
    const int height = shown * m_list->sizeHintForRow(0) + 2 * m_list->frameWidth();
    // The list is a window of its own and needs screen coordinates. Its left edge lines up with
    // the focus frame, not with the edit.
    const QPoint corner = m_hostEdit->mapToGlobal(QPoint(-kFrameOut, m_hostEdit->height()));
    m_list->setGeometry(corner.x(), corner.y(), m_hostEdit->width(), height);
    m_list->show();
    m_list->raise();
}

void TdlgInput::CloseHostList() { m_list->hide(); }

// Takes the selected row and stays in the host field, where the next Enter goes on. Without a
// selection, a single hit is taken and the focus moves straight to OK; with several hits the typed
// text stands without an id. m_picking spans it all so that the new text starts no search.
void TdlgInput::HostListEnter() {
    m_picking = true;
    const int rows = static_cast<int>(m_hostRows.size());
    if (m_selectedRow >= 0 && m_selectedRow < rows) {
        TakeHostRow(m_selectedRow);
        CloseHostList();
    } else if (rows == 1) {
        TakeHostRow(0);
        CloseHostList();
        RevealButtons(m_hostEdit);
        MoveFocus(m_ok);
    } else if (rows > 1) {
        // The typed text stays the host as free text.
        m_chosenHostId.clear();
        CloseHostList();
        RevealButtons(m_hostEdit);
        MoveFocus(m_ok);
    } else {
        m_chosenHostId.clear();
        CloseHostList();
    }
    m_picking = false;
}

// The row must be a valid index, which HostListEnter checks. A row of "a", "b", "c", "17" sets the
// text "a b c" and the id "17".
void TdlgInput::TakeHostRow(int row) {
    const std::string& line = m_hostRows[static_cast<std::size_t>(row)];
    m_chosenHostId = core::GetTabbedItem(3, line);
    m_hostEdit->setText(core::CpToQString(TrimText(HostRowText(line))));
    m_change->stop();  // a search still pending would drop the pick
}

// A click acts as Enter on the clicked row, and the layout and frame are brought up to date as
// after a key.
void TdlgInput::HostListClicked(QListWidgetItem* item) {
    const int row = m_list->row(item);
    if (row < 0) return;
    m_selectedRow = row;
    HostListEnter();
    ArrangeFields();
    MoveFrame(focusWidget());
}

// Both accept and reject come through here. An accept with an unfilled field returns before
// QDialog::done, so the form stays open on the first such field; a cancel skips the check.
void TdlgInput::done(int result) {
    if (result == QDialog::Accepted) {
        // OK only with every field that may not be empty filled, however the visitor got there.
        for (Field& field : m_fields) {
            if (MayLeave(field)) continue;
            field.edit->setFocus(Qt::OtherFocusReason);
            ShowEmptyMessage();
            return;
        }
    }
    m_change->stop();
    // The list is a separate window, so it is closed explicitly along with the form.
    CloseHostList();
    QDialog::done(result);
}

void TdlgInput::mousePressEvent(QMouseEvent* event) {
    QDialog::mousePressEvent(event);
    // A press that a child such as a label ignores is passed up to the form, so the place of the
    // click must be looked at. No child there means the border.
    QWidget* child = childAt(event->position().toPoint());
    if (child && child != m_client && child != m_panel) return;
    // The form's own surface: a background colour for this showing.
    const QColor colour = QColorDialog::getColor(palette().color(QPalette::Window), this);
    // The colour is invalid when the dialog was cancelled, and the old one stays.
    if (colour.isValid()) SetFormColour(colour);
}

// The edits carry palettes of their own, so each needs the new base colour; changing only that
// keeps their yellow text.
void TdlgInput::SetFormColour(const QColor& colour) {
    kiosklook::PaintBackground(this, colour);
    for (Field& field : m_fields) {
        QPalette palette = field.edit->palette();
        palette.setColor(QPalette::Base, colour);
        field.edit->setPalette(palette);
    }
}

}  // namespace registration
