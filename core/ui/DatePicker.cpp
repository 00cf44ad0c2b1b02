#include "core/ui/DatePicker.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <string>

#include "core/Dates.h"
#include "core/FormatSettings.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/TranslateForm.h"
#include "core/ui/UiThread.h"

namespace core {

TDateTime PickedDate = 0;
TDateTime PickedDateTime = 0;

namespace {

const QDate kDayZero(1899, 12, 30);

QDate DateOf(TDateTime value) { return kDayZero.addDays(static_cast<qint64>(std::trunc(value))); }
TDateTime DateTimeOf(const QDate& date) { return static_cast<TDateTime>(kDayZero.daysTo(date)); }

// The start date: the table's date-time form, then an ISO date text, then "MM/DD/YYYY";
// day 0 when nothing reads.
TDateTime ReadStartDate(std::string_view datePart) {
    TDateTime value = 0;
    if (TryStrToDateTime(datePart, &value)) return std::trunc(value);
    value = ParseIsoDateTime(datePart);
    if (value == 0) value = ParseDateByMask("MM/DD/YYYY", datePart);
    return std::trunc(value);
}

const char* const kMonthNames[12] = {"Januari", "Februari", "Mars",      "April",   "Maj",      "Juni",
                                     "Juli",    "Augusti",  "September", "Oktober", "November", "December"};

class DatePickerDialog final : public QDialog {
public:
    DatePickerDialog(TDateTime start, const QString& clockText) : QDialog(nullptr) {
        setObjectName(QStringLiteral("dlgGetDate"));
        setWindowTitle(QStringLiteral("Datum"));
        auto* layout = new QVBoxLayout(this);
        auto* navigation = new QHBoxLayout();
        m_month = new QComboBox(this);
        m_month->setObjectName(QStringLiteral("cbMonth"));
        for (const char* name : kMonthNames) m_month->addItem(QString::fromUtf8(name));
        m_year = new QLineEdit(this);
        m_year->setObjectName(QStringLiteral("edYear"));
        m_year->setMaximumWidth(70);
        navigation->addWidget(Arrow(QStringLiteral("btPrevMonth"), Qt::LeftArrow, [this] { Step(0, -1); }));
        navigation->addWidget(m_month, 1);
        navigation->addWidget(Arrow(QStringLiteral("btNextMonth"), Qt::RightArrow, [this] { Step(0, 1); }));
        navigation->addSpacing(12);
        navigation->addWidget(Arrow(QStringLiteral("btPrevYear"), Qt::LeftArrow, [this] { Step(-1, 0); }));
        navigation->addWidget(m_year);
        navigation->addWidget(Arrow(QStringLiteral("btNextYear"), Qt::RightArrow, [this] { Step(1, 0); }));
        layout->addLayout(navigation);

        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setLocale(QLocale(QLocale::Swedish, QLocale::Sweden));
        m_calendar->setFirstDayOfWeek(Qt::Monday);
        m_calendar->setNavigationBarVisible(false);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        m_calendar->setMinimumDate(kDayZero.addYears(-150));
        layout->addWidget(m_calendar);

        auto* bottom = new QHBoxLayout();
        auto* clockLabel = new QLabel(QStringLiteral("Klockslag"), this);
        m_clock = new QLineEdit(clockText, this);
        m_clock->setObjectName(QStringLiteral("edClock"));
        m_clock->setMaximumWidth(90);
        m_clock->installEventFilter(this);
        clockLabel->setBuddy(m_clock);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("btOK"));
        ok->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("Avbryt"), this);
        cancel->setObjectName(QStringLiteral("btCancel"));
        cancel->setAutoDefault(false);
        bottom->addWidget(clockLabel);
        bottom->addWidget(m_clock);
        bottom->addStretch(1);
        bottom->addWidget(ok);
        bottom->addWidget(cancel);
        layout->addLayout(bottom);

        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
        connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { ShowSelection(); });
        connect(m_month, &QComboBox::activated, this, [this](int index) {
            const QDate d = m_calendar->selectedDate();
            Select(ClampDayToMonth(d.year(), index + 1, d.day()));
        });
        connect(m_year, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (!IsInteger(QStringToCp(text))) return;
            bool ok = false;
            const int year = text.toInt(&ok);
            if (!ok || year < m_calendar->minimumDate().year() || year > m_calendar->maximumDate().year()) return;
            const QDate d = m_calendar->selectedDate();
            Select(ClampDayToMonth(year, d.month(), d.day()), false);
        });

        const QDate date = DateOf(start);
        Select({date.year(), date.month(), date.day()});
        TranslateForm(this, "");
    }

    QDate Date() const { return m_calendar->selectedDate(); }
    QString ClockText() const { return m_clock->text(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_clock && event->type() == QEvent::MouseButtonDblClick && m_clock->text().isEmpty())
            m_clock->setText(CpToQString(FormatDateTime(SwedishFormat().longTimeFormat, Now())));
        return QDialog::eventFilter(watched, event);
    }

private:
    template <typename F>
    QToolButton* Arrow(const QString& name, Qt::ArrowType arrow, F onClick) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setArrowType(arrow);
        connect(button, &QToolButton::clicked, this, onClick);
        return button;
    }

    void Step(int years, int months) {
        const QDate d = m_calendar->selectedDate();
        Select(ClampDayToMonth(d.year() + years, d.month() + months, d.day()));
    }

    void Select(const PickerDay& day, bool updateYear = true) {
        const QDate date(day.year, day.month, day.day);
        if (!date.isValid()) return;
        m_calendar->setSelectedDate(date);
        m_calendar->setCurrentPage(date.year(), date.month());
        ShowSelection(updateYear);
    }

    void ShowSelection(bool updateYear = true) {
        const QDate d = m_calendar->selectedDate();
        m_month->setCurrentIndex(d.month() - 1);
        if (updateYear) m_year->setText(QString::number(d.year()));
    }

    QComboBox* m_month = nullptr;
    QLineEdit* m_year = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QLineEdit* m_clock = nullptr;
};

}  // namespace

int GetDateYear(TDateTime date) { return DateOf(date).year(); }
int GetDateMonth(TDateTime date) { return DateOf(date).month(); }

int MonthDayCount(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

int MonthDayCountOfDate(TDateTime date) { return MonthDayCount(GetDateYear(date), GetDateMonth(date)); }

int ClockDigitsToTime(std::string_view clockText, TDateTime* time) {
    const std::string digits = KeepDigits(clockText);
    if (digits.empty() || digits.size() > 4) return 1;
    int hour = 0;
    int minute = 0;
    if (digits.size() <= 2) {
        hour = std::stoi(digits) % 24;
    } else {
        hour = std::stoi(digits.substr(0, digits.size() - 2)) % 24;
        minute = std::stoi(digits.substr(digits.size() - 2)) % 60;
    }
    if (time) *time = (hour * 60 + minute) / 1440.0;
    return 2;
}

PickerDay ClampDayToMonth(int year, int month, int day) {
    while (month < 1) {
        month += 12;
        --year;
    }
    while (month > 12) {
        month -= 12;
        ++year;
    }
    const int length = MonthDayCount(year, month);
    return {year, month, day < 1 ? 1 : (day > length ? length : day)};
}

int PickDate(std::string_view startText) {
    if (!IsUiThread()) return 0;
    TDateTime start = 0;
    std::string_view clockText;
    if (startText.empty()) {
        start = std::trunc(Now());
    } else {
        const std::size_t blank = startText.find(' ');
        start = ReadStartDate(startText.substr(0, blank));
        if (blank != std::string_view::npos) clockText = startText.substr(blank + 1);
    }
    DatePickerDialog dialog(start, CpToQString(clockText));
    if (dialog.exec() != QDialog::Accepted) return 0;
    PickedDate = DateTimeOf(dialog.Date());
    TDateTime time = 0;
    const int result = ClockDigitsToTime(QStringToCp(dialog.ClockText()), &time);
    if (result == 2) PickedDateTime = PickedDate + time;
    return result;
}

}  // namespace core
