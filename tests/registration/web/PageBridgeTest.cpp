#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest/QTest>
#include <stdexcept>

#include "core/ProgramHome.h"
#include "registration/RegistrationState.h"
#include "registration/bridge/BridgePage.h"
#include "registration/bridge/NavigateUrl.h"
#include "registration/pages/PageRunState.h"
#include "tests/registration/web/WebTestSupport.h"
#include "tests/support/TestSupport.h"

using registration::BridgePage;

namespace {

using webtest::Eval;
using webtest::Load;
using webtest::Try;
using webtest::WaitUntil;

class PageBridge : public ::testing::Test {
protected:
    void SetUp() override {
        system = dir.file("System");
        QDir().mkpath(QString::fromStdString(system));
        QDir().mkpath(QString::fromStdString(dir.file("Other")));
        Page("index.htm", "<html><body>start</body></html>");
    }
    std::string Page(const std::string& name, const std::string& html, const std::string& folder = "System") {
        const std::string path = dir.file(folder + "/" + name);
        EXPECT_TRUE(testsupport::WriteFileBytes(path, html));
        return path;
    }
    // Answers "Version", echoes "Echo:..." with its bytes, throws for "Boom", sends 1 MB for SQL.
    bool Handle(BridgePage::CallKind kind, const std::string& text, std::string& result, std::string*) {
        calls.push_back(text);
        if (kind == BridgePage::CallKind::Sql) {
            result.assign(1 << 20, 'x');
        } else if (text == "Version") {
            result = "7.30";
        } else if (text.rfind("Echo:", 0) == 0) {
            result = text.substr(5);
        } else if (text == "Boom") {
            throw std::runtime_error("camera gone");
        } else if (onCall) {
            result = onCall(text);
        }
        return true;
    }
    BridgePage::CallHandler Handler() {
        return [this](BridgePage::CallKind k, const std::string& t, std::string& r, std::string* e) {
            if (depth > 0) nested = true;
            struct Leave {
                int& depth;
                ~Leave() { --depth; }
            } leave{++depth};
            return Handle(k, t, r, e);
        };
    }

    testsupport::TempDir dir;
    std::string system;
    std::vector<std::string> calls;
    std::function<std::string(const std::string&)> onCall;
    int depth = 0;
    bool nested = false;  // a call's handler ran inside another's
};

TEST_F(PageBridge, AnswersOwnPagesInEveryView) {
    BridgePage main(system, Handler());
    BridgePage preview(system, Handler());
    const std::string index = dir.file("System/index.htm");
    ASSERT_TRUE(Load(main, index));
    ASSERT_TRUE(Load(preview, index));
    EXPECT_EQ(Eval(main, Try(QStringLiteral("window.external.ExGetAny('Version')"))).toString(), "7.30");
    EXPECT_EQ(Eval(preview, Try(QStringLiteral("window.external.ExGetAny('Version')"))).toString(), "7.30");
    // Texts cross as Windows-1252 both ways.
    EXPECT_EQ(Eval(main, Try(QStringLiteral("external.ExGetAny('Echo:S\\u00f6kv\\u00e4g \\u20ac')"))).toString(),
              QStringLiteral("S\u00f6kv\u00e4g \u20ac"));
    EXPECT_EQ(calls.back(), "Echo:S\xf6kv\xe4g \x80");
    // A page calling in a tight loop keeps working.
    EXPECT_EQ(Eval(main, Try(QStringLiteral("(function () { var n = 0; for (var i = 0; i < 500; i++) "
                                            "n += external.ExGetAny('Version') === '7.30'; return n; })()")))
                  .toString(),
              "500");
}

// A call carrying letters outside Windows-1252 reaches the program with "?" in their place (the
// stored form stays 8-bit), and the log says so, naming the command and not the text.
TEST_F(PageBridge, LettersOutsideWindows1252AreReplacedAndLogged) {
    const std::string previous = core::ProgramFolder();
    core::SetProgramFolder(dir.path());
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("log.txt"), ""));
    BridgePage page(system, Handler());
    ASSERT_TRUE(Load(page, dir.file("System/index.htm")));
    Eval(page, Try(QStringLiteral("external.ExGetAny('Done:Namn=\\u0410\\u043d\\u043d\\u0430 \\u00c5sa ?;')")));
    EXPECT_EQ(calls.back(), "Done:Namn=???? \xC5sa ?;");
    Eval(page, Try(QStringLiteral("external.ExGetAny('Echo:\\u00c5sa \\u20ac ?')")));  // nothing lost, no line
    Eval(page, Try(QStringLiteral("external.ExGetSQL('select \\ud83d\\ude00')")));
    core::SetProgramFolder(previous);
    const std::string log = testsupport::ReadFileBytes(dir.file("log.txt"));
    EXPECT_NE(log.find("Page call Done: 4 character(s) outside Windows-1252 replaced by \"?\"\r\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Page call ExGetSQL: 1 character(s) outside Windows-1252 replaced by \"?\"\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Echo"), std::string::npos) << log;
    EXPECT_EQ(log.find("Namn"), std::string::npos) << log;
}

TEST_F(PageBridge, ThrowingCommandGivesScriptErrorAndNextCallWorks) {
    BridgePage page(system, Handler());
    ASSERT_TRUE(Load(page, dir.file("System/index.htm")));
    EXPECT_EQ(Eval(page, Try(QStringLiteral("external.ExGetAny('Boom')"))).toString(), "Error:camera gone");
    EXPECT_EQ(Eval(page, Try(QStringLiteral("external.ExGetAny('Version')"))).toString(), "7.30");
}

TEST_F(PageBridge, CallAtDocumentCreationAndLargeAnswer) {
    const std::string early = Page("early.htm",
                                   "<html><head><script>document.title = window.external.ExGetAny('Version');</script>"
                                   "</head><body></body></html>");
    BridgePage page(system, Handler());
    ASSERT_TRUE(Load(page, early));
    EXPECT_EQ(page.title(), "7.30");
    EXPECT_EQ(Eval(page, Try(QStringLiteral("external.ExGetSQL('select 1').length"))).toString(), "1048576");
}

TEST_F(PageBridge, RefusesPagesOutsideSystem) {
    const std::string outside = Page("x.htm", "<html><body>other</body></html>", "Other");
    ASSERT_TRUE(QFile::link(QString::fromStdString(outside), QString::fromStdString(dir.file("System/link.htm"))));
    BridgePage page(system, Handler());
    const QString call = Try(QStringLiteral("external.ExGetAny('Version')"));
    for (const std::string& path : {outside, dir.file("System/link.htm"), dir.file("System/../Other/x.htm")}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(Load(page, path));
        EXPECT_EQ(Eval(page, call).toString(), "Error:refused");
    }
    // Wait for the blank page to finish loading: its URL is set before its document exists.
    bool blankLoaded = false;
    auto c = QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool) { blankLoaded = true; });
    page.load(QUrl(QStringLiteral("about:blank")));
    WaitUntil([&] { return blankLoaded; });
    QObject::disconnect(c);
    EXPECT_EQ(Eval(page, call).toString(), "Error:refused");
    EXPECT_TRUE(calls.empty());
    // Another page's prompt() goes on to the browser's own handling (no dialog offscreen: null).
    ASSERT_TRUE(Load(page, dir.file("System/index.htm")));
    EXPECT_EQ(Eval(page, Try(QStringLiteral("window.external.ExGetAny('Version')"))).toString(), "7.30");
}

// Each call carries its document's mark, the same for every call of one document and another for
// the next load; the running state holds it only while the call is answered.
TEST_F(PageBridge, CallsCarryTheirDocumentsMark) {
    BridgePage page(system, Handler());
    std::vector<std::string> marks;
    onCall = [&](const std::string&) {
        marks.push_back(registration::State().run.callingDocument);
        return std::string();
    };
    ASSERT_TRUE(Load(page, dir.file("System/index.htm")));
    Eval(page, Try(QStringLiteral("external.ExGetAny('Mark')")));
    Eval(page, Try(QStringLiteral("external.ExGetAny('Mark')")));
    ASSERT_TRUE(Load(page, dir.file("System/index.htm")));
    Eval(page, Try(QStringLiteral("external.ExGetAny('Mark')")));
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_FALSE(marks[0].empty());
    EXPECT_EQ(marks[1], marks[0]);
    EXPECT_NE(marks[2], marks[0]);
    EXPECT_EQ(registration::State().run.callingDocument, "");
}

// The page's file is looked at once per load: a link in the System folder that is made to point
// outside it between two loads of the same address is refused at the second.
TEST_F(PageBridge, EveryLoadOfAnAddressIsCheckedAnew) {
    const std::string outside = Page("x.htm", "<html><body>other</body></html>", "Other");
    const QString link = QString::fromStdString(dir.file("System/link.htm"));
    ASSERT_TRUE(QFile::link(QString::fromStdString(dir.file("System/index.htm")), link));
    BridgePage page(system, Handler());
    const QString call = Try(QStringLiteral("external.ExGetAny('Version')"));
    ASSERT_TRUE(Load(page, dir.file("System/link.htm")));
    EXPECT_EQ(Eval(page, call).toString(), "7.30");
    EXPECT_EQ(Eval(page, call).toString(), "7.30");
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(QString::fromStdString(outside), link));
    ASSERT_TRUE(Load(page, dir.file("System/link.htm")));
    EXPECT_EQ(Eval(page, call).toString(), "Error:refused");
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(PageBridge, NavigationInsideCallRunsAfterAnswer) {
    const std::string next = Page("next.htm", "<html><body>next</body></html>");
    BridgePage page(system, Handler());
    ASSERT_TRUE(Load(page, dir.file("System/index.htm")));
    bool runningWhenNavigated = true;
    onCall = [&](const std::string&) {
        BridgePage::RunAfterCall([&] {
            runningWhenNavigated = BridgePage::CallRunning();
            page.load(QUrl::fromLocalFile(QString::fromStdString(next)));
        });
        return std::string("ok");
    };
    bool loaded = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    EXPECT_EQ(Eval(page, Try(QStringLiteral("external.ExGetAny('Go')"))).toString(), "ok");
    ASSERT_TRUE(WaitUntil([&] { return loaded; }));
    EXPECT_FALSE(runningWhenNavigated);
    EXPECT_EQ(page.url(), QUrl::fromLocalFile(QString::fromStdString(next)));
}

TEST_F(PageBridge, SecondViewDuringModalCallNeverNests) {
    // Pages of one profile may share a renderer, which the first call blocks; the second view
    // has a profile (and so a renderer) of its own, as a preview browser may.
    QWebEngineProfile otherProfile;
    BridgePage first(system, Handler());
    BridgePage second(system, Handler(), &otherProfile);
    ASSERT_TRUE(Load(first, dir.file("System/index.htm")));
    ASSERT_TRUE(Load(second, dir.file("System/index.htm")));
    QString secondAnswer;
    onCall = [&](const std::string& text) {
        if (text != "Modal") return std::string("other");
        // Stands for a modal dialog: a nested event loop inside the call, while the second view
        // calls too.
        second.runJavaScript(Try(QStringLiteral("external.ExGetAny('Second')")),
                             [&](const QVariant& v) { secondAnswer = v.toString(); });
        QEventLoop modal;
        QTimer::singleShot(1500, &modal, &QEventLoop::quit);
        modal.exec();
        return std::string("closed");
    };
    EXPECT_EQ(Eval(first, Try(QStringLiteral("external.ExGetAny('Modal')"))).toString(), "closed");
    ASSERT_TRUE(WaitUntil([&] { return !secondAnswer.isEmpty(); }));
    // Either it arrived during the call and was turned away, or Chromium held it until the call
    // had returned; it never ran inside the first.
    EXPECT_TRUE(secondAnswer == "Error:busy" || secondAnswer == "other") << secondAnswer.toStdString();
    EXPECT_FALSE(nested);
    EXPECT_EQ(Eval(second, Try(QStringLiteral("external.ExGetAny('Version')"))).toString(), "7.30");
}

class BrowserEvents : public PageBridge {};

TEST_F(BrowserEvents, ZoomFilterAndNavigationRequests) {
    const std::string wizard = Page("wizard.htm",
                                    "<html><head><script>function Wizard(a) {}</script></head><body><p>x</p>"
                                    "<script>Wizard('orientation=horizontal;MotFilter=Foretag:=:AB*|Nr:>:5;')</script>"
                                    "<a id='none' href='donothing:'>n</a><a id='next' href='index.htm?a=1+2'>i</a>"
                                    "</body></html>");
    BridgePage page(system, Handler());
    std::vector<std::string> urls;
    page.SetBrowserEvents(
        [&](const std::string& url) {
            urls.push_back(url);
            return !registration::HandleNavigateUrl(url).cancel;
        },
        125);
    registration::State().run.recipientFilter = "old";
    ASSERT_TRUE(Load(page, wizard));
    EXPECT_EQ(Eval(page, QStringLiteral("document.body.style.zoom")).toString(), "1.25");
    EXPECT_EQ(registration::State().run.recipientFilter, "Foretag:=:AB*\tNr:>:5");
    ASSERT_FALSE(urls.empty());
    EXPECT_EQ(urls.back(), wizard);

    // An unknown scheme reaches the page class only from a real click (a user gesture).
    QWebEngineView view;
    view.resize(400, 300);
    view.setPage(&page);
    view.show();
    const QVariant rect = Eval(page, QStringLiteral("(function () { var r = document.getElementById('none')"
                                                    ".getBoundingClientRect(); return [r.left + 3, r.top + 3]; })()"));
    ASSERT_TRUE(WaitUntil([&] { return view.focusProxy() != nullptr; }));
    const QVariantList xy = rect.toList();
    ASSERT_EQ(xy.size(), 2);
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {},
                      QPoint(int(xy[0].toDouble() * 1.25), int(xy[1].toDouble() * 1.25)));
    ASSERT_TRUE(WaitUntil([&] { return urls.back() == "donothing:"; })) << urls.back();
    EXPECT_EQ(page.url(), QUrl::fromLocalFile(QString::fromStdString(wizard)));

    bool loaded = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    Eval(page, QStringLiteral("document.getElementById('next').click()"));
    ASSERT_TRUE(WaitUntil([&] { return loaded; }));
    EXPECT_EQ(urls.back(), dir.file("System/index.htm") + "?a=1+2");
    // A page without a Wizard call empties the filter.
    EXPECT_EQ(registration::State().run.recipientFilter, "");
}

TEST_F(BrowserEvents, ZoomHundredLeavesPageAlone) {
    BridgePage page(system, Handler());
    page.SetBrowserEvents([](const std::string&) { return true; }, 100);
    ASSERT_TRUE(Load(page, dir.file("System/index.htm")));
    EXPECT_EQ(Eval(page, QStringLiteral("document.body.style.zoom")).toString(), "");
}

}  // namespace
