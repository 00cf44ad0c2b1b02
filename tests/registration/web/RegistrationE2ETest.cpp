// A visitor registers on the default theme in the real main window: the program home is made from
// dist/ with the demo database and the standard badge layout, the badge goes to the private CUPS
// server's card queue, and pdftotext reads the job the queue wrote. A database that refuses the
// visit row gives the page its message, no badge and no result page.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/Cp1252.h"
#include "core/ProgramHome.h"
#include "core/ui/GenEditString.h"
#include "core/ui/MessageBoxes.h"
#include "registration/visitors/RegConnection.h"
#include "registration/visitors/VisitRecords.h"
#include "registration/window/MainWindow.h"
#include "tests/printing/cups/CupsTestSupport.h"
#include "tests/registration/web/WebTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using webtest::PdfText;

template <typename Pred>
bool WaitFor(Pred done, int timeoutMs) {
    QEventLoop loop;
    QTimer poll;
    poll.start(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
    return done();
}

void Pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The job file's modification time in milliseconds (0 when there is none).
qint64 JobStamp(const std::string& file) {
    const QFileInfo info(QString::fromStdString(file));
    return info.exists() ? info.lastModified().toMSecsSinceEpoch() + info.size() : 0;
}

class RegistrationE2E : public ::testing::Test {
protected:
    void SetUp() override {
        CUPS_OR_SKIP();
        setenv("CUPS_SERVER", std::getenv("ORVANTA_TEST_CUPS"), 1);
        std::filesystem::copy(ORVANTA_SOURCE_DIR "/dist", m_home.path(), std::filesystem::copy_options::recursive);
        QProcess createDb;
        createDb.start(QStringLiteral("bash"),
                       {QStringLiteral(ORVANTA_SOURCE_DIR "/scripts/create-db"), QStringLiteral("--demo"),
                        QString::fromStdString(m_home.file("orvanta.sqlite"))});
        ASSERT_TRUE(createDb.waitForFinished(30000));
        ASSERT_EQ(createDb.exitCode(), 0) << createDb.readAllStandardError().toStdString();
        // The card queue prints the badges; the visitor also names the host.
        std::string ini = testsupport::ReadFileBytes(m_home.file("orvanta.ini"));
        const std::size_t settings = ini.find("[Settings]\r\n");
        ASSERT_NE(settings, std::string::npos);
        ini.insert(settings + 12, "Printer=TestCard\r\n");
        if (ini.find("ActiveFields=Foretag=1;Mottagare=1\r\n") == std::string::npos) {
            const std::size_t active = ini.find("ActiveFields=Foretag=1\r\n");
            ASSERT_NE(active, std::string::npos);
            ini.replace(active, 24, "ActiveFields=Foretag=1;Mottagare=1\r\n");
        }
        m_savedHome = core::ProgramFolder();
        core::SetProgramFolder(m_home.path());
        // The settings file is named after the program: here the test program's name.
        ASSERT_TRUE(testsupport::WriteFileBytes(core::ProgramIniFileName(), ini));
        m_previousResponder = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            m_boxes.push_back(box.text);
            return core::IDOK;
        });
        m_jobFile = cupstest::QueueOutputFile("TestCard");
        m_ready = true;
    }
    void TearDown() override {
        if (!m_ready) return;
        m_window.reset();
        registration::CloseRegConnection();
        core::SetMessageBoxResponder(m_previousResponder);
        core::SetProgramFolder(m_savedHome);
    }

    // Besokare refuses every new row.
    void RefuseInserts() {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-refuse"));
            db.setDatabaseName(QString::fromStdString(m_home.file("orvanta.sqlite")));
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(
                query.exec(QStringLiteral("create trigger refuse_visits before insert on Besokare "
                                          "begin select raise(abort, 'inserts refused'); end")))
                << query.lastError().text().toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("e2e-refuse"));
    }

    void Start() {
        m_window = std::make_unique<registration::TForm1>(QStringList{QStringLiteral("Logoff")});
        // The shipped settings have no password: the kiosk's question for one is declined.
        m_window->Dialogs().editNewPassword = [](std::string_view, std::string_view, const core::NewPasswordOptions&) {
            return core::NewPasswordAnswer{};
        };
        QObject::connect(Page(), &QWebEnginePage::loadStarted, [this] { m_loading = true; });
        QObject::connect(Page(), &QWebEnginePage::loadFinished, [this] { m_loading = false; });
        m_window->FormCreate();
        m_window->ShowInMode();
    }
    QWebEnginePage* Page() { return m_window->WebBrowser1()->page(); }
    bool Shows(const QString& fileName, int timeoutMs = 20000) {
        return WaitFor([&] { return Page()->url().fileName() == fileName && !m_loading; }, timeoutMs);
    }
    QVariant Eval(const QString& script) {
        bool done = false;
        QVariant value;
        Page()->runJavaScript(script, [&](const QVariant& v) {
            value = v;
            done = true;
        });
        WaitFor([&] { return done; }, 20000);
        return value;
    }
    // Waits for the wizard's field of Step, then types Text into it as the visitor's input events.
    void Type(int step, const QString& text) {
        const QString field = QStringLiteral("#fld%1").arg(step);
        ASSERT_TRUE(
            WaitFor([&] { return Eval(QStringLiteral("!!document.querySelector('%1')").arg(field)).toBool(); }, 10000))
            << "no field " << step;
        const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
        Eval(QStringLiteral("(function (t) { var el = document.querySelector('#wizForm input'); el.focus();"
                            " el.value = t; el.dispatchEvent(new Event('input', {bubbles: true})); })(%1)")
                 .arg(literal.mid(1).chopped(1)));
    }
    void Click(const QString& selector) { Eval(QStringLiteral("document.querySelector('%1').click()").arg(selector)); }
    QString Text(const QString& selector) {
        return Eval(QStringLiteral("(function () { var e = document.querySelector('%1');"
                                   " return e ? e.textContent : ''; })()")
                        .arg(selector))
            .toString();
    }

    // The visitor's registration: name, company, a host from the suggestions, confirm, done.
    void Register(const QString& name) {
        ASSERT_TRUE(Shows(QStringLiteral("index.htm"))) << Page()->url().toString().toStdString();
        Type(0, name);
        Click(QStringLiteral("#btNext"));
        Type(1, QStringLiteral("Acme AB"));
        Click(QStringLiteral("#btNext"));
        Type(2, QStringLiteral("Berg"));
        ASSERT_TRUE(WaitFor(
            [&] { return Eval(QStringLiteral("document.querySelectorAll('.suggestions li').length")).toInt() > 0; },
            10000));
        Click(QStringLiteral(".suggestions li"));
        Click(QStringLiteral("#btNext"));
        Click(QStringLiteral("#btNext"));
    }

    testsupport::TempDir m_home;
    std::string m_savedHome;
    core::MessageBoxResponder m_previousResponder;
    std::vector<std::string> m_boxes;
    std::unique_ptr<registration::TForm1> m_window;
    std::string m_jobFile;
    // The badges go to the shared card queue: other tests that count its jobs wait meanwhile.
    cupstest::QueueLock m_queueLock;
    bool m_loading = false;
    bool m_ready = false;
};

TEST_F(RegistrationE2E, VisitorRegistersAndTheBadgePrints) {
    Start();
    const qint64 before = JobStamp(m_jobFile);
    Register(QStringLiteral("Anna Maria Svensson"));
    ASSERT_TRUE(Shows(QStringLiteral("result.htm"))) << Page()->url().toString().toStdString();
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();

    const std::string row = registration::RunSqlToText(
        "select Fnamn, Enamn, id_mottag, Status, ID from Besokare where Enamn = 'Maria Svensson'");
    ASSERT_FALSE(row.empty());
    const QStringList values = QString::fromStdString(row).trimmed().split(QLatin1Char('\t'));
    ASSERT_EQ(values.size(), 5) << row;
    EXPECT_EQ(values[0], QStringLiteral("Anna"));
    EXPECT_EQ(values[1], QStringLiteral("Maria Svensson"));
    EXPECT_EQ(values[2], QStringLiteral("2"));  // Björn Berg of the demo hosts
    EXPECT_EQ(values[3], QStringLiteral("2"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}$")).match(values[4]).hasMatch()) << row;

    // The queue writes the job it was sent; its text holds the visitor's names.
    std::string text;
    EXPECT_TRUE(WaitFor(
        [&] {
            if (JobStamp(m_jobFile) == before) return false;
            text = PdfText(m_jobFile);
            return text.find("Maria Svensson") != std::string::npos;
        },
        30000))
        << text;
    EXPECT_NE(text.find("Anna"), std::string::npos) << text;
}

TEST_F(RegistrationE2E, RefusedVisitShowsTheMessageAndPrintsNothing) {
    RefuseInserts();
    ASSERT_TRUE(testsupport::WriteFileBytes(m_home.file("log.txt"), ""));
    Start();
    Register(QStringLiteral("Greta Lund"));
    // The "SaveFailed" text of the Swedish language file, shown on the page.
    const std::string language = testsupport::ReadFileBytes(m_home.file("System/Svenska.txt"));
    const std::size_t key = language.find("SaveFailed=");
    ASSERT_NE(key, std::string::npos);
    const std::string saveFailed = core::CpToUtf8(language.substr(key + 11, language.find("\r\n", key) - key - 11));
    ASSERT_TRUE(WaitFor([&] { return Text(QStringLiteral("#wizMessageText")).toStdString() == saveFailed; }, 10000))
        << Text(QStringLiteral("#wizMessageText")).toStdString();
    Pause(1500);
    EXPECT_EQ(Page()->url().fileName(), QStringLiteral("index.htm"));
    // No badge was asked for, and the queue holds no job of this visitor (other tests may print
    // on the same queue meanwhile).
    const std::string log = testsupport::ReadFileBytes(m_home.file("log.txt"));
    EXPECT_NE(log.find("Save post: not stored: "), std::string::npos);
    EXPECT_EQ(log.find("Print post"), std::string::npos);
    if (testsupport::PathExists(m_jobFile)) EXPECT_EQ(PdfText(m_jobFile).find("Greta"), std::string::npos);
    EXPECT_EQ(registration::RunSqlToText("select count(*) from Besokare where Enamn = 'Lund'"), "0\r\n");
}

}  // namespace
