/*
 * Lets the user choose a data field, a display text and a width, and returns them as one text
 * describing a column. The width exists twice, as text in the width edit and as a marker on a
 * scrolling ruler, and both must agree. Typing runs PlaceMarker, which moves the marker; dragging
 * and the timer run MoveMarkerTo, which rewrites the text. Two flags keep the second path from
 * setting off the first. The functions at the end fill the edits before the dialog is shown, and
 * showEvent then places the marker for the first time.
 */
#include "layouteditor/ui/dialogs/ColumnEditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/MessageSink.h"
#include "core/NumberFormat.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "layouteditor/model/EditorUnits.h"
#include "layouteditor/ui/RulerWidget.h"
#include "layouteditor/ui/dialogs/LayoutLists.h"

namespace layouteditor {
namespace {

constexpr int kRulerLength = 848;
constexpr int kMarkerOffset = 5;  // from the marker's left edge to its point
constexpr int kMarkerWidth = 2 * kMarkerOffset + 1;
// Counted in view pixels: with the view at the ruler's start, a drag stops with the point at 3 + 5
// = 8 pixels, which is 2 mm.
constexpr int kMarkerMinLeft = 3;
constexpr int kTimerStep = 40;
constexpr int kViewWidth = 340;

QPixmap MarkerPicture() {
    QPixmap picture(kMarkerWidth, kMarkerWidth);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(0, 0, 128));
    const QPointF tip(kMarkerOffset + 0.5, 0.5);
    painter.drawPolygon(
        QPolygonF({tip, QPointF(0.5, kMarkerWidth - 0.5), QPointF(kMarkerWidth - 0.5, kMarkerWidth - 0.5)}));
    return picture;
}

}  // namespace

ColumnEditor::ColumnEditor(const std::vector<std::string>& fields, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ColumnEditor"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Datafält"), this), 0, 0);
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("ComboBox1"));
    for (const std::string& field : fields) m_field->addItem(core::CpToQString(field));
    grid->addWidget(m_field, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Benämning"), this), 1, 0);
    m_display = new QLineEdit(this);
    m_display->setObjectName(QStringLiteral("edDisplay"));
    grid->addWidget(m_display, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bredd"), this), 2, 0);
    m_width = new QLineEdit(this);
    m_width->setObjectName(QStringLiteral("Edit1"));
    m_width->setMaximumWidth(80);
    grid->addWidget(m_width, 2, 1, Qt::AlignLeft);
    layout->addLayout(grid);

    // The ruler with the marker under it, in a box that scrolls sideways.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_scroll->setWidgetResizable(false);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget;
    content->setFixedSize(kRulerLength, 20 + kMarkerWidth + 1);
    m_ruler = new RulerWidget(content);
    m_ruler->setObjectName(QStringLiteral("Linjal"));
    m_ruler->SetSide(RulerSide::Top);
    m_ruler->setGeometry(0, 0, kRulerLength, 20);
    m_marker = new QLabel(content);
    m_marker->setObjectName(QStringLiteral("Image1"));
    m_marker->setPixmap(MarkerPicture());
    m_marker->setGeometry(0, 21, kMarkerWidth, kMarkerWidth);
    m_marker->setCursor(Qt::SizeHorCursor);
    m_marker->installEventFilter(this);
    m_scroll->setWidget(content);
    // The frame and the scroll bar are added on top, so they take nothing from the 340-pixel view,
    // which shows 85 mm of the ruler.
    m_scroll->setFixedSize(
        kViewWidth + 2 * m_scroll->frameWidth(),
        content->height() + m_scroll->horizontalScrollBar()->sizeHint().height() + 2 * m_scroll->frameWidth());
    layout->addWidget(m_scroll);

    const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
    connect(buttons.ok, &QPushButton::clicked, this, [this] { Accept(); });
    // A text set before the dialog shows waits for showEvent. A text written by the marker itself
    // must not come back here, or the view would be centred again in the middle of a drag or a
    // timer scroll.
    connect(m_width, &QLineEdit::textChanged, this, [this] {
        if (isVisible() && !m_dragging && !m_writingWidth) PlaceMarker();
    });
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, [this] { TimerTick(); });
    m_timer.start();
    core::TranslateForm(this, "", false);
}

int ColumnEditor::ScrollPosition() const { return m_scroll->horizontalScrollBar()->value(); }
int ColumnEditor::MarkerLeft() const { return m_marker->x() - ScrollPosition(); }
int ColumnEditor::MarkerPosition() const { return m_marker->x() + kMarkerOffset; }

void ColumnEditor::PlaceMarker() {
    const std::string text = core::QStringToCp(m_width->text());
    const std::optional<double> millimetres = ReadNumber(text);
    if (!millimetres) {
        // Nothing typed yet is no error; anything else that is no number is shown.
        if (!text.empty()) core::ShowAppMessageBox(NotANumberMessage(text), "", core::MB_ICONERROR);
        return;
    }
    // "40,00" gives 160: the marker's left edge goes to 155, and the view asks for 160 - 170 =
    // -10, which the scroll bar limits to 0.
    const double position = std::nearbyint(*millimetres * kPixelsPerMm);
    // Tested before the cast, because converting a double outside the range of int is undefined.
    // Such a width keeps its text and the marker stays put.
    if (std::abs(position) > kRulerLength * 1000.0) return;
    const int p = static_cast<int>(position);
    m_marker->move(p - kMarkerOffset, m_marker->y());
    m_scroll->horizontalScrollBar()->setValue(p - m_scroll->viewport()->width() / 2);
}

void ColumnEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    PlaceMarker();
}

// Left is in view pixels, as MarkerLeft gives it. It is held between 3 and 329 (340 - 11), and
// adding the scroll position then turns it into a place on the ruler. The width text is rewritten
// from the limited position, not from the one asked for.
void ColumnEditor::MoveMarkerTo(int left) {
    const int right = m_scroll->viewport()->width() - kMarkerWidth;
    left = std::max(kMarkerMinLeft, std::min(left, right));
    m_marker->move(left + ScrollPosition(), m_marker->y());
    ShowWidthOfMarker();
}

void ColumnEditor::ShowWidthOfMarker() {
    // setText emits textChanged before it returns, so the flag must be set around the call.
    // m_dragging alone would not do, since the timer also gets here without a drag.
    m_writingWidth = true;
    m_width->setText(core::CpToQString(core::FormatFloat("0.00", MarkerPosition() / double(kPixelsPerMm))));
    m_writingWidth = false;
}

// Keeps the marker still in the view while the ruler slides under it. With the view at 0 and the
// marker at its right limit 329, the point is at 334, or 83.5 mm; one tick scrolls to 40,
// MoveMarkerTo(329) puts the point at 374, and the width becomes 93.5 mm. This also runs while the
// mouse button is held, so a drag can go on past the view.
void ColumnEditor::TimerTick() {
    const int left = MarkerLeft();
    const int step = left >= m_scroll->viewport()->width() - kMarkerWidth ? kTimerStep
                     : left <= kMarkerMinLeft                             ? -kTimerStep
                                                                          : 0;
    if (step == 0) return;
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    const int before = bar->value();
    bar->setValue(std::max(0, before + step));
    // At the end of the scroll range nothing may be rewritten. A typed width of 0 puts the marker
    // at -5, inside the left limit; going on would move it to 3 and turn the width into 2 mm.
    if (bar->value() == before) return;
    MoveMarkerTo(left);
}

// Mouse positions are relative to the marker, which moves along with the pointer. The distance
// from the grabbed point is therefore just the step still to be made: grabbed at 5 and now at 9
// means 4 pixels, or 1 mm. Handled events return true and go no further.
bool ColumnEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_marker) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            m_dragging = true;
            m_grabX = static_cast<int>(mouse->position().x());
            return true;
        }
        case QEvent::MouseMove:
            if (!m_dragging) break;
            MoveMarkerTo(MarkerLeft() + static_cast<int>(static_cast<QMouseEvent*>(event)->position().x()) - m_grabX);
            return true;
        case QEvent::MouseButtonRelease:
            if (!m_dragging) break;
            m_dragging = false;
            m_scroll->horizontalScrollBar()->setValue(MarkerPosition() - m_scroll->viewport()->width() / 2);
            return true;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

// Makes no exception for an empty text, unlike PlaceMarker: the dialog stays open until the width
// reads as a number. The code 1 is what RunColumnEditor takes for OK.
void ColumnEditor::Accept() {
    const std::string width = core::QStringToCp(m_width->text());
    if (!ReadNumber(width)) {
        core::ShowAppMessageBox(NotANumberMessage(width), "", core::MB_ICONERROR);
        return;
    }
    done(1);
}

// Field "Namn" with display text "Kund" and width "40,00" gives "Namn=Kund", a TAB and "40,00";
// without a display text the "=" is left out too. The width goes out as typed, not reformatted.
std::string ColumnEditor::Result() const {
    const std::string field = core::QStringToCp(m_field->currentText());
    const std::string display = core::QStringToCp(m_display->text());
    const std::string width = core::QStringToCp(m_width->text());
    return (display.empty() ? field : field + "=" + display) + "\t" + width;
}

namespace {

// A result has at least its TAB, so an empty string can only mean that the dialog was not
// accepted.
std::string RunColumnEditor(ColumnEditor& editor) { return editor.exec() == 1 ? editor.Result() : std::string(); }

}  // namespace

std::string EditColumn(const std::vector<std::string>& fields, std::string_view current, std::string_view width) {
    ColumnEditor editor(fields);
    editor.setWindowTitle(QStringLiteral("Ändra kolumn"));
    std::string field(current);
    // Splits at the first "=", so any later one belongs to the display text. That part is copied
    // out before resize cuts it off.
    if (const std::size_t equals = field.find('='); equals != std::string::npos) {
        editor.DisplayEdit()->setText(core::CpToQString(field.substr(equals + 1)));
        field.resize(equals);
    }
    // A column whose field is not in the list falls back to the first field.
    if (!core::SelectComboItem(editor.FieldList(), field, -1) && editor.FieldList()->count() > 0)
        editor.FieldList()->setCurrentIndex(0);
    editor.WidthEdit()->setText(core::CpToQString(width.empty() ? std::string_view("40,00") : width));
    return RunColumnEditor(editor);
}

std::string NewColumn(const std::vector<std::string>& fields, std::string_view previousField, std::string_view width) {
    ColumnEditor editor(fields);
    editor.setWindowTitle(QStringLiteral("Ny kolumn"));
    // The field after the previous column's (a column item's part before "="); the first when
    // that one is missing or last.
    const std::string_view previous = previousField.substr(0, previousField.find('='));
    int next = 0;
    // Stopping one short of the end means a match has a field after it; a previous field found
    // only in last place leaves next at 0. Writing i + 1 < size also keeps an empty list from
    // wrapping around, as size - 1 would.
    for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
        if (core::IsSameText(fields[i], previous)) {
            next = static_cast<int>(i) + 1;
            break;
        }
    }
    editor.FieldList()->setCurrentIndex(fields.empty() ? -1 : next);
    editor.WidthEdit()->setText(core::CpToQString(width));
    return RunColumnEditor(editor);
}

std::string NewFirstColumn(const std::vector<std::string>& fields) { return NewColumn(fields, "", "40,00"); }

}  // namespace layouteditor
