/*
 * Turns a card or code reading into an action on a visit: it finds the visit through the reader's
 * SearchField, does what its SearchFound says, then shows a result. Readings come in through
 * HeldReadings, which keeps them in order while a picture is taken and sets the current reader
 * before passing each one on. ReaderEvent relies on that index for the reader's settings. The
 * outcome travels through State().run.readerResult, written by ReaderResultText and read when the
 * result is shown. A change is stored before any signal, alert or badge goes out for it.
 */
#include "registration/visit/ReaderEvent.h"

#include <QUrl>
#include <exception>

#include "capture/CaptureServices.h"
#include "core/Cp1252.h"
#include "core/DateTime.h"
#include "core/Dates.h"
#include "core/DelphiFormat.h"
#include "core/FieldTemplates.h"
#include "core/ItemLists.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/db/Query.h"
#include "core/db/Records.h"
#include "core/db/SqlText.h"
#include "core/qt/QtText.h"
#include "registration/RegistrationState.h"
#include "registration/pages/Completion.h"
#include "registration/pages/PageHost.h"
#include "registration/pages/PagePaths.h"
#include "registration/visit/BadgePrint.h"
#include "registration/visit/BadgePrintEngine.h"
#include "registration/visit/VisitAlerts.h"
#include "registration/visit/VisitPrintFields.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/RegConnection.h"
#include "registration/visitors/VisitRecords.h"
#include "registration/visitors/VisitorDbHelpers.h"
#include "registration/visitors/VisitorHooks.h"
#include "registration/window/StartupMode.h"
#include "services/ConnectedServices.h"
#include "themes/ThemeFolders.h"

namespace registration {
namespace {

// While a picture is taken, held readings look again this often.
constexpr int kHeldPollMs = 100;
// The longest visit key a reading may give: 18 digits always fit a 64-bit integer.
constexpr std::size_t kMaxVisitKeyDigits = 18;

// The texts used when the language has none of its own; they are UTF-8 and are converted to
// Windows-1252 when taken.
struct BuiltInResult {
    const char* key;
    const char* shortText;  // UTF-8
    const char* message;    // UTF-8
};

// Three "%s" stand for name, search field and reading, in that order: "Anna Berg med id_visit 42
// utcheckad". The text for a visit not found has no name to show and takes only the last two.
const BuiltInResult kBuiltInResults[] = {
    {"CheckoutOK", "Utcheckad", "%s med %s %s utcheckad"},
    {"CheckinOK", "Incheckad", "%s med %s %s incheckad"},
    {"AllreadyCheckedOut", "Misslyckades att checka ut", "%s med %s %s är redan utcheckad"},
    {"CanNotCheckIn", "Misslyckades att checka in", "%s med %s %s är redan incheckad och kan inte checkas in."},
    {"CanNotCheckOutIn", "Misslyckades att checka ut/in", "%s med %s %s är redan utcheckad och kan inte checkas in."},
    {"CouldNotFindCheckout", "Misslyckades att checka ut/in", "Kunde inte hitta %s %s."},
    {"CanNotCheckInInvalid", "", "%s med %s %s är inte längre giltigt."},
};

const BuiltInResult* FindBuiltIn(std::string_view key) {
    for (const BuiltInResult& result : kBuiltInResults)
        if (key == result.key) return &result;
    return nullptr;
}

void Log(std::string_view line) { core::LogMessage(line); }

const char* Bit(bool value) { return value ? "1" : "0"; }

// Message with its "%s" filled as the count of them says; unchanged when the count is another
// or the text holds a directive that the arguments do not fit.
std::string FillResultMessage(const std::string& message, const ReadingContext& context) {
    // "Kunde inte hitta %s %s." with the field id_visit and the reading 42 has two, so it becomes
    // "Kunde inte hitta id_visit 42." The arguments must follow the count, since a message with
    // fewer places drops the name first, then the field.
    std::optional<std::string> filled;
    switch (core::CountOccurrences("%s", message)) {
        case 1:
            filled = core::TryFormat(message, {context.reading});
            break;
        case 2:
            filled = core::TryFormat(message, {context.searchField, context.reading});
            break;
        case 3:
            filled = core::TryFormat(message, {context.name, context.searchField, context.reading});
            break;
        default:
            break;
    }
    std::string text = filled ? *filled : message;
    // The named placeholders work in any message, with or without "%s", and let a text use the
    // values in its own order.
    text = core::ReplaceAllNoCase("{value}", context.reading, text);
    text = core::ReplaceAllNoCase("{searchfield}", context.searchField, text);
    return core::ReplaceAllNoCase("{name}", context.name, text);
}

// What the found visit allows, from its CheckIn, CheckUt and GiltTom texts.
struct VisitTests {
    // Taken from GiltTom alone; whether the visitor is in or out plays no part.
    bool valid = false;
    bool canCheckOut = false;
    bool canCheckIn = false;
    bool booking = false;
};

VisitTests TestVisit(const std::string& checkIn, const std::string& checkUt, const std::string& giltTom) {
    VisitTests tests;
    const std::string now = core::FormatIsoDateShortTime(core::Now());
    // ISO texts sort in time order, so comparing them as text is enough. The current time is cut
    // to the length of GiltTom: a date of 10 characters is compared with today's date only, so the
    // visit stays valid that whole day, while one with a time is compared to the minute. No
    // GiltTom means no end.
    tests.valid = giltTom.empty() || !(giltTom < now.substr(0, giltTom.size()));
    // The visitor is inside: checked in and not yet out.
    tests.canCheckOut = checkUt.empty() && !checkIn.empty();
    // A first check-in is allowed here even past GiltTom; CheckInFound tests valid by itself to
    // give that case its own message. A visit already checked out may come in again only with a
    // GiltTom that has not passed, so one without GiltTom is good for a single stay.
    tests.canCheckIn = checkIn.empty() || (!checkUt.empty() && !giltTom.empty() && tests.valid);
    // Neither in nor out yet: a booked visit, whose badge is printed at its check-in.
    tests.booking = checkIn.empty() && checkUt.empty();
    return tests;
}

// The condition that compares SearchField with the reading; no value when the reading cannot
// name a visit that way. The field must be a column of Besokare; "id_visit" takes 1 to 18
// digits, bound as a number; any other column compares as text, letter case ignored.
std::optional<core::SqlText> SearchCondition(const std::string& searchField, const std::string& reading) {
    // The setting only picks among the table's own column names. The SQL is built from the name
    // the table gave, not from the text in the setting.
    const std::string columns = core::GetTableFieldNames("Besokare", RegConnection());
    std::string column;
    for (int i = 0, n = core::CountTabbedItems(columns); i < n && column.empty(); ++i) {
        const std::string name = core::GetTabbedItem(i, columns);
        if (core::IsSameText(name, searchField)) column = name;
    }
    if (column.empty()) {
        Log("ReaderEvent: SearchField is no column of Besokare: " + searchField);
        return std::nullopt;
    }
    if (core::IsSameText(column, "id_visit")) {
        // The length is tested before std::stoll below, which throws when a number does not fit.
        if (reading.size() > kMaxVisitKeyDigits || !core::IsDigitsOnly(reading)) {
            Log("ReaderEvent: no visit key: " + reading);
            return std::nullopt;
        }
        core::SqlText condition(core::QuoteFieldName(column) + " = ?");
        condition.Bind(QVariant(static_cast<qlonglong>(std::stoll(reading))));
        return condition;
    }
    return LikeEquals(column, reading);
}

// Opens the visits the reading names on their first row; Rows gets their number.
bool FindVisits(const std::string& searchField, const std::string& reading, core::Query& visitRow, int* rows) {
    if (!EnsureDbConnection()) return false;
    const std::optional<core::SqlText> condition = SearchCondition(searchField, reading);
    if (!condition) return false;
    const core::SqlText sql("select * from [Besokare] where " + condition->text, condition->values);
    // This query is walked to its end just to count the rows; the same SQL is then opened again so
    // that visitRow stands on the first one.
    core::Query counted;
    if (!OpenRegQuery(sql, counted) || counted.Eof()) return false;
    *rows = 0;
    for (; !counted.Eof(); counted.Next()) ++*rows;
    // Tested again because the visit may have gone between the two queries.
    return OpenRegQuery(sql, visitRow) && !visitRow.Eof();
}

// The host lines and the alerts after a check-in or a check-out. Nothing here may undo what is
// already stored: every failure is swallowed.
void TellHost(VisitFlowServices& flow, const std::string& visit, bool checkedIn, bool checkOutIn) {
    const std::string hostId = core::GetTabbedParam("ID_Mottag", visit);
    // A visit without a host gets neither host lines nor alerts, the visitor's included.
    if (hostId.empty()) return;
    try {
        const std::string host = LoadHostRecord(hostId);
        if (checkOutIn) Log("CheckOutIn - mot: " + host);
        if (!host.empty()) {
            if (checkOutIn) Log("CheckOutIn - 1:");
            // DoPrintDat clears this list and fills it again, so a booking printed after this does
            // not get its host lines twice.
            AppendHostLines(flow.print.PrintVariables(), host);
            if (checkOutIn) Log("CheckOutIn - 2:");
            // The host's own alert needs both: alerts not tied to the print, and a host that wants
            // e-mail.
            if (!State().app.alertOnPrint && core::GetTabbedParam("WantsEmail", host) == "1") {
                if (checkOutIn) Log("CheckOutIn - SendMail:");
                flow.alerts.SendMail(checkedIn ? kAlertCheckedIn : kAlertCheckedOut, visit, host);
            }
        }
        // Outside the tests above, so the visitor's alert goes out even when the host record is
        // empty or the host wants no e-mail.
        flow.alerts.SendMail(checkedIn ? kAlertVisitorCheckedIn : kAlertVisitorCheckedOut, visit, host);
    } catch (const std::exception& e) {
        Log(std::string("ReaderEvent: telling the host failed: ") + e.what());
    } catch (...) {
        Log("ReaderEvent: telling the host failed");
    }
}

// The found visit in a reading, with what the rest of the handling needs of it.
struct FoundVisit {
    // The open query itself, not a copy: the check-in, the check-out and the reload work on its
    // current row, so it must stay open on the visit. Record and tests describe the visit as it
    // was found, before any change.
    core::Query& row;
    std::string record;
    VisitTests tests;
};

// The record of the visit after a change (the found one when it can no longer be read).
std::string RecordAfterChange(const FoundVisit& visit) {
    // Read again so that alerts and badge carry the check-in or check-out time just stored.
    const std::string now = ReloadVisitRecord(visit.row);
    return now.empty() ? visit.record : now;
}

// Checks the found visit in ("CheckIn", and "CheckOutIn" when it cannot check out). True when
// the reading ends here: a booking was printed and its result page shown.
bool CheckInFound(VisitFlowServices& flow, PageHost& host, const FoundVisit& visit, const ReadingContext& context,
                  bool checkOutIn) {
    if (!checkOutIn) Log("CheckIn:");
    // Tested before the plain refusal. A booking past its GiltTom has no CheckIn, so canCheckIn is
    // true and only valid stops it. A visit checked out earlier and now past GiltTom has
    // canCheckIn false and gets the refusal below instead.
    if (visit.tests.canCheckIn && !visit.tests.valid) {
        ReaderResultText("CanNotCheckInInvalid", context);
        return false;
    }
    const char* refused = checkOutIn ? "CanNotCheckOutIn" : "CanNotCheckIn";
    if (!visit.tests.canCheckIn) {
        ReaderResultText(refused, context);
        return false;
    }
    if (!checkOutIn) Log("CanCheckIn:");
    // Stored first: the signal, the alerts and the badge below must not go out for a check-in that
    // was not saved.
    if (!CheckInVisit(visit.row)) {
        Log("ReaderEvent: the check-in could not be stored");
        ReaderResultText(refused, context);
        return false;
    }
    const std::string record = RecordAfterChange(visit);
    flow.connected.Dll_AdamSetDOEvent("CheckIn");
    if (checkOutIn) {
        Log("CheckOutIn - dat: " + record);
        Log(std::string("CheckOutIn - FAlertOnPrint: ") + Bit(State().app.alertOnPrint));
    }
    TellHost(flow, record, true, checkOutIn);
    ReaderResultText("CheckinOK", context);
    // Uses the tests from before the check-in; the record now has a CheckIn and would no longer
    // count as a booking. A returning visitor gets no new badge.
    if (!visit.tests.booking) return false;
    Log("DoPrintDat:");
    DoPrintDat(flow.print, record);
    if (!checkOutIn) Log("DoPrintDat Done:");
    GoResultPage(host);
    // GoResultPage has taken over the window, so the caller must not show the check-out result on
    // top of it.
    return true;
}

// Checks the found visit out; false when the check-out could not be stored.
bool CheckOutFound(VisitFlowServices& flow, const FoundVisit& visit) {
    // Sets no result text; the callers choose it, since the keys differ between "CheckOut" and
    // "CheckOutIn".
    if (!CheckOutVisit(visit.row, true)) {
        Log("ReaderEvent: the check-out could not be stored");
        return false;
    }
    flow.connected.Dll_AdamSetDOEvent("CheckOut");
    return true;
}

// What the reader's "SearchFound" does with a found visit. True when the reading ends here.
bool HandleFound(VisitFlowServices& flow, PageHost& host, FoundVisit& visit, const std::string& searchFound,
                 int readerIndex, const ReadingContext& context) {
    const VisitTests& tests = visit.tests;
    if (core::IsSameText(searchFound, "CheckOut")) {
        // The order matters: CheckOutFound stores the check-out, so it may run only when
        // canCheckOut holds.
        ReaderResultText(tests.canCheckOut && CheckOutFound(flow, visit) ? "CheckoutOK" : "AllreadyCheckedOut",
                         context);
    } else if (core::IsSameText(searchFound, "CheckIn")) {
        if (CheckInFound(flow, host, visit, context, false)) return true;
    } else if (core::IsSameText(searchFound, "CheckOutIn")) {
        // Checking out is tried first, so repeated readings alternate. A visitor inside goes out;
        // the next reading checks in again if GiltTom is set and not passed, and is otherwise
        // refused with "CanNotCheckOutIn".
        if (tests.canCheckOut) {
            if (CheckOutFound(flow, visit)) {
                ReaderResultText("CheckoutOK", context);
                TellHost(flow, RecordAfterChange(visit), false, true);
            } else {
                ReaderResultText("CanNotCheckOutIn", context);
            }
        } else if (CheckInFound(flow, host, visit, context, true)) {
            return true;
        }
    } else if (core::IsSameText(searchFound, "Adam")) {
        // Only signals: no check-in or check-out is stored and no result text is set.
        Log("Adam");
        Log(std::string("bCanCheckOut:") + Bit(tests.canCheckOut));
        Log(std::string("bCanCheckIn:") + Bit(tests.canCheckIn));
        const std::string reader = flow.capture.GetReaderName(readerIndex);
        Log("Adam reader: " + reader + " " + std::to_string(readerIndex));
        if (tests.canCheckOut) flow.connected.Dll_AdamSetDOEvent(reader);
    } else if (core::IsSameText(searchFound, "URL")) {
        // The whole record goes along, so that the address can be filled with the visit's own
        // fields.
        ShowReaderPage(flow, host, readerIndex, context.reading, visit.record);
    }
    // Reached after any action that did not end the reading, and also when SearchFound is none of
    // the names above.
    if (State().app.allReadersAreAdam && tests.valid)
        flow.connected.Dll_AdamSetDOEvent(flow.capture.GetReaderName(readerIndex));
    return false;
}

// Every value of Record percent-encoded as UTF-8 (RFC 3986's unreserved characters kept).
std::string EncodedValue(std::string_view value) {
    // Goes through QString because the percent codes must be of UTF-8, not of the Windows-1252
    // byte: "ö" becomes "%C3%B6" and a space "%20".
    return QUrl::toPercentEncoding(core::CpToQString(value)).toStdString();
}

// Template with each placeholder filled from Record and the filled text percent-encoded, so
// that no value can add path parts, a query or a fragment to the address.
std::string FillAddress(const std::string& templateText, const std::string& record) {
    std::string filled;
    std::size_t pos = 0;
    while (pos < templateText.size()) {
        const std::size_t open = templateText.find('{', pos);
        if (open == std::string::npos) {
            filled += templateText.substr(pos);
            break;
        }
        // Text outside the braces is copied as it is, so the address keeps its own "?", "&" and
        // "=". With id_visit 42, "visit.htm?id={id_visit}" becomes "visit.htm?id=42".
        filled += templateText.substr(pos, open - pos);
        const std::size_t close = templateText.find('}', open);
        if (close == std::string::npos) break;  // an open placeholder goes with the rest
        filled += EncodedValue(core::ExpandFieldTemplate(templateText.substr(open, close - open + 1), record));
        pos = close + 1;
    }
    return filled;
}

bool IsWebAddress(std::string_view page) {
    // Only these two count as web addresses, in any letter case; other schemes are handled as
    // local paths.
    for (std::string_view scheme : {"http://", "https://"})
        if (page.size() >= scheme.size() && core::SameTextAscii(page.substr(0, scheme.size()), scheme)) return true;
    return false;
}

// A path that names its own place: "/...", a drive ("X:\...") or a network share ("\\...").
bool IsAbsolutePath(std::string_view page) {
    // A drive needs its backslash: "C:\x.htm" names its own place, while "C:x.htm" is looked for
    // in the theme.
    return (!page.empty() && page[0] == '/') || (page.size() >= 3 && page.substr(1, 2) == ":\\") ||
           page.substr(0, 2) == "\\\\";
}

}  // namespace

void ReaderResultText(const std::string& key, const ReadingContext& context) {
    const BuiltInResult* builtIn = FindBuiltIn(key);
    // The language's text under the key itself comes first, then for two of the refusals the text
    // of a related key, and the built-in text last. A language with only "AllreadyCheckedIn" thus
    // still has its own words for "CanNotCheckIn".
    std::string message = MessageText(key, "");
    // The short text has a key of its own, such as "ReaderEventCheckinOK", and is looked up apart
    // from the message, so one may come from the language and the other be built in.
    std::string shortText = MessageText("ReaderEvent" + key, "");
    if (shortText.empty() && builtIn) shortText = core::Utf8ToCp(builtIn->shortText);
    if (message.empty() && key == "CanNotCheckIn") message = MessageText("AllreadyCheckedIn", "");
    if (message.empty() && key == "CanNotCheckOutIn") message = MessageText("AllreadyCheckedOut", "");
    if (message.empty() && builtIn) message = core::Utf8ToCp(builtIn->message);
    State().run.readerResult = {key, FillResultMessage(message, context), shortText};
}

void ShowReaderPage(VisitFlowServices& flow, PageHost& host, int readerIndex, const std::string& reading,
                    const std::string& visit) {
    const std::string page = core::GetTabbedParam("URL", flow.capture.GetReaderSettings(readerIndex));
    // The reading is added as ReaderValue, so an address can use it even when no visit was found.
    const std::string filled = FillAddress(page, core::SetTabbedParam("ReaderValue", reading, visit));
    if (filled.empty()) return;
    // The kind of address is judged from the setting before it is filled, so that a value from the
    // reading or the visit cannot change it.
    if (IsWebAddress(page)) {
        host.NavigateToUrl(filled);
        return;
    }
    // A local page: its path, then what follows it ("?query", "#fragment").
    const std::size_t end = filled.find_first_of("?#");
    // The split falls on the setting's own "?" or "#", since those characters are percent-encoded
    // in filled-in values. Without either, the whole text is the path.
    const std::string path = filled.substr(0, end);
    const std::string rest = end == std::string::npos ? std::string() : filled.substr(end);
    std::string file;
    if (IsAbsolutePath(page)) {
        file = SlashPath(path);
    } else {
        const std::string& theme = State().app.wizard;
        const std::string folder = SlashPath(themes::ThemesRootPath()) + theme + "/";
        // The theme name must not lead out of the themes folder, nor the page out of the theme. In
        // both cases file stays empty, which is logged, and the window keeps its page.
        if (core::PathInside("/", theme)) file = ExistingFileInside(folder, path);
        if (file.empty()) {
            Log("ReaderEvent: no page \"" + path + "\" inside the theme \"" + theme + "\"");
            return;
        }
    }
    if (rest.empty()) {
        host.Navigate(file);
        return;
    }
    // A plain path cannot carry a query or a fragment, so the file becomes a URL and the two are
    // set on it apart.
    QUrl url = QUrl::fromLocalFile(core::CpToQString(file));
    const std::size_t hash = rest.find('#');
    // For "?id=42#top" the "#" is at position 6, so the query is the 5 characters after the "?",
    // "id=42", and the fragment is "top". Without a "#" the query runs to the end.
    if (rest[0] == '?') url.setQuery(core::CpToQString(rest.substr(1, hash == std::string::npos ? hash : hash - 1)));
    if (hash != std::string::npos) url.setFragment(core::CpToQString(rest.substr(hash + 1)), QUrl::TolerantMode);
    host.NavigateToUrl(url.toString(QUrl::FullyEncoded).toStdString());
}

void ReaderEvent(VisitFlowServices& flow, PageHost& host, const std::string& rawReading) {
    // Taken once at the start, so that settings, signals and page all belong to the same reader
    // through the whole handling.
    const int readerIndex = flow.capture.CurrentReaderIndex();
    const std::string settings = flow.capture.GetReaderSettings(readerIndex);
    const std::string reading = TrimText(rawReading);
    Log("ReaderEvent: " + reading);
    if (reading.empty()) return;

    // A reference to the shared result: what ReaderResultText stores during the handling is what
    // the end of this method shows.
    ReaderResult& result = State().run.readerResult;
    bool showResult = true;
    // Emptied so that an action that sets no message, such as "Adam", does not repeat the one from
    // the last reading.
    result.message.clear();
    const std::string searchField = core::GetTabbedParam("SearchField", settings);
    const std::string searchFound = core::GetTabbedParam("SearchFound", settings);
    ReadingContext context{reading, searchField, ""};

    core::Query row;
    int rows = 0;
    // False covers every way of not finding a visit: no database, a field that is no column, a
    // reading that is no key, or no matching row. All of them get the "CouldNotFindCheckout" text
    // below.
    if (!searchField.empty() && FindVisits(searchField, reading, row, &rows)) {
        Log("ReaderEvent: records found " + std::to_string(rows));
        FoundVisit visit{row, core::RecordToNameValues(row, false),
                         TestVisit(row.Text("CheckIn"), row.Text("CheckUt"), row.Text("GiltTom"))};
        Log(std::string("bCanCheckOut:") + Bit(visit.tests.canCheckOut));
        Log(std::string("bCanCheckIn:") + Bit(visit.tests.canCheckIn));
        Log(std::string("bBooking:") + Bit(visit.tests.booking));
        const std::string first = row.Text("FNamn");
        const std::string last = row.Text("ENamn");
        // The space is added only between two names, so a visit with just a first name gives
        // "Anna" without a trailing blank.
        context.name = first + (first.empty() || last.empty() ? "" : " ") + last;
        if (HandleFound(flow, host, visit, searchFound, readerIndex, context)) return;
    } else {
        Log("ReaderEvent: no records found");
        if (!searchField.empty()) {
            Log("ReaderEvent: SearchField");
            ReaderResultText("CouldNotFindCheckout", context);
        } else {
            Log("ReaderEvent: no SearchField");
            // Without a search field nothing was looked up, so there is no result to show. A "URL"
            // reader still opens its page, filled from the reading alone.
            showResult = false;
            if (core::IsSameText(searchFound, "URL")) {
                Log("ReaderEvent: url");
                ShowReaderPage(flow, host, readerIndex, reading, "");
            }
        }
    }

    const std::string page = FindPage("checkout", "");
    Log("ReaderEvent: next url: " + page);
    if (showResult && State().app.showCheckoutResult) {
        Log("ReaderEvent: bShowCheckoutResult");
        if (!page.empty()) {
            host.StartResultTimer();
            Log(host.Navigate(page) ? "ReaderEvent: url ok" : "ReaderEvent: url failed");
        } else {
            // Without a check-out page the same result is shown as a timed status text.
            ShowVisitorStatusTimed(result.message, ResultTimerInterval(State().app.resultTime), result.shortText);
        }
    }
    Log("ReaderEvent: end");
}

HeldReadings::HeldReadings(capture::CaptureServices& capture, std::function<void(const std::string& reading)> handle,
                           QObject* parent)
    : QObject(parent), m_capture(capture), m_handle(std::move(handle)) {
    // Single shot: each wait is started by Receive or HandleHeld, so the timer rests while nothing
    // is held.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HeldReadings::HandleHeld);
}

void HeldReadings::Receive(const std::string& reading, std::optional<int> readerIndex) {
    // The reader is fixed when the reading arrives, because another one may be current by the time
    // a held reading is handled.
    const int index = readerIndex ? *readerIndex : m_capture.CurrentReaderIndex();
    // Behind readings already held, a new one waits its turn.
    if (m_capture.CaptureInProgress() || !m_held.empty()) {
        m_held.emplace_back(index, reading);
        // A timeout of 0 runs HandleHeld once control is back in the event loop. A timer already
        // running is left alone, since its turn handles the whole queue.
        if (!m_timer.isActive()) m_timer.start(0);
        return;
    }
    // Set before the handler runs, as ReaderEvent asks for the current reader instead of being
    // told.
    if (readerIndex) m_capture.SetCurrentReaderIndex(*readerIndex);
    m_handle(reading);
}

void HeldReadings::HandleHeld() {
    while (!m_held.empty()) {
        // Asked again before each reading, because handling one may start a new picture; the rest
        // then stay queued in their order until the next poll.
        if (m_capture.CaptureInProgress()) {
            m_timer.start(kHeldPollMs);
            return;
        }
        // Taken off the queue before it is handled, so that a handler leading back here cannot get
        // the same reading twice.
        const auto [index, reading] = std::move(m_held.front());
        m_held.pop_front();
        m_capture.SetCurrentReaderIndex(index);
        m_handle(reading);
    }
}

}  // namespace registration
