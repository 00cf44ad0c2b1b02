// The real main window on a program home made from dist/ with the demo database: the default
// theme's page talks to the running program through the bridge, and a visitor registers through
// the page.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest/QTest>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <vector>

#include "core/Cp1252.h"
#include "core/ProgramHome.h"
#include "core/db/DbIni.h"
#include "core/qt/QtText.h"
#include "core/ui/GenEditString.h"
#include "core/ui/MessageBoxes.h"
#include "printing/dialogs/PreviewWindow.h"
#include "registration/RegistrationState.h"
#include "registration/app/ProgramEntry.h"
#include "registration/bridge/BridgePage.h"
#include "registration/settings/MainSettings.h"
#include "registration/visitors/RegConnection.h"
#include "registration/window/DbConnectionLostDialog.h"
#include "registration/window/MainWindow.h"
#include "registration/window/PasswordPrompt.h"
#include "services/WorkerThreads.h"
#include "services/alerts/AlarmSettingsDialog.h"
#include "services/alerts/AlertStore.h"
#include "tests/core/TestPeers.h"
#include "tests/printing/cups/CupsJobs.h"
#include "tests/printing/cups/CupsTestSupport.h"
#include "tests/registration/web/WebTestSupport.h"
#include "tests/services/io/AdamTestSupport.h"
#include "tests/support/TestSupport.h"
#include "themes/editor/ThemeEditorWindow.h"

using namespace core::literals;
using registration::TForm1;
using webtest::Eval;
using webtest::Try;
using webtest::WaitUntil;

namespace {

// A workstation with card readers, two of which do not open: OpenReaders keeps the callback, the
// test reads a card.
class ReaderCapture : public capture::CaptureServicesStandIn {
public:
    explicit ReaderCapture(ReaderCallback* callback) : m_callback(callback) {}
    bool OpenReaders(const std::string&, ReaderCallback callback) override {
        *m_callback = std::move(callback);
        return false;  // one of them did not open
    }
    std::string ReaderErrorText() const override {
        return std::string("Läsare 2=Porten finns inte\tLäsare 3=Upptagen"_cp);
    }

private:
    ReaderCallback* m_callback;
};

class MainWindowE2E : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(ORVANTA_SOURCE_DIR "/dist", m_home.path(), std::filesystem::copy_options::recursive);
        QProcess createDb;
        createDb.start(QStringLiteral("bash"),
                       {QStringLiteral(ORVANTA_SOURCE_DIR "/scripts/create-db"), QStringLiteral("--demo"),
                        QString::fromStdString(m_home.file("orvanta.sqlite"))});
        ASSERT_TRUE(createDb.waitForFinished(30000));
        ASSERT_EQ(createDb.exitCode(), 0) << createDb.readAllStandardError().toStdString();
        m_savedHome = core::ProgramFolder();
        core::SetProgramFolder(m_home.path());
        // The shipped settings file, under this program's name.
        std::filesystem::rename(m_home.file("orvanta.ini"), core::ProgramIniFileName());
        m_shippedSettings = testsupport::ReadFileBytes(core::ProgramIniFileName());
        ASSERT_FALSE(m_shippedSettings.empty());
        m_previousResponder = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            m_boxes.push_back(box.text);
            return core::IDOK;
        });
        registration::SetConnectionLostRunner([this](const std::function<bool()>&) {
            m_boxes.push_back("connection lost: " + registration::RegConnectionError());
            return false;
        });
    }
    void TearDown() override {
        if (m_window) m_window->CloseAskedByProgram();  // closes the database and writes the settings
        m_window.reset();
        registration::SetConnectionLostRunner({});
        core::SetMessageBoxResponder(m_previousResponder);
        core::SetProgramFolder(m_savedHome);
    }

    // Starts the program in kiosk mode and waits for the theme's start page.
    bool StartKiosk(TForm1::Services services = TForm1::DefaultServices()) {
        const bool shown = Start(QStringList{QStringLiteral("Logoff")}, std::move(services));
        EXPECT_FALSE(m_window->AdminMode());
        return shown;
    }
    // Starts the program in administrator mode (its menus) and waits for the start page.
    bool StartAdmin() {
        const bool shown = Start(QStringList{}, TForm1::DefaultServices());
        EXPECT_TRUE(m_window->AdminMode());
        return shown;
    }
    bool Start(const QStringList& arguments, TForm1::Services services) {
        m_window = std::make_unique<TForm1>(arguments, std::move(services));
        // The shipped settings have no password: the kiosk asks for one first.
        m_window->Dialogs().editNewPassword = [this](std::string_view, std::string_view,
                                                     const core::NewPasswordOptions&) {
            return m_kioskPassword.empty()
                       ? core::NewPasswordAnswer{}
                       : core::NewPasswordAnswer{core::NewPasswordAnswer::Choice::Changed, m_kioskPassword};
        };
        // The visit flow's alerts and guest Wi-Fi of the program, as the program entry connects them.
        registration::ConnectMainWindow(*m_window, registration::DefaultVisitServices(m_window->ConnectedService()));
        QWebEnginePage* page = m_window->WebBrowser1()->page();
        QObject::connect(page, &QWebEnginePage::loadStarted, [this] { m_loaded.clear(); });
        QObject::connect(page, &QWebEnginePage::loadFinished, [this](bool ok) {
            if (ok) m_loaded = Page().url();
        });
        m_window->FormCreate();
        m_window->ShowInMode();
        return Shows(QStringLiteral("index.htm"));
    }

    QWebEnginePage& Page() { return *m_window->WebBrowser1()->page(); }
    // Lines ("key=value\r\n" each) put at the top of [Settings] of the settings file.
    static void AddSettings(const std::string& lines) {
        std::string ini = testsupport::ReadFileBytes(core::ProgramIniFileName());
        const std::size_t settings = ini.find("[Settings]\r\n");
        ASSERT_NE(settings, std::string::npos);
        ini.insert(settings + 12, lines);
        ASSERT_TRUE(testsupport::WriteFileBytes(core::ProgramIniFileName(), ini));
    }
    // Types Value into the wizard's field Id as the visitor would; the field's name.
    QString TypeInto(const char* id, const QString& value) {
        return Run(QStringLiteral("(function (v) { var e = document.getElementById('%1'); e.value = v; "
                                  "e.dispatchEvent(new Event('input')); return e.name; })('%2')")
                       .arg(QLatin1String(id), value));
    }
    void Next() { Run(QStringLiteral("document.getElementById('btNext').click()")); }
    // The text of every host suggestion for the host field, "|" between them, once there are some.
    QString HostSuggestions() {
        QString suggestions;
        WaitUntil([&] {
            suggestions =
                Run(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#fld2List li'), "
                                   "function (li) { return li.textContent; }).join('|')"));
            return !suggestions.isEmpty();
        });
        return suggestions;
    }
    QString Run(const QString& expression) { return Eval(Page(), Try(expression)).toString(); }
    // The check-in alert to the demo hosts who want mail, through the mail server on Port.
    static void SetCheckInAlert(int port) {
        services::ForgetAlertSettings();
        const auto put = [](const char* name, const std::string& value) {
            ASSERT_TRUE(core::DbIniWriteSystem(name, core::CpToQString(value))) << name;
        };
        put("Alert.Settings",
            "SmtpServer=127.0.0.1;SmtpPort=" + std::to_string(port) + ";Recipient.EmailFrom=reception@example.com");
        put("Alert.Email.CheckedIn.Subject", "{Efternamn} har kommit");
        put("Alert.Email.CheckedIn.Body", "Fr\xE5n {F\xF6retag}.\r\n");
    }
    // The visitor's name, the company "Demo AB" and the host Björn Berg, chosen among the
    // suggestions for "Ber"; the page then shows the step after the host.
    void EnterVisitorOfBerg(const QString& name) {
        TypeInto("fld0", name);
        Next();
        TypeInto("fld1", QStringLiteral("Demo AB"));
        Next();
        TypeInto("fld2", QStringLiteral("Ber"));
        EXPECT_EQ(HostSuggestions(), QString::fromUtf8("Björn Berg Försäljning"));
        Run(QStringLiteral("document.querySelector('#fld2List li').click()"));
        Next();
    }
    // Waits until the browser has finished loading the page whose file name ends the URL.
    bool Shows(const QString& fileName) {
        return WaitUntil([&] { return m_loaded.fileName() == fileName; }, 20000);
    }

    testsupport::TempDir m_home;
    std::string m_savedHome;
    std::string m_shippedSettings;
    core::MessageBoxResponder m_previousResponder;
    std::vector<std::string> m_boxes;
    std::unique_ptr<TForm1> m_window;
    QUrl m_loaded;                // the page of the last finished load
    std::string m_kioskPassword;  // what the operator sets at the kiosk's start ("" declines)
};

}  // namespace

TEST_F(MainWindowE2E, VisitorRegistersThroughTheDefaultTheme) {
    ASSERT_TRUE(StartKiosk());
    EXPECT_TRUE(m_boxes.empty());

    // The page reaches the program: the version, the language buttons of the shipped order, the
    // texts of the current language, and the first step's field has the focus.
    EXPECT_EQ(Run(QStringLiteral("window.external.ExGetAny('Version')")), "7.30");
    EXPECT_EQ(Run(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#imLanguage .langbutton'), "
                                 "function (b) { return b.getAttribute('data-lang') + (b.getAttribute('aria-current') "
                                 "? '*' : ''); }).join(',')")),
              "Svenska*,English");
    EXPECT_EQ(Run(QStringLiteral("document.querySelector('h1').textContent")), QString::fromUtf8("BESÖKSREGISTRERING"));
    EXPECT_EQ(Run(QStringLiteral("document.activeElement.id")), "fld0");

    // A language button: the program switches and shows the start page again, in English.
    m_loaded.clear();
    Run(QStringLiteral("document.querySelector('[data-lang=English]').click()"));
    ASSERT_TRUE(Shows(QStringLiteral("index.htm")));
    EXPECT_EQ(Run(QStringLiteral("document.querySelector('h1').textContent")), "VISITOR REGISTRATION");
    EXPECT_EQ(Run(QStringLiteral("window.external.ExGetAny('CurrentLanguage')")), "English");

    // The steps: name, company, host (chosen among the suggestions for "And"), confirmation.
    EXPECT_EQ(TypeInto("fld0", QString::fromUtf8("Åsa Öberg")), "Namn");
    Next();
    EXPECT_EQ(TypeInto("fld1", QStringLiteral("Exempel AB")), "Foretag");
    Next();
    EXPECT_EQ(TypeInto("fld2", QStringLiteral("And")), "Mottagare");
    EXPECT_EQ(HostSuggestions(), "Anna Andersson Ekonomi");
    Run(QStringLiteral("document.querySelector('#fld2List li').click()"));
    EXPECT_EQ(Run(QStringLiteral("document.getElementById('fld2').value")), "Anna Andersson Ekonomi");
    Next();
    m_loaded.clear();
    Next();  // the summary's "Finalize" sends the registration

    // The visit row is stored and the theme's result page greets the visitor.
    ASSERT_TRUE(Shows(QStringLiteral("result.htm"))) << Page().url().toString().toStdString();
    EXPECT_EQ(Run(QStringLiteral("document.querySelector('.Header2').textContent")),
              QString::fromUtf8("Welcome, Åsa Öberg"));
    QSqlQuery visits(registration::RegConnection());
    ASSERT_TRUE(visits.exec(QStringLiteral("select Fnamn, Enamn, Foretag, id_mottag from Besokare")));
    ASSERT_TRUE(visits.next());
    EXPECT_EQ(visits.value(0).toString(), QString::fromUtf8("Åsa"));
    EXPECT_EQ(visits.value(1).toString(), QString::fromUtf8("Öberg"));
    EXPECT_EQ(visits.value(2).toString(), "Exempel AB");
    EXPECT_EQ(visits.value(3).toString(), "1");
    EXPECT_FALSE(visits.next());
    EXPECT_TRUE(m_boxes.empty());

    // The result time brings the start page back, to the next visitor in the site's first
    // language; the page command "Close" ends the program.
    ASSERT_TRUE(Shows(QStringLiteral("index.htm")));
    EXPECT_EQ(Run(QStringLiteral("window.external.ExGetAny('CurrentLanguage')")), "Svenska");
    EXPECT_EQ(Run(QStringLiteral("document.querySelector('h1').textContent")), QString::fromUtf8("BESÖKSREGISTRERING"));
    Run(QStringLiteral("window.external.ExGetAny('Close')"));
    ASSERT_TRUE(WaitUntil([&] { return !m_window->isVisible(); }));
    // The shipped settings stay as they were; the close adds only this workstation's empty reader
    // list (nothing of the old alarm keys, which the program writes only with an I/O plug-in).
    EXPECT_EQ(testsupport::ReadFileBytes(core::ProgramIniFileName()), m_shippedSettings + "[Utseende]\r\n" +
                                                                          registration::ReaderListKey() + "=" +
                                                                          std::string("Läsare 1="_cp) + "\r\n");
}

namespace {

// The language editor of this test moves English first, as an administrator would.
class ReorderingThemes : public themes::DefaultThemeServices {
public:
    bool ShowLanguageEditor(const std::string&) override {
        registration::State().app.languageOrder = "English\tSvenska";
        return true;
    }
};

// The language buttons of the page shown, in order.
const QString kLanguageButtons = QStringLiteral(
    "Array.prototype.map.call(document.querySelectorAll('#imLanguage .langbutton'), "
    "function (b) { return b.getAttribute('data-lang'); }).join(',')");

}  // namespace

// A settings dialog's OK while a visitor registers leaves the visitor's entries on the page: the
// settings are kept at once and the page follows them at its next start page.
TEST_F(MainWindowE2E, SettingsOkDuringARegistrationKeepsTheVisitorsEntries) {
    TForm1::Services services = TForm1::DefaultServices();
    services.themes = std::make_unique<ReorderingThemes>();
    ASSERT_TRUE(StartKiosk(std::move(services)));
    m_window->Dialogs().printSettings = [](printing::BadgePrintSettings& settings) {
        settings.printer = "Kortskrivare";
        return true;
    };
    auto trigger = [this](const char* caption) {
        for (QAction* action : m_window->findChildren<QAction*>())
            if (action->text() == QString::fromUtf8(caption)) return action->trigger();
        ADD_FAILURE() << "no menu item " << caption;
    };

    // Nothing typed yet: the start page comes again at once.
    m_loaded.clear();
    trigger("Utskriftsinställningar...");
    ASSERT_TRUE(Shows(QStringLiteral("index.htm")));
    EXPECT_FALSE(m_window->StartPageWaiting());

    // A visitor on the host step, with a name and a company given.
    TypeInto("fld0", QStringLiteral("Bo Ek"));
    Next();
    TypeInto("fld1", QStringLiteral("Exempel AB"));
    Next();
    ASSERT_EQ(Run(QStringLiteral("document.getElementById('fld2').name")), "Mottagare");
    m_loaded.clear();
    bool loadStarted = false;
    auto watch = QObject::connect(&Page(), &QWebEnginePage::loadStarted, [&] { loadStarted = true; });
    m_window->Dialogs().printSettings = [](printing::BadgePrintSettings& settings) {
        settings.printer = "-1";
        return true;
    };
    trigger("Utskriftsinställningar...");
    trigger("&Språk...");
    EXPECT_TRUE(WaitUntil([&] { return loadStarted; }, 3000) == false) << "the page was loaded again";
    QObject::disconnect(watch);
    EXPECT_TRUE(m_window->StartPageWaiting());
    EXPECT_EQ(Run(QStringLiteral("document.getElementById('fld2').name")), "Mottagare");
    Run(QStringLiteral("document.getElementById('btPrior').click()"));
    EXPECT_EQ(Run(QStringLiteral("document.getElementById('fld1').value")), "Exempel AB");
    // The settings are on disk already.
    const std::string ini = testsupport::ReadFileBytes(core::ProgramIniFileName());
    EXPECT_NE(ini.find("Printer=-1\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Language Order=English;Svenska\r\n"), std::string::npos) << ini;
    EXPECT_EQ(Run(kLanguageButtons), "Svenska,English");

    // The visitor gives up: the next start page has the new order.
    Run(QStringLiteral("document.getElementById('btCancel').click()"));
    ASSERT_TRUE(Shows(QStringLiteral("index.htm")));
    EXPECT_FALSE(m_window->StartPageWaiting());
    EXPECT_EQ(Run(kLanguageButtons), "English,Svenska");
    EXPECT_EQ(Run(QStringLiteral("document.getElementById('fld0').value")), "");
}

// The held corner of the start page: nothing without a password; with one, its prompt.
TEST_F(MainWindowE2E, TheCornerOpensTheLoginOnlyWithAPassword) {
    auto holdCorner = [this] {
        Run(
            QStringLiteral("document.dispatchEvent(new PointerEvent('pointerdown', "
                           "{clientX: 10, clientY: 10, bubbles: true}))"));
    };
    ASSERT_TRUE(StartKiosk());
    holdCorner();
    EXPECT_FALSE(WaitUntil([this] { return QApplication::activeModalWidget() != nullptr; }, 4500));
    EXPECT_FALSE(m_window->AdminMode());
    m_window->CloseAskedByProgram();
    m_window.reset();
    m_loaded.clear();

    m_kioskPassword = "Hemligt";
    ASSERT_TRUE(StartKiosk());
    EXPECT_NE(testsupport::ReadFileBytes(core::ProgramIniFileName()).find("Password=Encrypted.Hex:"),
              std::string::npos);
    bool prompted = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* prompt = qobject_cast<registration::TdlgqxvLogin*>(QApplication::activeModalWidget());
        if (!prompt) return;
        answer.stop();
        prompted = true;
        prompt->PasswordEdit()->setText(QStringLiteral("Hemligt"));
        prompt->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    });
    answer.start(20);
    holdCorner();
    EXPECT_TRUE(WaitUntil([this] { return m_window->AdminMode(); }, 10000));
    EXPECT_TRUE(prompted);
}

TEST_F(MainWindowE2E, ReadingsClassicRegistrationAndFocus) {
    capture::CaptureServices::ReaderCallback reader;
    TForm1::Services services = TForm1::DefaultServices();
    services.capture = std::make_unique<ReaderCapture>(&reader);
    ASSERT_TRUE(StartKiosk(std::move(services)));
    // The readers that did not open, one a line, and the others work.
    EXPECT_EQ(m_boxes, std::vector<std::string>{std::string("Läsare 2 - Porten finns inte\r\nLäsare 3 - Upptagen"_cp)});
    std::vector<std::string> calls;
    m_window->onRegisterClassic = [&] { calls.push_back("RegisterClassic"); };
    m_window->onReaderEvent = [&](const std::string& reading, std::optional<int> index) {
        calls.push_back(reading + ":" + (index ? std::to_string(*index) : "-"));
    };

    // Card readings from a reader and from the page both reach the window's reading hook.
    ASSERT_TRUE(reader);
    reader("4711");
    EXPECT_EQ(Run(QStringLiteral("window.external.ExGetAny('ReaderEvent:Value=123;ReaderIx=1')")), "");
    // A page link to "Reg" is the classic registration, and the page stays.
    Run(QStringLiteral("location.href = 'Reg'"));
    ASSERT_TRUE(WaitUntil([&] { return calls.size() == 3; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"4711:-", "123:1", "RegisterClassic"}));
    EXPECT_EQ(Page().url().fileName(), "index.htm");

    // The kiosk's page has no context menu, and keys that reach the window give the page the focus.
    QWebEngineView* view = m_window->WebBrowser1();
    EXPECT_EQ(view->contextMenuPolicy(), Qt::NoContextMenu);
    m_window->setFocus();
    ASSERT_FALSE(view->hasFocus());
    QTest::keyClick(m_window.get(), Qt::Key_Shift);
    EXPECT_TRUE(view->hasFocus());

    // With a theme page there is no keyboard hook: typed keys reach the page's field.
    EXPECT_FALSE(m_window->KeyboardHookInstalled());
    Run(QStringLiteral("document.getElementById('fld0').focus()"));
    QTest::keyClicks(view->focusProxy() ? view->focusProxy() : view, "ab");
    EXPECT_TRUE(WaitUntil([&] { return Run(QStringLiteral("document.getElementById('fld0').value")) == "ab"; }));
}

TEST_F(MainWindowE2E, CheckInAlertReachesTheHostsMailServer) {
    // A demo host who wants mail, the mail server and one message: the check-in mail goes out.
    testpeers::SmtpPeer peer;
    ASSERT_TRUE(peer.running());
    ASSERT_TRUE(StartKiosk());
    SetCheckInAlert(peer.port());
    EnterVisitorOfBerg(QStringLiteral("Per Persson"));
    m_loaded.clear();
    Next();
    ASSERT_TRUE(Shows(QStringLiteral("result.htm"))) << Page().url().toString().toStdString();
    ASSERT_TRUE(services::WaitForWorkers(60000));

    const auto messages = peer.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].from, "reception@example.com");
    EXPECT_EQ(messages[0].recipients, std::vector<std::string>{"bjorn.berg@example.com"});
    const std::string& data = messages[0].data;
    EXPECT_NE(data.find("Subject: Persson har kommit\r\n"), std::string::npos) << data;
    EXPECT_TRUE(std::regex_search(data, std::regex("(^|\r\n)Date: [A-Z][a-z]{2}, \\d\\d [A-Z][a-z]{2} \\d{4} ")))
        << data;
    EXPECT_TRUE(std::regex_search(data, std::regex("\r\nMessage-ID: <[0-9a-f]{32}@example\\.com>\r\n"))) << data;
    EXPECT_TRUE(m_boxes.empty());
}

// A name pasted with letters the program cannot store and sent with Enter at once: the page
// keeps the step with the message naming the letters taken out; the next Enter goes on.
TEST_F(MainWindowE2E, RefusedLettersAreToldBeforeTheStepMovesOn) {
    ASSERT_TRUE(StartKiosk());
    QWebEngineView* view = m_window->WebBrowser1();
    ASSERT_TRUE(WaitUntil([&] { return view->focusProxy() != nullptr; }));
    Run(
        QStringLiteral("(function () { var el = document.getElementById('fld0'); el.focus();"
                       " document.execCommand('insertText', false, '\u0418\u0432\u0430\u043d Berg'); })()"));
    QTest::keyClick(view->focusProxy(), Qt::Key_Return);
    QTest::qWait(300);
    EXPECT_EQ(Run(QStringLiteral("String(!!document.getElementById('fld0'))")), "true");
    EXPECT_EQ(Run(QStringLiteral("document.getElementById('fld0').value")), " Berg");
    EXPECT_EQ(Run(QStringLiteral("String(document.getElementById('fld0Refused').hidden)")), "false");
    EXPECT_TRUE(
        Run(QStringLiteral("document.getElementById('fld0Refused').textContent")).contains(QString::fromUtf8("Иван")));
    QDir().mkpath(QStringLiteral(ORVANTA_ARTIFACT_DIR));
    m_window->grab().save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/kiosk-refused-letters.png"));
    QTest::keyClick(view->focusProxy(), Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return Run(QStringLiteral("String(!!document.getElementById('fld1'))")) == "true"; }));
}

namespace {

// A registration in kiosk mode as a new site sets it up: the badge on the card queue, the host's
// alert through the mail server, and guest Wi-Fi "Aktiv" on a Nomadix gateway that refuses every
// account (the scripted HTTP peer).
class VisitCompletionE2E : public MainWindowE2E {
protected:
    void SetUp() override {
        MainWindowE2E::SetUp();
        if (HasFatalFailure()) return;
        CUPS_OR_SKIP();
        setenv("CUPS_SERVER", std::getenv("ORVANTA_TEST_CUPS"), 1);
        ASSERT_TRUE(m_gateway.running());
        ASSERT_TRUE(m_mail.running());
        m_gateway.Script("POST", "/script/usg", {{200, {}, "<USG RESULT=\"ERROR\">No room</USG>"}});
        AddSettings("Printer=TestCard\r\nWiFi=Active=1;System=Nomadix;Host=" + m_gateway.url("plain", "/script/usg") +
                    ";Layout=Standard\r\n");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(testsupport::WriteFileBytes(m_home.file("log.txt"), ""));
        m_jobsBefore = cupstest::CompletedJobCount("TestCard");
        ASSERT_TRUE(StartKiosk());
        SetCheckInAlert(m_mail.port());
    }

    // The visitor of Björn Berg and the answer to Internetaccess ("1" or "0"); the page then
    // shows the summary with "Slutför".
    void FillIn(const QString& name, const char* internet) {
        EnterVisitorOfBerg(name);
        Run(QStringLiteral("document.querySelector('#fld3 .choice[data-value=\"%1\"]').click()")
                .arg(QLatin1String(internet)));
        ASSERT_EQ(Run(QStringLiteral("document.getElementById('btNextText').textContent")),
                  QString::fromUtf8("Slutför"));
    }
    // Two presses of the page's button as the visitor's mouse makes them, one right after the other.
    void PressFinishTwice() {
        QWebEngineView* view = m_window->WebBrowser1();
        ASSERT_TRUE(WaitUntil([&] { return view->focusProxy() != nullptr; }));
        const QStringList xy = Run(QStringLiteral("(function () { var r = document.getElementById('btNext')"
                                                  ".getBoundingClientRect(); return (r.left + r.width / 2) + ','"
                                                  " + (r.top + r.height / 2); })()"))
                                   .split(QLatin1Char(','));
        ASSERT_EQ(xy.size(), 2);
        const QPoint at(int(xy[0].toDouble()), int(xy[1].toDouble()));
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, at);
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, at);
    }
    int VisitRows(const char* lastName) {
        QSqlQuery rows(registration::RegConnection());
        EXPECT_TRUE(rows.exec(
            QStringLiteral("select count(*) from Besokare where Enamn = '%1'").arg(QString::fromUtf8(lastName))));
        return rows.next() ? rows.value(0).toInt() : -1;
    }
    // Waits for Count more badges than before the start and a while longer for any further one.
    void ExpectBadges(int count) {
        EXPECT_TRUE(cupstest::WaitForCompletedJobs("TestCard", m_jobsBefore + count, 60000));
        QTest::qWait(1500);
        EXPECT_EQ(cupstest::CompletedJobCount("TestCard"), m_jobsBefore + count);
    }
    std::string Log() { return testsupport::ReadFileBytes(m_home.file("log.txt")); }

    cupstest::QueueLock m_queueLock;
    testsupport::TempDir m_journal;
    testpeers::HttpPeer m_gateway{m_journal.path()};
    testpeers::SmtpPeer m_mail;
    int m_jobsBefore = 0;
};

}  // namespace

TEST_F(VisitCompletionE2E, AFailedGuestAccountEndsAtTheResultPage) {
    FillIn(QStringLiteral("Per Persson"), "1");
    m_loaded.clear();
    Next();
    ASSERT_TRUE(Shows(QStringLiteral("result.htm"))) << Page().url().toString().toStdString();
    // The gateway was asked once and refused; the visitor was told once.
    EXPECT_EQ(m_gateway.Journal().size(), 1u);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Internetaccess - Misslyckades att skapa konto."});
    EXPECT_EQ(VisitRows("Persson"), 1);
    ExpectBadges(1);
    ASSERT_TRUE(services::WaitForWorkers(60000));
    EXPECT_EQ(m_mail.Messages().size(), 1u);
    const std::string log = Log();
    EXPECT_NE(log.find(" Result\r\n"), std::string::npos) << log;
    // The result time brings the start page back.
    m_loaded.clear();
    ASSERT_TRUE(Shows(QStringLiteral("index.htm")));
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(VisitCompletionE2E, TwoPressesOfFinishCompleteOneVisit) {
    FillIn(QStringLiteral("Eva Ek"), "0");
    m_loaded.clear();
    PressFinishTwice();
    ASSERT_TRUE(Shows(QStringLiteral("result.htm"))) << Page().url().toString().toStdString();
    // An older page that sends its registration twice in a row is also answered once.
    m_loaded.clear();
    ASSERT_TRUE(Shows(QStringLiteral("index.htm")));
    const QString done = QStringLiteral(
        "window.external.ExGetAny('Done:Namn=Olle Ek;Foretag=Demo AB;"
        "Mottagare=Bj\u00f6rn Berg F\u00f6rs\u00e4ljning;MotID=2;')");
    EXPECT_EQ(Run(done + QStringLiteral(" + '|' + ") + done), "|");
    ASSERT_TRUE(Shows(QStringLiteral("result.htm")));

    EXPECT_EQ(VisitRows("Ek"), 2);
    ExpectBadges(2);
    ASSERT_TRUE(services::WaitForWorkers(60000));
    EXPECT_EQ(m_mail.Messages().size(), 2u);
    EXPECT_TRUE(m_gateway.Journal().empty());
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    const std::string log = Log();
    EXPECT_NE(log.find("Done - ignored: the registration of this page is completed"), std::string::npos) << log;
}

namespace {

// The evacuation list on the fresh demo home: eight visitors checked in today, one checked in
// yesterday and still inside, one checked in today and gone again. The list is run by the page
// command "Alarm", as a page button would; its PDF goes to a temporary folder of the test.
class EvacuationListE2E : public MainWindowE2E {
protected:
    void SetUp() override {
        MainWindowE2E::SetUp();
        if (HasFatalFailure()) return;
        ::setenv("TMPDIR", m_tmp.path().c_str(), 1);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-visits"));
        db.setDatabaseName(QString::fromStdString(m_home.file("orvanta.sqlite")));
        ASSERT_TRUE(db.open());
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        const char* hosts[] = {"Anna Andersson Ekonomi", "Björn Berg Försäljning", "Karin Östlund Reception",
                               "Erik Lindqvist IT-avdelningen", "Maria Åberg Ledning"};
        QSqlQuery insert(db);
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(insert.prepare(QStringLiteral(
                "insert into Besokare (ID, id_mottag, Status, Enamn, Fnamn, Foretag, Mottagare, CheckIn) "
                "values (?, ?, ?, ?, ?, ?, ?, ?)")));
            insert.addBindValue(QStringLiteral("%1").arg(101 + i, 6, 10, QLatin1Char('0')));
            insert.addBindValue(QString::number(i % 5 + 1));
            insert.addBindValue(i == 9 ? QStringLiteral("3") : QStringLiteral("2"));
            insert.addBindValue(QString::fromUtf8(kLastNames[i]));
            insert.addBindValue(QStringLiteral("Gäst%1").arg(i + 1));
            insert.addBindValue(QStringLiteral("Firma %1 AB").arg(i + 1));
            insert.addBindValue(QString::fromUtf8(hosts[i % 5]));
            insert.addBindValue((i == 8 ? yesterday : today) + QStringLiteral(" 08:%1:00").arg(10 + i));
            ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("e2e-visits"));
    }
    void TearDown() override {
        MainWindowE2E::TearDown();
        ::unsetenv("TMPDIR");
    }
    void SetAlarmPrinters(const std::string& printers) { AddSettings("Alarm Printers=" + printers + "\r\n"); }
    // From now on every preview the program shows is closed, its picture kept in m_previews.
    void CloseEveryPreview() {
        if (m_previewPoll.isActive()) return;
        QObject::connect(&m_previewPoll, &QTimer::timeout, [this] {
            auto* preview = qobject_cast<printing::PreviewWindow*>(QApplication::activeModalWidget());
            if (!preview || preview->property("seen").toBool()) return;
            preview->setProperty("seen", true);
            m_previews.push_back(preview->Shown());
            preview->reject();
        });
        m_previewPoll.start(20);
    }
    QAction* MenuItem(const char* utf8Caption) {
        for (QAction* action : m_window->findChildren<QAction*>())
            if (action->text() == QString::fromUtf8(utf8Caption)) return action;
        return nullptr;
    }
    // Runs the list from the page and closes every preview it shows, keeping its picture; true
    // when the page's call came back.
    bool RunFromThePage() {
        CloseEveryPreview();
        bool answered = false;
        Page().runJavaScript(QStringLiteral("window.external.ExGetAny('Alarm')"),
                             [&answered](const QVariant&) { answered = true; });
        return WaitUntil([&] { return answered; }, 120000);
    }
    // The one PDF of the run in the alarm lists' folder.
    std::string OnlyPdf() const {
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_tmp.path() + "orvanta-alarm", error))
            files.push_back(entry.path().string());
        return files.size() == 1 ? files[0] : std::string();
    }

    static constexpr const char* kLastNames[] = {"Almqvist", "Björkman", "Cederlund", "Dahlberg",  "Ekström",
                                                 "Falkman",  "Granlund", "Hedberg",   "Igelström", "Jungstedt"};
    testsupport::TempDir m_tmp;
    std::vector<QImage> m_previews;
    QTimer m_previewPoll;
};

}  // namespace

TEST_F(EvacuationListE2E, FreshHomesMenuShowsTheListOnScreen) {
    // As shipped: the list layout "Lista aktuella.qxl" in the layout folder, nothing else set up.
    ASSERT_TRUE(StartAdmin());
    CloseEveryPreview();
    QAction* item = MenuItem("Larmlista");
    ASSERT_TRUE(item);
    item->trigger();
    EXPECT_EQ(m_boxes, std::vector<std::string>{});
    ASSERT_EQ(m_previews.size(), 1u);
    QDir().mkpath(QStringLiteral(ORVANTA_ARTIFACT_DIR));
    m_previews[0].save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/evacuation-list-fresh-home-menu.png"));
    EXPECT_GT(m_previews[0].height(), m_previews[0].width());  // the list's A4 page
    // The PDF of the mail is made with the same list (no recipient chosen yet: no mail goes).
    const std::string text = webtest::PdfText(OnlyPdf());
    EXPECT_NE(text.find("Almqvist"), std::string::npos) << text;
}

TEST_F(EvacuationListE2E, WithoutTheShippedListTheMenuSaysWhatIsMissing) {
    std::filesystem::remove(m_home.file("layouts/Lista aktuella.qxl"));
    ASSERT_TRUE(StartAdmin());
    CloseEveryPreview();
    MenuItem("Larmlista")->trigger();
    EXPECT_EQ(m_boxes, std::vector<std::string>{std::string(
                           "Funktionen \"Larmlista\" kan inte köras utan att skrivare och layout har ställts in."_cp)});
    EXPECT_TRUE(m_previews.empty());
}

TEST_F(EvacuationListE2E, AnIoAlarmOnAFreshHomeShowsTheList) {
    // The test I/O plug-in in the home's "Plugin/", one active "Alarm" unit on its input DI-0.
    const std::string plugins = m_home.file("Plugin/");
    adamtest::InstallAlarmUnit(plugins);
    ASSERT_TRUE(StartKiosk());
    ASSERT_TRUE(m_window->ConnectedService().IoPluginPresent());
    EXPECT_EQ(m_boxes, std::vector<std::string>{});  // set up as shipped: the input is watched
    CloseEveryPreview();
    QTest::qWait(1300);
    EXPECT_TRUE(m_previews.empty());
    // The alarm goes off: within a tick or two the list is on screen, and its PDF made.
    adamtest::FireAlarmInput(plugins);
    ASSERT_TRUE(WaitUntil([&] { return !m_previews.empty(); }, 30000));
    EXPECT_GT(m_previews[0].height(), m_previews[0].width());
    EXPECT_NE(webtest::PdfText(OnlyPdf()).find("Almqvist"), std::string::npos);
    EXPECT_EQ(m_boxes, std::vector<std::string>{});
}

TEST_F(EvacuationListE2E, ListAndCardsOnScreenAndTheListAsPdf) {
    // The printer-button editor's "(Granska)": the shipped list and a badge per visitor on screen.
    SetAlarmPrinters("Printer=(Granska);FixedLayout=Lista aktuella;\tPrinter=(Granska);FixedLayout=Standard;");
    ASSERT_TRUE(StartKiosk());
    ASSERT_TRUE(RunFromThePage());
    EXPECT_EQ(m_boxes, std::vector<std::string>{});

    // One list page, then the eight cards.
    ASSERT_EQ(m_previews.size(), 9u);
    QDir().mkpath(QStringLiteral(ORVANTA_ARTIFACT_DIR));
    m_previews[0].save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/evacuation-list-screen.png"));
    m_previews[1].save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/evacuation-list-card.png"));
    EXPECT_GT(m_previews[0].height(), m_previews[0].width());  // an A4 page
    for (std::size_t i = 1; i < m_previews.size(); ++i) EXPECT_GT(m_previews[i].width(), m_previews[i].height());

    // The PDF, made with the shipped list layout as no other is chosen: today's eight, in order,
    // with company, host and check-in time; not yesterday's, not the one who left.
    const std::string pdf = OnlyPdf();
    ASSERT_FALSE(pdf.empty());
    const std::string text = webtest::PdfText(pdf);
    std::size_t last = 0;
    for (int i = 0; i < 8; ++i) {
        const std::size_t at = text.find(kLastNames[i]);
        ASSERT_NE(at, std::string::npos) << kLastNames[i] << "\n" << text;
        EXPECT_GT(at, last) << kLastNames[i];
        last = at;
    }
    for (const char* absent : {"Igelström", "Jungstedt"}) EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    for (const std::string& shown : {std::string("Larmlista"), std::string("Firma 1 AB"),
                                     std::string("Anna Andersson Ekonomi"), today + " 08:10:00"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

TEST_F(EvacuationListE2E, SettingsOfferTheShippedListLayout) {
    SetAlarmPrinters("Printer=(Granska);FixedLayout=Lista aktuella;\tPrinter=TestCard;FixedLayout=Standard;");
    ASSERT_TRUE(StartKiosk());
    QAction* item = nullptr;
    for (QAction* action : m_window->findChildren<QAction*>())
        if (action->text() == QString::fromUtf8("Larmlista-inställningar...")) item = action;
    ASSERT_TRUE(item);
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<services::AlarmSettingsDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll.stop();
        seen = true;
        // No mail layout chosen yet: the shipped list is the one offered, and the only one.
        EXPECT_EQ(dialog->PdfLayout()->currentText(), QStringLiteral("Lista aktuella.qxl"));
        EXPECT_EQ(dialog->PdfLayout()->count(), 1);
        EXPECT_EQ(dialog->Printers()->topLevelItemCount(), 2);
        QDir().mkpath(QStringLiteral(ORVANTA_ARTIFACT_DIR));
        dialog->grab().save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/alarm-settings-fresh-home.png"));
        dialog->reject();
    });
    poll.start(20);
    item->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(m_boxes, std::vector<std::string>{});
}

TEST_F(EvacuationListE2E, CardsOnTheCardQueue) {
    CUPS_OR_SKIP();
    setenv("CUPS_SERVER", std::getenv("ORVANTA_TEST_CUPS"), 1);
    cupstest::QueueLock lock;
    SetAlarmPrinters("Printer=TestCard;FixedLayout=Standard;");
    const int before = cupstest::CompletedJobCount("TestCard");
    ASSERT_TRUE(StartKiosk());
    ASSERT_TRUE(RunFromThePage());
    EXPECT_EQ(m_boxes, std::vector<std::string>{});
    EXPECT_TRUE(m_previews.empty());
    // A card per visitor inside today; the queue's file holds the last one.
    ASSERT_TRUE(cupstest::WaitForCompletedJobs("TestCard", before + 8, 60000));
    QTest::qWait(300);
    EXPECT_EQ(cupstest::CompletedJobCount("TestCard"), before + 8);
    const std::string text = webtest::PdfText(cupstest::QueueOutputFile("TestCard"));
    EXPECT_NE(text.find("Hedberg"), std::string::npos) << text;
}

namespace {

// The theme editor opened from the running program: its preview reaches the main window's page
// commands as the kiosk's pages do, and nothing else of the main window.
class ThemeEditorBridge : public MainWindowE2E {
protected:
    // A first-generation copy of the shipped theme (no ".opacity" filter), started in the kiosk.
    void StartOnOldTheme() {
        const std::string themes = m_home.file("System/Themes/");
        std::filesystem::copy(themes + "Standard", themes + "Gammal", std::filesystem::copy_options::recursive);
        std::string style = testsupport::ReadFileBytes(themes + "Gammal/style.css");
        const auto filter = style.find("filter: opacity(45%);");
        ASSERT_NE(filter, std::string::npos);
        style.erase(filter, std::string("filter: opacity(45%);").size());
        ASSERT_TRUE(testsupport::WriteFileBytes(themes + "Gammal/style.css", style));
        std::string settings = testsupport::ReadFileBytes(core::ProgramIniFileName());
        for (const char* key : {"Wizard=Standard", "Wizard list=Standard"}) {
            const auto at = settings.find(key);
            ASSERT_NE(at, std::string::npos);
            settings.replace(at + std::string(key).find('=') + 1, 8, "Gammal");
        }
        ASSERT_TRUE(testsupport::WriteFileBytes(core::ProgramIniFileName(), settings));
        ASSERT_TRUE(StartKiosk());
    }
};

}  // namespace

TEST_F(ThemeEditorBridge, ThePreviewReachesThePageCommandsOnlyFromTheSystemFolder) {
    StartOnOldTheme();
    EXPECT_EQ(Run(QStringLiteral("window.external.ExGetAny('WizVersion')")), "1");
    const std::string mainUrl = m_window->CurrentUrl();
    testsupport::TempDir outside;
    ASSERT_TRUE(testsupport::WriteFileBytes(outside.file("index.htm"), "<html><body>x</body></html>"));

    bool ran = false;
    auto checks = [&](themes::TdlgSettings* editor) {
        ASSERT_TRUE(WaitUntil([&] { return editor->ThemeVersion() == "1"; }, 20000));
        QWebEnginePage& preview = *editor->Preview();
        auto call = [&](const char* command) {
            return Eval(preview, Try(QStringLiteral("window.external.ExGetAny('%1')").arg(QLatin1String(command))))
                .toString();
        };
        EXPECT_EQ(call("Themes"), QStringLiteral("Gammal"));
        // Checking a theme in the active themes changes the list the pages read at once.
        QListWidget* active = editor->cklbThemes();
        ASSERT_EQ(active->count(), 2);
        active->item(1)->setCheckState(Qt::Checked);
        editor->WriteActiveThemes();
        EXPECT_EQ(call("Themes"), QStringLiteral("Gammal;Standard"));

        // While the editor shows the second-generation theme, the pages get its version.
        editor->ChooseItem(2);
        ASSERT_TRUE(WaitUntil([&] { return editor->ThemeVersion() == "2"; }, 20000));
        EXPECT_EQ(call("WizVersion"), QStringLiteral("2"));
        EXPECT_EQ(Run(QStringLiteral("window.external.ExGetAny('WizVersion')")), "2");

        // A page outside the System folder gets no answer.
        ASSERT_TRUE(webtest::Load(preview, outside.file("index.htm")));
        EXPECT_TRUE(call("Version").startsWith(QStringLiteral("Error:"))) << call("Version").toStdString();
        EXPECT_TRUE(call("Version").contains(QLatin1String(registration::BridgePage::kRefused)));

        EXPECT_EQ(m_window->CurrentUrl(), mainUrl);
        ran = true;
    };
    // The editor fills its lists and loads its first page before it runs modally: wait for that.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* editor = qobject_cast<themes::TdlgSettings*>(QApplication::activeModalWidget());
        if (!editor) return;
        poll.stop();
        checks(editor);
        editor->reject();  // also after a failed check
    });
    poll.start(20);
    EXPECT_FALSE(m_window->RunThemeEditor());
    EXPECT_TRUE(ran);
    EXPECT_FALSE(m_window->SettingsDialogOpen());
    EXPECT_EQ(Run(QStringLiteral("window.external.ExGetAny('WizVersion')")), "1");
    EXPECT_EQ(registration::State().app.wizardList, "Gammal\tStandard");  // "Avbryt" undoes nothing
    EXPECT_EQ(registration::State().app.wizard, "Gammal");
    EXPECT_EQ(m_window->CurrentUrl(), mainUrl);
}
