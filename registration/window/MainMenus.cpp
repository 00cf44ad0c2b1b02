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
#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "core/Settings.h"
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

constexpr std::array<std::string_view, 6> kWindowSizes = {"1920 x 1080", "1366 x 768", "1280 x 800",
                                                          "1024 x 768",  "800 x 600",  "640 x 480"};

QString Caption(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The fields a card reading may be looked up by, as name=display name items: the display name
// from the field display names, else a name of its own.
std::string ReaderSearchFields(std::string_view displayNames) {
    static constexpr std::pair<std::string_view, std::string_view> kFields[] = {
        {"ID", "ID"},           {"id_visit", "id_visit"}, {"enamn", "Efternamn"}, {"fnamn", "Förnamn"},
        {"Foretag", "Företag"}, {"Personnr", "Personnr"}, {"Nr", "Nr"},           {"Regnr", "Regnr"},
        {"Extra", "Extra"},     {"Extra2", "Extra2"},
    };
    std::string list;
    for (const auto& [name, fallback] : kFields) {
        if (!list.empty()) list += '\t';
        list += std::string(name) + "=" + core::GetTabbedParamDef(name, displayNames, core::Utf8ToCp(fallback));
    }
    return list;
}

// The first reader of the list that has settings (a reader without them looks nothing up).
std::optional<int> FirstConfiguredReader(const capture::CaptureServices& capture, std::string_view readerList) {
    for (int i = 0, n = core::CountTabbedItems(readerList); i < n; ++i)
        if (!capture.GetReaderSettings(i).empty()) return i;
    return std::nullopt;
}

}  // namespace

void TForm1::BuildMenus() {
    QMenuBar* bar = menuBar();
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
    item(options, "Inställningar...", [this] {
        RunSettingsDialog([this] {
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
    m_manualItem = item(m_menuHelp, "Manual(pdf)",
                        [this] { m_dialogs.openDocument(core::ProgramFolder() + core::ProgramBaseName() + ".pdf"); });
    m_manualSeparator = m_menuHelp->addSeparator();
    item(m_menuHelp, "Uppdatera online...", [this] { RunOnlineUpdateItem(); });
    item(m_menuHelp, "&Om...", [this] { m_dialogs.about(kVersionText, ProgramLogo()); });

    m_menuSize = bar->addMenu(QStringLiteral("Size"));
    for (std::string_view size : kWindowSizes) {
        const QString caption = Caption(size);
        item(m_menuSize, size, [this, caption] { SetWindowSize(caption); });
    }
}

bool TForm1::RunSettingsDialog(const std::function<bool()>& dialog) {
    m_settingsDialogOpen = true;
    QCoreApplication::processEvents();
    m_services.themes->LoadFieldDisplayNames();
    if (m_errandNames.empty()) LoadErrandNames();
    const bool ok = dialog();
    m_settingsDialogOpen = false;
    if (!ok) return false;
    QCoreApplication::processEvents();
    std::string& resultTime = State().app.resultTime;
    if (!core::IsInteger(resultTime)) resultTime = "3";
    m_timResult->setInterval(ResultTimerInterval(resultTime));
    initWebPage();
    return true;
}

bool TForm1::RunThemeEditor() {
    return RunSettingsDialog([this] { return m_services.themes->ShowThemeEditor(); });
}

void TForm1::EditPrintSettings() {
    MainSettings& s = State().app;
    printing::BadgePrintSettings settings{s.printer, s.leftOffset, s.topOffset, s.orientation, s.layoutFolder};
    if (!m_dialogs.printSettings(settings)) return;
    s.printer = settings.printer;
    s.leftOffset = settings.left;
    s.topOffset = settings.top;
    s.orientation = settings.orientation;
    s.layoutFolder = settings.layoutDir;
    initWebPage();
}

void TForm1::EditOptionalPrintSettings() {
    std::string record = State().app.optionalPrinter;
    if (!m_dialogs.optionalPrintSettings(record)) return;
    State().app.optionalPrinter = record;
    initWebPage();
}

void TForm1::EditCaptureSettings() {
    // The signature page too: start-up reads [Import image] "Signature", so this is where a
    // signature pad's capture is set up.
    capture::CaptureServices& capture = *m_services.capture;
    if (!capture.ShowImportImageSettings(true, true, true)) return;
    MainSettings& s = State().app;
    capture.SaveImportImageSettings(s.captureCommon, s.capturePhoto, s.captureSignature);
    bool written = core::WriteSettingTabbed("Import image", "Common", s.captureCommon);
    written = core::WriteSettingTabbed("Import image", "Photo", s.capturePhoto) && written;
    written = core::WriteSettingTabbed("Import image", "Signature", s.captureSignature) && written;
    // The close writes them again; a refusal now is told at once.
    if (!written) core::ShowInfoBox("Bildinställningarna kunde inte sparas i inställningsfilen."_cp);
    LoadLanguage();
    initWebPage();
}

void TForm1::EditMailSettings() { m_dialogs.mailSettings(1, AlertTemplateFields(), false); }

void TForm1::EditAlertSettings() {
    if (!EnsureDbConnection()) {
        core::ShowInfoBox("You have to connect to a database before setting up Alert.");
        return;
    }
    if (m_dialogs.alertSettings(AlertTemplateFields(), GetHostFieldList(true),
                                m_services.themes->VisitorFieldNames(true), false))
        ReadVisitorContactFields();
}

void TForm1::ReadVisitorContactFields() {
    m_visitorEmailField = m_services.connected->GetVisitorEmailField();
    m_visitorSmsNumberField = m_services.connected->GetVisitorSmsNumberField();
}

void TForm1::OpenReadersOrTell(const std::string& readerList) {
    if (m_services.capture->OpenReaders(readerList, [window = QPointer<TForm1>(this)](const std::string& reading) {
            if (window) window->ReaderEvent(reading, std::nullopt);
        }))
        return;
    // One line a reader: "name - reason".
    core::ShowInfoBox(
        core::ReplaceAll("=", " - ", core::ReplaceAll("\t", "\r\n", m_services.capture->ReaderErrorText())));
}

void TForm1::EditReaders() {
    capture::CaptureServices& capture = *m_services.capture;
    if (m_dialogs.shiftDown()) {
        // Before any reader has read, the reading is the first configured reader's.
        std::optional<int> reader;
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
    m_services.themes->LoadFieldDisplayNames();
    const std::string searchFields = ReaderSearchFields(m_services.themes->FieldDisplayNames());
    capture::ReaderActionOffers offers;
    offers.OfferSelectAction = false;
    offers.OfferPromptAction = false;
    offers.OfferCheckOutAction = true;
    offers.OfferCheckOutInAction = true;
    offers.OfferUrlAction = true;
    capture.SetReaderActionOffers(offers);
    std::string readerList = State().app.readerList;
    // Cancelled: the readers stay closed until the next OK or the next start.
    if (!capture.ShowReaderSettings(searchFields, readerList)) return;
    State().app.readerList = readerList;
    if (readerList.empty())
        capture.CloseReaders();
    else
        OpenReadersOrTell(readerList);
}

bool TForm1::RunLanguageEditor() {
    if (m_errandNames.empty()) LoadErrandNames();
    if (!m_services.themes->ShowLanguageEditor(State().language.currentLanguage)) return false;
    State().language.currentLanguageIndex = 0;
    m_flagBar->CreateLanguageButtons();
    m_flagBar->ArrangeLanguageButtons();
    initWebPage();
    return true;
}

void TForm1::EditClosePassword() {
    const std::string typed = m_dialogs.editNewPassword("Lösenord vid stängning"_cp, "Lösenord"_cp);
    if (typed == core::kGenEditCancelled) return;
    // Written (enciphered) at close; an empty text removes it.
    State().app.password = typed;
}

void TForm1::EditDatabase() {
    DatabaseSettings& db = State().database;
    if (!m_dialogs.selectDatabase(&db.name, &db.login, &db.password)) return;
    m_errandNames.clear();
    SetupRegConnection();
    core::DbIniSetConnection(kRegConnectionName);
    EnsureDbConnection();
    ReadVisitorContactFields();
}

void TForm1::RunOnlineUpdateItem() {
    if (m_services.connected->RunOnlineUpdate()) CloseAskedByProgram();
}

}  // namespace registration
