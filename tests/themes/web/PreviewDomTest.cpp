/*
 * Drives the preview helpers against a real browser page and checks both sides of them: what a
 * live style or zoom change does to the rendered page, and what the reading calls return from the
 * page's files. The tests share one loaded page, so a change made by one is still there for the
 * next. Scripts and callbacks answer asynchronously, so results are waited for in local event
 * loops with a time limit.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <memory>

#include "core/qt/QtText.h"
#include "tests/support/TestSupport.h"
#include "themes/PreviewDom.h"

using namespace themes;

namespace {

// One page for the suite, loaded once from the fixture: starting the browser is the slow part.
class PreviewDom : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_page = new QWebEnginePage();
        QEventLoop loop;
        bool loaded = false;
        QObject::connect(s_page, &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
            loaded = ok;
            loop.quit();
        });
        // After 30 seconds the wait ends with loaded still false, so SetUp fails each test instead
        // of the run hanging here.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        s_page->load(QUrl::fromLocalFile(QString::fromStdString(ORVANTA_FIXTURE("preview/index.htm"))));
        loop.exec();
        s_loaded = loaded;
    }
    static void TearDownTestSuite() {
        delete s_page;
        s_page = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_loaded) << "the fixture page did not load"; }

    // The result of a script in the page, waited for.
    static QString Eval(const QString& script) {
        QEventLoop loop;
        QString result;
        // The callback runs inside loop.exec() below. Without an answer in 5 seconds the result
        // stays empty.
        s_page->runJavaScript(script, [&](const QVariant& value) {
            result = value.toString();
            loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        return result;
    }

    static inline QWebEnginePage* s_page = nullptr;
    static inline bool s_loaded = false;
};

TEST_F(PreviewDom, RuleValueSetLiveShowsInTheComputedStyle) {
    EXPECT_TRUE(SetRuleStyleValueWait("BODY", "backgroundColor", "#00FF00", s_page));
    EXPECT_EQ(Eval(QStringLiteral("getComputedStyle(document.body).backgroundColor")),
              QStringLiteral("rgb(0, 255, 0)"));
    // The return value tells whether a rule matched, not whether a value was set: ".missing" gives
    // false, "body" with padding gives true although the page keeps its 0px.
    EXPECT_FALSE(SetRuleStyleValueWait(".missing", "color", "red", s_page));
    EXPECT_TRUE(SetRuleStyleValueWait("body", "padding", "9px", s_page));  // matched, not set
    EXPECT_EQ(Eval(QStringLiteral("getComputedStyle(document.body).paddingTop")), QStringLiteral("0px"));

    // The callback form answers in the caller's event loop.
    QEventLoop loop;
    int answers = 0;
    bool matched = false;
    SetRuleStyleValue(".Header1", "color", "#FF0000", s_page, [&](bool ok) {
        ++answers;
        matched = ok;
        loop.quit();
    });
    // No answer may come before the loop runs: a quit() sent before exec() is lost, and the wait
    // would then last the full 5 seconds.
    EXPECT_EQ(answers, 0);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(matched);
    EXPECT_EQ(Eval(QStringLiteral("getComputedStyle(document.querySelector('p')).color")),
              QStringLiteral("rgb(255, 0, 0)"));
}

TEST_F(PreviewDom, ElementSizesByIdIgnoringCaseAndBodyZoom) {
    EXPECT_EQ(GetElementHeightWait("IMLOGO", s_page), 33);
    EXPECT_EQ(GetElementWidthWait("imlogo", s_page), 40);
    EXPECT_EQ(GetElementHeightWait("imLanguage", s_page), 0);
    EXPECT_TRUE(SetBodyZoomWait(s_page, 0.17));
    EXPECT_EQ(Eval(QStringLiteral("getComputedStyle(document.body).zoom")), QStringLiteral("0.17"));
    // Back to 1.0 because the page is shared with the other tests.
    EXPECT_TRUE(SetBodyZoomWait(s_page, 1.0));
}

TEST_F(PreviewDom, ReadsComeFromThePageFiles) {
    EXPECT_EQ(GetStyleSheetHref(s_page), "style.css");
    EXPECT_EQ(GetRuleStyleValue(".header1", "color", s_page), "#445566");  // the later rule wins
    EXPECT_EQ(GetRuleStyleValue(".Header1", "filter", s_page),
              "progid:DXImageTransform.Microsoft.Gradient(GradientType=0, StartColorStr='#00FF0000', "
              "EndColorStr='#FFFF0000')");
    EXPECT_EQ(GetRuleStyleValue("body", "backgroundColor", s_page), "#FFFFFF");  // as stored, not as shown
    EXPECT_EQ(GetRuleStyleValue("body", "margin", s_page), "");                  // not a style the editor reads
    EXPECT_TRUE(BodyHasCall("logo", s_page));
    // Each argument is followed by a tab, the last one too.
    EXPECT_EQ(GetBodyCallArgs("Logo", s_page, false), "file=a.png\theight=33\t");
    EXPECT_TRUE(DocumentContainsText("V\xE4lkommen", s_page));
}

}  // namespace
