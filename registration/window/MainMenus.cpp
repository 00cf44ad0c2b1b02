// The main window's menus and what their items open.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <array>
#include <optional>
#include <string_view>

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "core/TextUtils.h"
#include "core/db/DbIni.h"
#include "core/ui/GenEditString.h"
#include "core/ui/MessageBoxes.h"
#include "registration/RegistrationState.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/visit/AlertSender.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/RegConnection.h"
#include "registration/window/FlagBar.h"
#include "registration/window/MainWindow.h"
#include "registration/window/StartupMode.h"

namespace registration {

using namespace core::literals;

namespace {

// Each text is both the menu caption and the argument of SetWindowSize, so a new entry must keep
// the "width x height" form.
constexpr std::array<std::string_view, 6> kWindowSizes = {"1920 x 1080", "1366 x 768", "1280 x 800",
                                                          "1024 x 768",  "800 x 600",  "640 x 480"};

// The length is passed along because a string_view need not end with a zero.
QString Caption(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The fields a card reading may be looked up by, as name=display name items: the display name
// from the field display names, else a name of its own.
std::string ReaderSearchFields(std::string_view displayNames) {
    // The left name goes into the list unchanged as the key; the right one is shown only when the
    // display names have none. It is UTF-8 here and is converted, since the list is Windows-1252.
    static constexpr std::pair<std::string_view, std::string_view> kFields[] = {
        {"ID", "ID"},           {"id_visit", "id_visit"}, {"enamn", "Efternamn"}, {"fnamn", "Förnamn"},
        {"Foretag", "Företag"}, {"Personnr", "Personnr"}, {"Nr", "Nr"},           {"Regnr", "Regnr"},
        {"Extra", "Extra"},     {"Extra2", "Extra2"},
    };
    std::string list;
    for (const auto& [name, fallback] : kFields) {
        if (!list.empty()) list += '\t';
        // With "enamn=Surname" among the display names the item is "enamn=Surname", without it
        // "enamn=Efternamn".
        list += std::string(name) + "=" + core::GetTabbedParamDef(name, displayNames, core::Utf8ToCp(fallback));
    }
    return list;
}

// The first reader of the list that has settings (a reader without them looks nothing up).
std::optional<int> FirstConfiguredReader(const capture::CaptureServices& capture, std::string_view readerList) {
    // The position in the list is also the index the capture services know the reader by, so it is
    // returned as it is.
    for (int i = 0, n = core::CountTabbedItems(readerList); i < n; ++i)
        if (!capture.GetReaderSettings(i).empty()) return i;
    return std::nullopt;
}

}  // namespace

// Builds the menus and keeps pointers to those menus and items that are shown, hidden or otherwise
// reached later.
void TForm1::BuildMenus() {
    QMenuBar* bar = menuBar();
    // The window is the context object of the connection, so a handler that captured it is
    // disconnected when the window is destroyed.
    auto item = [this](QMenu* menu, std::string_view caption, auto handler) {
        QAction* action = menu->addAction(Caption(caption));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    m_menuFile = bar->addMenu(QStringLiteral("&Arkiv"));
    item(m_menuFile, "Logga ut", [this] { LogOut(); });
    item(m_menuFile, "&Avsluta", [this] { close(); });

    m_menuOptions = bar->addMenu(QStringLiteral("Alternati&v"));
    QMenu* options = m_menuOptions;
    // The inputs are gathered inside the inner lambda, which RunSettingsDialog calls after it has
    // loaded the field names and the errand names. Gathered outside, they could be empty or stale.
    item(options, "Inställningar...", [this] {
        RunSettingsDialog(SettingsGroup::Registration, [this] {
            return m_dialogs.settings(SettingsDialogInputs{m_services.themes->FieldDisplayNames(), m_errandNames,
                                                           m_visitorEmailField, m_visitorSmsNumberField},
                                      this);
        });
    });
    m_themeItem = item(options, "&Tema...", [this] { RunThemeEditor(); });
    item(options, "Utskriftsinställningar...", [this] { EditPrintSettings(); });
    item(options, "Bildimport...", [this] { EditCaptureSettings(); });
    m_mailItem = item(options, "E-post...", [this] { EditMailSettings(); });
    m_alertItem = item(options, "Avisering...", [this] { EditAlertSettings(); });
    item(options, "Extra utskrift...", [this] { EditOptionalPrintSettings(); });
    QMenu* extras = options->addMenu(QStringLiteral("Tillval"));
    item(extras, "WiFi...", [this] { EditWifiSettings(); });
    m_ioUnitsSeparator = extras->addSeparator();
    m_ioUnitsItem = item(extras, "I/O-enheter...", [this] { EditIoUnits(); });
    // Hidden until WatchInputEvents finds the I/O plug-in.
    m_ioUnitsSeparator->setVisible(false);
    m_ioUnitsItem->setVisible(false);
    m_alarmSettingsItem = item(options, "Larmlista-inställningar...", [this] { EditAlarmListSettings(); });
    m_alarmSettingsItem->setVisible(false);
    item(options, "Larmlista", [this] { RunAlarmList(); });
    item(options, "Läsare...", [this] { EditReaders(); });
    m_zoomItem = item(options, "Zoom...", [this] { m_dialogs.zoom(*this); });
    item(options, "&Språk...", [this] { RunLanguageEditor(); });
    item(options, "Lösenord vid nedstängning...", [this] { EditClosePassword(); });

    m_menuData = bar->addMenu(QStringLiteral("&Data"));
    item(m_menuData, "Databas...", [this] { EditDatabase(); });

    m_menuHelp = bar->addMenu(QStringLiteral("&Hjälp"));
    // The manual lies beside the program and carries its base name: for "reg" it is "reg.pdf".
    m_manualItem = item(m_menuHelp, "Manual(pdf)",
                        [this] { m_dialogs.openDocument(core::ProgramFolder() + core::ProgramBaseName() + ".pdf"); });
    m_manualSeparator = m_menuHelp->addSeparator();
    item(m_menuHelp, "Uppdatera online...", [this] { RunOnlineUpdateItem(); });
    item(m_menuHelp, "&Om...", [this] { m_dialogs.about(kVersionText, ProgramLogo()); });

    m_menuSize = bar->addMenu(QStringLiteral("Size"));
    for (std::string_view size : kWindowSizes) {
        // A copy of its own for each item: the handler runs long after the loop and captures the
        // caption by value.
        const QString caption = Caption(size);
        item(m_menuSize, size, [this, caption] { SetWindowSize(caption); });
    }
}

// The common frame of the settings dialog and the theme editor: it loads what they show, runs the
// given dialog, saves, and goes back to the start page when the answer was OK. The return value
// tells whether it was.
bool TForm1::RunSettingsDialog(SettingsGroup group, const std::function<bool()>& dialog) {
    SettingsChange change(group);
    // Set before the waiting events are handled, so that anything they start already sees a dialog
    // as open.
    m_settingsDialogOpen = true;
    QCoreApplication::processEvents();
    m_services.themes->LoadFieldDisplayNames();
    // The errand names are a cache: they are read only when empty, and EditDatabase empties them
    // when another database is chosen.
    if (m_errandNames.empty()) LoadErrandNames();
    const bool ok = dialog();
    m_settingsDialogOpen = false;
    if (ok) {
        QCoreApplication::processEvents();
        std::string& resultTime = State().app.resultTime;
        // Put right before the timer interval is computed and before the settings are saved, so
        // both get a number: "abc" becomes "3".
        if (!core::IsInteger(resultTime)) resultTime = "3";
        m_timResult->setInterval(ResultTimerInterval(resultTime));
    }
    // The theme editor changes the active themes at once, also when it is cancelled.
    KeepSettings(change);
    if (!ok) return false;
    ShowStartPageWhenIdle();
    return true;
}

// A failed write is logged and told to the user, but the values in memory stay in force. The
// callers go on either way, so the new settings count for this session.
bool TForm1::KeepSettings(SettingsChange& change) {
    std::string error;
    if (change.Write(&error)) return true;
    core::LogMessage(error);
    core::ShowInfoBox(
        "Inställningarna kunde inte sparas i inställningsfilen. De sparas igen när programmet stängs."_cp);
    return false;
}

bool TForm1::RunThemeEditor() {
    return RunSettingsDialog(SettingsGroup::Themes, [this] { return m_services.themes->ShowThemeEditor(); });
}

void TForm1::EditPrintSettings() {
    MainSettings& s = State().app;
    SettingsChange change(SettingsGroup::BadgePrint);
    // The dialog works on a copy, so cancelling leaves the settings untouched. The layout folder
    // is shared with the evacuation list, which follows a change made here.
    printing::BadgePrintSettings settings{s.printer, s.leftOffset, s.topOffset, s.orientation, s.layoutFolder};
    if (!m_dialogs.printSettings(settings)) return;
    s.printer = settings.printer;
    s.leftOffset = settings.left;
    s.topOffset = settings.top;
    s.orientation = settings.orientation;
    s.layoutFolder = settings.layoutDir;
    KeepSettings(change);
    ShowStartPageWhenIdle();
}

void TForm1::EditOptionalPrintSettings() {
    SettingsChange change(SettingsGroup::OptionalPrint);
    // Edited as a copy and stored only on OK.
    std::string record = State().app.optionalPrinter;
    if (!m_dialogs.optionalPrintSettings(record)) return;
    State().app.optionalPrinter = record;
    KeepSettings(change);
    ShowStartPageWhenIdle();
}

void TForm1::EditCaptureSettings() {
    // The signature page too: start-up reads [Import image] "Signature", so this is where a
    // signature pad's capture is set up.
    capture::CaptureServices& capture = *m_services.capture;
    SettingsChange change(SettingsGroup::Capture);
    if (!capture.ShowImportImageSettings(true, true, true)) return;
    MainSettings& s = State().app;
    // The dialog's answers are held by the capture services. They are brought over into the three
    // setting texts first, as KeepSettings writes what stands in the settings.
    capture.SaveImportImageSettings(s.captureCommon, s.capturePhoto, s.captureSignature);
    KeepSettings(change);
    // The page field list may change ("Image"): read with the next start page.
    m_loadLanguagePending = true;
    ShowStartPageWhenIdle();
}

void TForm1::EditMailSettings() { m_dialogs.mailSettings(1, AlertTemplateFields(), false); }

void TForm1::EditAlertSettings() {
    // Checked before the dialog, whose settings need the database; without a connection it is not
    // opened.
    if (!EnsureDbConnection()) {
        core::ShowInfoBox("You have to connect to a database before setting up Alert.");
        return;
    }
    // The choice of contact fields may have changed, so the window's copies are read again after
    // an OK.
    if (m_dialogs.alertSettings(AlertTemplateFields(), GetHostFieldList(true),
                                m_services.themes->VisitorFieldNames(true), false))
        ReadVisitorContactFields();
}

// The window keeps copies of these two names for the settings dialog. They must be read again
// whenever the alert settings or the database change.
void TForm1::ReadVisitorContactFields() {
    m_visitorEmailField = m_services.connected->GetVisitorEmailField();
    m_visitorSmsNumberField = m_services.connected->GetVisitorSmsNumberField();
}

// A reading from a real reader comes without an index, unlike a simulated one. On failure the
// tabbed error text is turned into lines: "Desk=busy", a tab and "Door=timeout" are shown as "Desk
// - busy" and "Door - timeout".
void TForm1::OpenReadersOrTell(const std::string& readerList) {
    if (m_services.capture->OpenReaders(readerList, [window = QPointer<TForm1>(this)](const std::string& reading) {
            if (window) window->ReaderEvent(reading, std::nullopt);
        }))
        return;
    // One line a reader: "name - reason".
    core::ShowInfoBox(
        core::ReplaceAll("=", " - ", core::ReplaceAll("\t", "\r\n", m_services.capture->ReaderErrorText())));
}

// Does one of two things: with Shift held it asks for a value and treats it as a reading,
// otherwise it closes the readers and opens their settings.
void TForm1::EditReaders() {
    capture::CaptureServices& capture = *m_services.capture;
    if (m_dialogs.shiftDown()) {
        // Before any reader has read, the reading is the first configured reader's.
        std::optional<int> reader;
        // A negative index means that no reader is current. Otherwise the index stays unset, and
        // the reading is passed on like one from a real reader.
        if (capture.CurrentReaderIndex() < 0) {
            reader = FirstConfiguredReader(capture, State().app.readerList);
            if (!reader) {
                core::ShowInfoBox("Det finns ingen läsare inställd. Ställ in en läsare under \"Läsare...\" först."_cp);
                return;
            }
        }
        std::string reading;
        if (m_dialogs.editString("Simulera läsning"_cp, "Värde"_cp, reading)) ReaderEvent(reading, reader);
        return;
    }
    capture.CloseReaders();
    // The search fields are built from the display names, so these are loaded first.
    m_services.themes->LoadFieldDisplayNames();
    const std::string searchFields = ReaderSearchFields(m_services.themes->FieldDisplayNames());
    // The offers decide which actions the settings dialog lets a reader have, and must be set
    // before it opens: check-out, check-out/in and URL, but neither select nor prompt.
    capture::ReaderActionOffers offers;
    offers.OfferSelectAction = false;
    offers.OfferPromptAction = false;
    offers.OfferCheckOutAction = true;
    offers.OfferCheckOutInAction = true;
    offers.OfferUrlAction = true;
    capture.SetReaderActionOffers(offers);
    std::string readerList = State().app.readerList;
    SettingsChange change(SettingsGroup::Readers);
    // Cancelled: the readers stay closed until the next OK or the next start.
    if (!capture.ShowReaderSettings(searchFields, readerList)) return;
    State().app.readerList = readerList;
    KeepSettings(change);
    // An emptied list is a valid answer and means no readers; there is then nothing to open or to
    // report.
    if (readerList.empty())
        capture.CloseReaders();
    else
        OpenReadersOrTell(readerList);
}

// Returns false when the editor was not closed with an acceptance; the flag bar and the page are
// then left alone.
bool TForm1::RunLanguageEditor() {
    if (m_errandNames.empty()) LoadErrandNames();
    // Made before the editor opens, because the order is written into the settings while the
    // editor is still running.
    SettingsChange change(SettingsGroup::LanguageOrder);
    const bool closed = m_services.themes->ShowLanguageEditor(State().language.currentLanguage);
    // The editor changes the order as the languages are moved, whichever way it ends.
    KeepSettings(change);
    if (!closed) return false;
    // Back to the first language, as the old position may belong to another language in the new
    // order. The buttons are created before they are arranged.
    State().language.currentLanguageIndex = 0;
    m_flagBar->CreateLanguageButtons();
    m_flagBar->ArrangeLanguageButtons();
    ShowStartPageWhenIdle();
    return true;
}

void TForm1::EditClosePassword() {
    std::string& password = State().app.password;
    core::NewPasswordOptions options;
    // The dialog is told only whether a password exists, not what it is.
    options.passwordSet = !password.empty();
    const core::NewPasswordAnswer answer =
        m_dialogs.editNewPassword("Lösenord vid stängning"_cp, "Lösenord"_cp, options);
    SettingsChange change(SettingsGroup::Password);
    switch (answer.choice) {
        case core::NewPasswordAnswer::Choice::Changed:
            password = answer.password;
            break;
        case core::NewPasswordAnswer::Choice::Removed:
            password.clear();
            break;
        // Both leave before KeepSettings, so the settings file is not written when nothing
        // changed.
        case core::NewPasswordAnswer::Choice::Kept:
        case core::NewPasswordAnswer::Choice::Cancelled:
            return;
    }
    KeepSettings(change);
}

// Makes sure a close password exists before kiosk mode. An existing one is accepted without a
// question; otherwise the answer is true only after a new one has been entered and stored.
bool TForm1::AskPasswordBeforeKiosk(std::string_view caption, std::string_view explanation) {
    std::string& password = State().app.password;
    if (!password.empty()) return true;
    core::NewPasswordOptions options;
    options.explanation = explanation;
    options.required = true;
    const core::NewPasswordAnswer answer = m_dialogs.editNewPassword(caption, "Lösenord"_cp, options);
    // Anything but a new, non-empty password counts as a refusal, so the caller gets false and the
    // settings stay unchanged.
    if (answer.choice != core::NewPasswordAnswer::Choice::Changed || answer.password.empty()) return false;
    SettingsChange change(SettingsGroup::Password);
    password = answer.password;
    KeepSettings(change);
    return true;
}

void TForm1::EditDatabase() {
    DatabaseSettings& db = State().database;
    // The dialog receives pointers into the settings and writes there directly, so the change must
    // be made before it opens.
    SettingsChange change(SettingsGroup::Database);
    if (!m_dialogs.selectDatabase(&db.name, &db.login, &db.password)) return;
    KeepSettings(change);
    // The names came from the former database; emptied, they are read again by the next dialog
    // that needs them.
    m_errandNames.clear();
    // The order matters: the connection is set up from the new settings, chosen for the DbIni
    // reads and opened, and only then are the contact fields read.
    SetupRegConnection();
    core::DbIniSetConnection(kRegConnectionName);
    EnsureDbConnection();
    ReadVisitorContactFields();
}

void TForm1::RunOnlineUpdateItem() {
    // A false answer leaves the program running. The close goes through CloseAskedByProgram, not
    // through close() as for the menu's own exit item.
    if (m_services.connected->RunOnlineUpdate()) CloseAskedByProgram();
}

}  // namespace registration
