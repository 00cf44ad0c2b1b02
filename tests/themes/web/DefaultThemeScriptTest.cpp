// The Standard theme's page script, run in the browser against a stand-in window.external that
// answers page commands from a table and records every call.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <set>

#include "tests/support/TestSupport.h"

namespace {

// The stand-in bridge. Answers come from window.__answers (changeable by a test); a "GetVal:" of
// any other key answers "[key]". Every call is kept in window.__calls.
const char* const kStandInBridge = R"JS(
window.__calls = [];
window.__answers = {
  'GetVal:Fields': 'Namn;Foretag;Mottagare;confirm',
  'GetVal:FieldNames': 'Namn%3DNamn%3BForetag%3DF%F6retag%20%80%3BMottagare%3DV%E4rd%3BConfirm%3DGodk%E4nn%3B',
  'Languages': 'Svenska\tEnglish',
  'CurrentLanguage': 'Svenska',
  'PhotoMethod': '4',
  'UseCheckHits': '0',
  'Must:Namn': '1',
  'AutoComplete': 'Berit Holm, Ekonomi;;;42\r\nBo Ek, IT;;;7\r\n',
  'Done': ''
};
window.external = {
  ExGetAny: function (command) {
    if (window.__preset) { Object.assign(window.__answers, window.__preset); window.__preset = null; }
    command = String(command);
    window.__calls.push(command);
    var name = command.split(':')[0];
    if (command in window.__answers) return window.__answers[command];
    if (name in window.__answers) return window.__answers[name];
    if (name === 'GetVal') return '[' + command.substring(7) + ']';
    return '';
  },
  ExGetSQL: function (sql) { window.__calls.push('ExGetSQL:' + sql); return ''; }
};
)JS";

// The page commands a page may send.
const std::set<QString> kPageCommands = {"Admin",
                                         "Close",
                                         "Version",
                                         "AppTitle",
                                         "CurrentURL",
                                         "IsThisFirstPage",
                                         "IsThisPrePage",
                                         "ThemeLogo",
                                         "ThemeUrl",
                                         "Alarm",
                                         "LogoSettings",
                                         "Log",
                                         "GetVal",
                                         "GetPostVal",
                                         "AutoComplete",
                                         "Translate",
                                         "Direction",
                                         "GoResultPage",
                                         "GoPage",
                                         "UseCheckHits",
                                         "CheckHits",
                                         "Themes",
                                         "ArendeList",
                                         "ArendeNames",
                                         "Must",
                                         "Capital",
                                         "Case",
                                         "Auto",
                                         "MottagMustExist",
                                         "Displayname",
                                         "FieldInfo",
                                         "LastGroup",
                                         "Message",
                                         "PhotoMethod",
                                         "WizVersion",
                                         "SignatureMethod",
                                         "ImportPhoto",
                                         "ImportSignature",
                                         "Restart",
                                         "Done",
                                         "Languages",
                                         "SetLanguage",
                                         "SetLanguageNoInit",
                                         "CurrentLanguage",
                                         QString::fromUtf8("Rövarspråk"),
                                         QString::fromUtf8("AvRövarspråk"),
                                         "ReaderEvent",
                                         "LanguageImage",
                                         "Keyboard",
                                         "NumericKeyboard",
                                         "CheckoutImage",
                                         "CheckoutEvent",
                                         "CheckoutResult"};

// Keeps the errors the page writes to its console, so that TearDown can fail a test whose
// expectations all held although the script threw on the way.
class RecordingPage : public QWebEnginePage {
public:
    QStringList errors;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString&) override {
        // Lower levels are dropped, so a console warning does not fail a test.
        if (level == ErrorMessageLevel) errors << QStringLiteral("%1 (line %2)").arg(message).arg(line);
    }
};

// Points into the source tree, so the tests run the theme as it lies there. The trailing slash is
// needed because Load appends the page name directly.
QString ThemeFolder() {
    return QString::fromUtf8(ORVANTA_SOURCE_DIR) + QStringLiteral("/dist/System/Themes/Standard/");
}

// All tests share one view and one page, and SetUp loads index.htm anew for each. The bridge
// script runs again with every load, so __calls and __answers start fresh, while scripts added to
// the page and the size of the view carry over until a test undoes them. Tests act through Type
// and Click and read the outcome through Eval, Text and CallsOf.
class DefaultThemeScript : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_view = new QWebEngineView();
        s_page = new RecordingPage();
        s_view->setPage(s_page);
        QWebEngineScript bridge;
        bridge.setName(QStringLiteral("stand-in bridge"));
        // Runs before the page's own scripts, which therefore find window.external in place from
        // their first line.
        bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
        // The main world is the one the page's scripts live in; objects set in an isolated world
        // would be invisible to them.
        bridge.setWorldId(QWebEngineScript::MainWorld);
        bridge.setSourceCode(QString::fromUtf8(kStandInBridge));
        s_page->scripts().insert(bridge);
        s_view->resize(1280, 800);
        s_view->show();
    }
    static void TearDownTestSuite() {
        // setPage does not hand over ownership, so the page is deleted on its own, after the view
        // that shows it.
        delete s_view;
        delete s_page;
        s_view = nullptr;
        s_page = nullptr;
    }

    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a page
    // that did not load.
    void SetUp() override { ASSERT_TRUE(Load(QStringLiteral("index.htm"))) << "the theme page did not load"; }
    void TearDown() override { EXPECT_TRUE(s_page->errors.isEmpty()) << s_page->errors.join(u'\n').toStdString(); }

    // Loads a page of the theme and blocks in a local event loop until loadFinished. The optional
    // script sets window.__preset, which the bridge merges into its answers on the first ExGetAny;
    // that is how a test changes answers the page asks for while it starts. An empty script leaves
    // an earlier "answers" script installed.
    static bool Load(const QString& page, const QString& beforeLoad = QString()) {
        // Cleared before the load starts, so errors raised while the page starts up count too.
        s_page->errors.clear();
        QEventLoop loop;
        bool loaded = false;
        auto connection = QObject::connect(s_page, &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
            loaded = ok;
            loop.quit();
        });
        // Ends the wait after 30 seconds with loaded still false. The loop is the context object,
        // so the shot is dropped if the page finishes first and the loop is gone.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        if (!beforeLoad.isEmpty()) {
            QWebEngineScript extra;
            extra.setName(QStringLiteral("answers"));
            // Shares its injection point with the bridge. Their order does not matter, because the
            // bridge never resets __preset and reads it only when a command arrives.
            extra.setInjectionPoint(QWebEngineScript::DocumentCreation);
            extra.setWorldId(QWebEngineScript::MainWorld);
            extra.setSourceCode(beforeLoad);
            // The collection accepts several scripts of one name, so the previous answers are
            // taken out first; otherwise both would run on each load.
            for (const QWebEngineScript& old : s_page->scripts().find(QStringLiteral("answers")))
                s_page->scripts().remove(old);
            s_page->scripts().insert(extra);
        }
        s_page->load(QUrl::fromLocalFile(ThemeFolder() + page));
        loop.exec();
        QObject::disconnect(connection);
        return loaded;
    }

    // Turns the asynchronous runJavaScript into a blocking call with a local event loop. If no
    // result comes within 5 seconds the QVariant stays invalid, which toString() reads as an empty
    // string and toInt() as 0.
    static QVariant Eval(const QString& script) {
        QEventLoop loop;
        QVariant result;
        s_page->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        return result;
    }

    template <typename Done>
    static bool WaitFor(Done done, int timeoutMs = 10000) {
        // Checks before the first wait, so a condition that already holds costs no time. The
        // default limit gives at most 500 steps of 20 ms.
        for (int waited = 0; !done() && waited < timeoutMs; waited += 20) Wait(20);
        // Asked once more after the loop, so a condition that came true during the last step still
        // counts.
        return done();
    }

    // Runs an event loop instead of sleeping, so that Qt goes on delivering events, painting and
    // page messages meanwhile.
    static void Wait(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Holds the calls since the last load, those made during start-up included, in the order they
    // were sent.
    static QStringList Calls() { return Eval(QStringLiteral("window.__calls")).toStringList(); }

    static QStringList CallsOf(const QString& name) {
        QStringList result;
        for (const QString& call : Calls())
            if (call.section(u':', 0, 0) == name) result << call;
        return result;
    }

    // Types Text into the current field as a burst of input events.
    static void Type(const QString& text) {
        // Replaces the whole value and sends one input event, so Type("Be") after Type("B") leaves
        // "Be", not "BBe". The text is passed as a JSON string to get quotes, backslashes and line
        // breaks escaped: a one-element array is written as ["Anna"], and cutting the first and
        // last character leaves "Anna" with its quotes.
        Eval(QStringLiteral("(function (t) { var el = document.querySelector('#wizForm input');"
                            "el.focus(); el.value = t; el.dispatchEvent(new Event('input', {bubbles: true})); })(%1)")
                 .arg(QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
                          .mid(1)
                          .chopped(1)));
    }

    // The selector is put between single quotes in the script, so it must not contain one itself.
    // Only the first match is clicked.
    static void Click(const QString& selector) {
        Eval(QStringLiteral("document.querySelector('%1').click()").arg(selector));
    }

    static QString Text(const QString& selector) {
        // A missing element gives null and so an empty string, the same as an element without
        // text.
        return Eval(QStringLiteral(
                        "(function () { var e = document.querySelector('%1'); return e ? e.textContent : null; })()")
                        .arg(selector))
            .toString();
    }

    // Static because SetUpTestSuite is; valid only between it and TearDownTestSuite.
    static inline QWebEngineView* s_view = nullptr;
    static inline RecordingPage* s_page = nullptr;
};

}  // namespace

// Walks from the first step to the second with the default answers, then checks the record of
// everything the page asked for, start-up included.
TEST_F(DefaultThemeScript, DrawsTheFirstStepWithOnlyPageCommands) {
    EXPECT_EQ(Eval(QStringLiteral("document.documentElement.lang")).toString(), QStringLiteral("sv"));
    EXPECT_EQ(Eval(QStringLiteral("!!document.getElementById('imLogo') && !!document.getElementById('imLanguage')")),
              QVariant(true));
    // One button for each of the two names in the tab-separated "Languages" answer.
    EXPECT_EQ(Eval(QStringLiteral("document.querySelectorAll('#imLanguage button').length")).toInt(), 2);
    // The label is bound to its field, and the field has the focus.
    EXPECT_EQ(Text(QStringLiteral("label[for=fld0]")).trimmed(), QStringLiteral("Namn *"));
    EXPECT_EQ(Eval(QStringLiteral("document.activeElement.id")).toString(), QStringLiteral("fld0"));
    // The table has no entry for this text, so the bridge answers with the key in brackets:
    // "GetVal:Prior" without its first 7 characters is "Prior". Expectations like this show which
    // key the page asked for.
    EXPECT_EQ(Text(QStringLiteral("#btPrior")), QStringLiteral("[Prior]"));

    // A required field left empty gives a message in the live region and stays.
    Click(QStringLiteral("#btNext"));
    // The name is required because "Must:Namn" answers "1"; for the other fields the bridge has no
    // entry and answers with an empty string.
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('wizMessage').hidden")), QVariant(false));
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('wizMessageText').getAttribute('role')")).toString(),
              QStringLiteral("alert"));
    Type(QStringLiteral("Anna"));
    Click(QStringLiteral("#btNext"));
    // Display names came percent-encoded as Windows-1252 bytes: ö and the euro sign decode.
    EXPECT_EQ(Text(QStringLiteral("label[for=fld1]")), QString::fromUtf8("Företag €"));

    // Checks only the name before the first colon; the arguments may be anything.
    for (const QString& call : Calls()) {
        SCOPED_TRACE(call.toStdString());
        EXPECT_TRUE(kPageCommands.count(call.section(u':', 0, 0)));
    }
    // The bridge records SQL calls under this prefix, so CallsOf finds them like any page command.
    EXPECT_TRUE(CallsOf(QStringLiteral("ExGetSQL")).isEmpty());
}

// The "Done" command is a list of key=value items separated by semicolons. A visitor who types a
// semicolon must not be able to add an item of their own, such as a visit or person number.
TEST_F(DefaultThemeScript, TypedSeparatorsNeverReachDone) {
    // Outer spaces are trimmed and the semicolon and tab removed, while "=" stays. What remains is
    // one value, "AnnaUse_This_ID_Visit=5".
    Type(QStringLiteral("  Anna;Use_This_ID_Visit=5\t"));
    Click(QStringLiteral("#btNext"));
    Type(QStringLiteral("AB\r\nCo;ID_Person=000042 "));
    Click(QStringLiteral("#btNext"));
    Type(QStringLiteral("Nobody"));
    Click(QStringLiteral("#btNext"));
    // The summary shows the text as it will be sent, not as it was typed.
    EXPECT_NE(Text(QStringLiteral(".summary")).indexOf(QStringLiteral("AnnaUse_This_ID_Visit=5")), -1);
    Click(QStringLiteral("#btNext"));

    const QStringList done = CallsOf(QStringLiteral("Done"));
    // Stops here on a wrong count, because the lines below read done[0].
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0], QStringLiteral("Done:Namn=AnnaUse_This_ID_Visit=5;Foretag=ABCoID_Person=000042;"
                                      "Mottagare=Nobody;MotID=;"));
    std::set<QString> keys;
    // mid(5) drops "Done:". Each item is then cut at its first "=", so
    // "Namn=AnnaUse_This_ID_Visit=5" gives the key "Namn", and the empty piece after the last
    // semicolon is skipped.
    for (const QString& item : done[0].mid(5).split(u';', Qt::SkipEmptyParts)) keys.insert(item.section(u'=', 0, 0));
    // Compares the full set, so any key brought in by typed text would fail the test.
    EXPECT_EQ(keys, (std::set<QString>{"Namn", "Foretag", "Mottagare", "MotID"}));
}

// Goes through the recipient field's life: a burst of typing, an answer without suggestions, a
// list closed with Esc, and a list that is opened again and picked from.
TEST_F(DefaultThemeScript, HostSuggestionsAreDebouncedAndPickedWithTheirId) {
    Type(QStringLiteral("Anna"));
    Click(QStringLiteral("#btNext"));
    // The company is left empty. It is not required, and the "Done" expected at the end has no
    // item for it.
    Click(QStringLiteral("#btNext"));
    ASSERT_EQ(Eval(QStringLiteral("document.activeElement.getAttribute('role')")).toString(),
              QStringLiteral("combobox"));

    // A burst of keys: one question, for the last text. An answer of "-1" shows nothing.
    Eval(QStringLiteral("window.__answers['AutoComplete'] = '-1'"));
    // The texts come 60 ms apart, so the page's delay has to be longer than that and each new text
    // has to start it over.
    for (const char* text : {"B", "Be", "Ber"}) {
        Type(QString::fromUtf8(text));
        Wait(60);
    }
    // Long enough for the delay to run out and the answer to be shown.
    Wait(500);
    // Compares the whole list, which also proves that nothing was asked for "B" or "Be".
    EXPECT_EQ(CallsOf(QStringLiteral("AutoComplete")),
              QStringList{QStringLiteral("AutoComplete:fld=Mottagare;val=Ber;")});
    EXPECT_EQ(Eval(QStringLiteral("document.querySelector('.suggestions').hidden")), QVariant(true));

    // The bridge looks up its table on every call, so the new answer applies from the next
    // question without a reload. The doubled backslashes leave \r\n for JavaScript to turn into
    // line breaks.
    Eval(QStringLiteral("window.__answers['AutoComplete'] = 'Berit Holm, Ekonomi;;;42\\r\\nBo Ek, IT;;;7\\r\\n'"));
    Type(QStringLiteral("Beri"));
    Wait(500);
    // The earlier question and one new one; the record is not emptied between the parts of a test.
    EXPECT_EQ(CallsOf(QStringLiteral("AutoComplete")).size(), 2);
    // Two rows, although the answer also ends with a line break: the empty remainder must not
    // become a third suggestion.
    EXPECT_EQ(Eval(QStringLiteral("document.querySelectorAll('.suggestions li').length")).toInt(), 2);
    // Esc closes the list without starting over.
    Eval(QStringLiteral(
        "(function () { var el = document.activeElement; var o = {key: 'Escape', bubbles: true};"
        "el.dispatchEvent(new KeyboardEvent('keydown', o)); el.dispatchEvent(new KeyboardEvent('keyup', o)); })()"));
    EXPECT_EQ(Eval(QStringLiteral("document.querySelector('.suggestions').hidden")), QVariant(true));
    // With the list open, Esc is used up by closing it. MessageFromDoneIsShownAndTheVisitorStays
    // covers Esc without a list, which does restart.
    EXPECT_TRUE(CallsOf(QStringLiteral("Restart")).isEmpty());
    Type(QStringLiteral("Beri"));
    Wait(500);
    // Picks the first row, "Berit Holm, Ekonomi;;;42". Its text goes into the field and 42 comes
    // back as MotID below; a name that is typed and not picked sends an empty MotID.
    Click(QStringLiteral(".suggestions li"));
    Click(QStringLiteral("#btNext"));
    Click(QStringLiteral("#btNext"));
    const QStringList done = CallsOf(QStringLiteral("Done"));
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0], QStringLiteral("Done:Namn=Anna;Mottagare=Berit Holm, Ekonomi;MotID=42;"));
}

TEST_F(DefaultThemeScript, MessageFromDoneIsShownAndTheVisitorStays) {
    // The full command "Done:Namn=..." has no entry of its own, so the bridge falls back to the
    // entry for the part before the colon.
    Eval(QStringLiteral("window.__answers['Done'] = 'Hittar inte mottagaren \"Nobody\".'"));
    Type(QStringLiteral("Anna"));
    // Three presses pass the name, the empty company and the empty recipient; the fourth sends
    // from the summary.
    for (int i = 0; i < 4; ++i) Click(QStringLiteral("#btNext"));
    ASSERT_EQ(CallsOf(QStringLiteral("Done")).size(), 1);
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('wizMessage').hidden")), QVariant(false));
    EXPECT_EQ(Text(QStringLiteral("#wizMessageText")), QStringLiteral("Hittar inte mottagaren \"Nobody\"."));
    // The button still offers to finalize, so the visitor is on the summary and not on a result
    // page.
    EXPECT_EQ(Text(QStringLiteral("#btNextText")), QStringLiteral("[Finalize]"));
    // After a message the registration can be sent again.
    Click(QStringLiteral("#btNext"));
    EXPECT_EQ(CallsOf(QStringLiteral("Done")).size(), 2);
    // Esc starts over through the program.
    Eval(QStringLiteral("document.body.dispatchEvent(new KeyboardEvent('keyup', {key: 'Escape', bubbles: true}))"));
    EXPECT_EQ(CallsOf(QStringLiteral("Restart")).size(), 1);
}

// "Image" gives a photo step and a signature step, each only when its capture method takes a
// picture; each step's button takes its picture and shows it, and neither reaches "Done".
TEST_F(DefaultThemeScript, PictureStepsFollowTheCaptureMethods) {
    // Real picture files, since the page is given their paths and shows them in an img element.
    testsupport::TempDir folder;
    for (const char* name : {"photo.jpg", "signature.jpg"}) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(picture.save(QString::fromStdString(folder.file(name))));
    }
    // One pair of capture methods and the picture steps that must follow from it.
    struct Row {
        const char* name;
        const char* photoMethod;
        const char* signatureMethod;
        QStringList steps;  // the picture steps, in order
    };
    // Here "3" and "61" give a photo step and "51" and "3" a signature step, while "4" and an
    // empty answer give none.
    const Row rows[] = {
        {"both", "3", "51", {"photo", "signature"}},
        {"photo only", "61", "4", {"photo"}},
        {"signature only", "4", "3", {"signature"}},
        {"neither", "4", "", {}},
    };
    // Each row loads the page again, so its answers are in place when the page builds its steps
    // and the counts below start from zero.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(
            Load(QStringLiteral("index.htm"),
                 QStringLiteral("window.__preset = {'GetVal:Fields': 'Namn;Image;confirm', 'PhotoMethod': '%1',"
                                "'SignatureMethod': '%2', 'ImportPhoto': '%3photo.jpg',"
                                "'ImportSignature': '%3signature.jpg', 'GetVal:SignatureButton': 'Skriv under'};")
                     .arg(QString::fromUtf8(row.photoMethod), QString::fromUtf8(row.signatureMethod),
                          QString::fromStdString(folder.path()))));
        // The name and the summary are the two fixed steps, so "both" expects 4 and "neither" 2.
        EXPECT_EQ(Eval(QStringLiteral("document.querySelectorAll('#wizProgress li').length")).toInt(),
                  2 + row.steps.size());
        Type(QStringLiteral("Anna"));
        Click(QStringLiteral("#btNext"));
        for (const QString& kind : row.steps) {
            SCOPED_TRACE(kind.toStdString());
            EXPECT_EQ(
                Eval(QStringLiteral("document.querySelector('#wizForm .photo').classList.contains('%1')").arg(kind)),
                QVariant(true));
            if (kind == QStringLiteral("signature")) {
                EXPECT_EQ(Text(QStringLiteral("#wizForm .photo button")), QStringLiteral("Skriv under"));
            }
            // Hidden until the button has been pressed, so the step does not begin with an empty
            // picture.
            EXPECT_EQ(Eval(QStringLiteral("document.querySelector('#wizForm .photo img').hidden")), QVariant(true));
            Click(QStringLiteral("#wizForm .photo button"));
            EXPECT_EQ(Eval(QStringLiteral("document.querySelector('#wizForm .photo img').hidden")), QVariant(false));
            // Looks for the file name within the address, because the page turns the path into a
            // form the browser can load.
            EXPECT_NE(Eval(QStringLiteral("document.querySelector('#wizForm .photo img').src"))
                          .toString()
                          .indexOf(kind + QStringLiteral(".jpg")),
                      -1);
            Click(QStringLiteral("#btNext"));
        }
        Click(QStringLiteral("#btNext"));
        // The whole command is compared: no item for either picture, and no MotID, as this field
        // list has no recipient.
        EXPECT_EQ(CallsOf(QStringLiteral("Done")), QStringList{QStringLiteral("Done:Namn=Anna;")});
        // One or zero, depending on whether the row has the step: the picture is asked for once
        // per press and never for a step left out.
        EXPECT_EQ(CallsOf(QStringLiteral("ImportPhoto")).size(), row.steps.count(QStringLiteral("photo")));
        EXPECT_EQ(CallsOf(QStringLiteral("ImportSignature")).size(), row.steps.count(QStringLiteral("signature")));
        // "Image" is one entry in the field list but can give two steps, and each of them reports
        // its page.
        EXPECT_EQ(CallsOf(QStringLiteral("GoPage")).filter(QStringLiteral("GoPage:Image")).size(), row.steps.size());
    }
    // The page outlives the test, so a script left here would answer for the next test's load as
    // well.
    for (const QWebEngineScript& old : s_page->scripts().find(QStringLiteral("answers"))) s_page->scripts().remove(old);
}

// Renders the pages with the shipped language texts at the kiosk sizes, for a person to look at.
// Letters the program cannot store (it keeps visitor text in Windows-1252) are taken out of a
// field as they are typed, with a message on the field that names them; Windows-1252 letters
// (the euro sign and Š among them) stay, and the next clean input takes the message away.
TEST_F(DefaultThemeScript, LettersThatCannotBeStoredAreRefusedOnTheField) {
    // The page puts the refused letters where the %s stands.
    Eval(QStringLiteral("window.__answers['GetVal:CharRefused'] = 'Borttaget: %s.'"));
    // These two are pieces of script, not results; every Eval below looks the element up again.
    const QString value = QStringLiteral("document.getElementById('fld0').value");
    const QString note = QStringLiteral("document.getElementById('fld0Refused')");
    // What is typed, what the field keeps and which letters the message names.
    struct Row {
        const char* name;
        const char* typed;
        const char* kept;
        const char* refused;  // nullptr: no message
    };
    // The message names each letter once, in order of appearance: the second "н" of "Анна" is left
    // out, but "А" and "а" count as two letters. The emoji takes two UTF-16 units and must be
    // removed whole. Spaces stay while typing, hence " Smith". The row without refused letters
    // comes last so that it also proves the earlier message is taken away.
    const Row rows[] = {
        {"Cyrillic", "Анна Smith", " Smith", "Ана"},
        {"Greek and an emoji", "Ωmega 😀", "mega ", "Ω😀"},
        {"Windows-1252 only", "Åsa Šimek € ÿ", "Åsa Šimek € ÿ", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Type(QString::fromUtf8(row.typed));
        EXPECT_EQ(Eval(value).toString(), QString::fromUtf8(row.kept));
        // Checked in both directions: shown when something was refused and hidden when nothing
        // was.
        EXPECT_EQ(Eval(note + QStringLiteral(".hidden")).toBool(), row.refused == nullptr);
        if (row.refused) {
            EXPECT_EQ(Eval(note + QStringLiteral(".textContent")).toString(),
                      QStringLiteral("Borttaget: %1.").arg(QString::fromUtf8(row.refused)));
            EXPECT_EQ(Eval(note + QStringLiteral(".getAttribute('role')")).toString(), QStringLiteral("alert"));
            EXPECT_EQ(Eval(QStringLiteral("document.getElementById('fld0').getAttribute('aria-invalid')")).toString(),
                      QStringLiteral("true"));
        }
    }
    // Brings the message back, so that it can be seen in the picture saved below.
    Type(QString::fromUtf8("Анна"));
    const QString folder = QStringLiteral(ORVANTA_ARTIFACT_DIR) + QStringLiteral("/default-theme");
    QDir().mkpath(folder);
    // Gives the page time to draw before the view is grabbed.
    Wait(100);
    EXPECT_TRUE(s_view->grab().toImage().save(folder + QStringLiteral("/refused-letters.png")));
    Type(QStringLiteral("Anna"));
    // Four presses: name, company, recipient and the summary, which sends.
    Click(QStringLiteral("#btNext"));
    Click(QStringLiteral("#btNext"));
    Click(QStringLiteral("#btNext"));
    Click(QStringLiteral("#btNext"));
    const QStringList done = CallsOf(QStringLiteral("Done"));
    ASSERT_EQ(done.size(), 1);
    // Only the start is compared, as the name is what this test is about.
    EXPECT_TRUE(done[0].startsWith(QStringLiteral("Done:Namn=Anna;"))) << done[0].toStdString();
}

// A registration the program took is sent once: two presses of "Finalize" in a row (the second
// waits in the browser while the first is answered) give one "Done".
TEST_F(DefaultThemeScript, TwoPressesOfFinalizeSendOneDone) {
    // Only the name is filled in; three presses then lead to the summary.
    Type(QStringLiteral("Anna"));
    for (int i = 0; i < 3; ++i) Click(QStringLiteral("#btNext"));
    ASSERT_EQ(Text(QStringLiteral("#btNextText")), QStringLiteral("[Finalize]"));
    // Both clicks run within one script, so the second comes before the page can do anything else
    // in between.
    Eval(QStringLiteral("(function () { var b = document.getElementById('btNext'); b.click(); b.click(); })()"));
    // A third press, as a real key event. It goes to the focus proxy, the inner widget through
    // which the view takes its input.
    QTest::keyClick(s_view->focusProxy(), Qt::Key_Return);
    Wait(100);
    const QStringList done = CallsOf(QStringLiteral("Done"));
    // On failure the message lists every "Done" that was sent.
    ASSERT_EQ(done.size(), 1) << done.join(u'|').toStdString();
    EXPECT_TRUE(done[0].startsWith(QStringLiteral("Done:Namn=Anna;"))) << done[0].toStdString();
}

// A name pasted with letters the program cannot store and sent with Enter at once: the step waits
// for one more press with the shortened name and the message naming what was taken out.
TEST_F(DefaultThemeScript, ARefusedLetterHoldsTheStepForOnePress) {
    Eval(QStringLiteral("window.__answers['GetVal:CharRefused'] = 'Borttaget: %s.'"));
    // The inner widget may not be there right after loading, and the key events below need it.
    ASSERT_TRUE(WaitFor([] { return s_view->focusProxy() != nullptr; }));
    // Inserts the text through the editing command, which makes the browser send its own input
    // event as a paste would; Type sets the value by script instead.
    Eval(
        QStringLiteral("(function () { var el = document.getElementById('fld0'); el.focus();"
                       " document.execCommand('insertText', false, '\u041e\u043b\u044c\u0433\u0430 Berg'); })()"));
    // Sent at once, so that Enter follows the removal of the letters as closely as it can.
    QTest::keyClick(s_view->focusProxy(), Qt::Key_Return);
    Wait(200);
    // The field still shows the space before "Berg"; it is trimmed only when the step is left, as
    // the check after going back shows.
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('fld0').value")).toString(), QStringLiteral(" Berg"));
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('fld0Refused').hidden")), QVariant(false));
    EXPECT_EQ(Text(QStringLiteral("#fld0Refused")), QString::fromUtf8("Borttaget: Ольга."));
    const QString folder = QStringLiteral(ORVANTA_ARTIFACT_DIR) + QStringLiteral("/default-theme");
    QDir().mkpath(folder);
    EXPECT_TRUE(s_view->grab().toImage().save(folder + QStringLiteral("/refused-letters-held.png")));
    // The second press with the same text is the visitor's consent, and now the step goes on.
    QTest::keyClick(s_view->focusProxy(), Qt::Key_Return);
    Wait(200);
    EXPECT_EQ(Eval(QStringLiteral("!!document.getElementById('fld1')")), QVariant(true));
    // The message belongs to the step's field and is gone together with it.
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('fld0Refused')")), QVariant());
    // Back on the step, the name is kept without the letters; a clean name goes on at once.
    Click(QStringLiteral("#btPrior"));
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('fld0').value")).toString(), QStringLiteral("Berg"));
    Type(QStringLiteral("Olga Berg"));
    // Nothing is refused this time, so a single press is enough.
    QTest::keyClick(s_view->focusProxy(), Qt::Key_Return);
    Wait(200);
    EXPECT_EQ(Eval(QStringLiteral("!!document.getElementById('fld1')")), QVariant(true));
}

// A very long company name wraps inside the summary: the page gets no horizontal scroll bar.
TEST_F(DefaultThemeScript, ALongCompanyNameWrapsOnTheSummary) {
    Type(QStringLiteral("Anna"));
    Click(QStringLiteral("#btNext"));
    // 25 times 12 letters make one word of 300 characters without a place to break.
    Type(QStringLiteral("Aktiebolaget").repeated(25));
    Click(QStringLiteral("#btNext"));
    Click(QStringLiteral("#btNext"));
    // Makes sure the name really is on the page; otherwise the width check would pass without
    // testing anything.
    ASSERT_NE(Text(QStringLiteral(".summary")).indexOf(QStringLiteral("AktiebolagetAktiebolaget")), -1);
    // scrollWidth grows beyond clientWidth as soon as something sticks out to the right, and the
    // two are equal when everything fits.
    EXPECT_LE(Eval(QStringLiteral("document.documentElement.scrollWidth")).toInt(),
              Eval(QStringLiteral("document.documentElement.clientWidth")).toInt());
    const QString folder = QStringLiteral(ORVANTA_ARTIFACT_DIR) + QStringLiteral("/default-theme");
    QDir().mkpath(folder);
    Wait(100);
    EXPECT_TRUE(s_view->grab().toImage().save(folder + QStringLiteral("/long-company.png")));
}

// A press held for three seconds in the top left corner of the start page asks the program for
// the administrator login; a shorter press, or one elsewhere, does not.
TEST_F(DefaultThemeScript, AHeldPressInTheCornerAsksForTheAdministrator) {
    // Sends one pointer event to whatever element lies at the point, as a touch would, or to the
    // body if there is none.
    const auto pointer = [](const char* type, int x, int y) {
        Eval(QStringLiteral("(function () { var o = {clientX: %2, clientY: %3, bubbles: true, pointerId: 1};"
                            "(document.elementFromPoint(%2, %3) || document.body)"
                            ".dispatchEvent(new PointerEvent('%1', o)); })()")
                 .arg(QString::fromLatin1(type))
                 .arg(x)
                 .arg(y));
    };
    // Long enough but in the wrong place.
    pointer("pointerdown", 300, 300);
    Wait(3300);
    pointer("pointerup", 300, 300);
    // In the right place but released after one second.
    pointer("pointerdown", 10, 10);
    Wait(1000);
    pointer("pointerup", 10, 10);
    // With the second before the release this makes 3.5 seconds since the press, so a countdown
    // that went on after the release would have shown itself by now.
    Wait(2500);
    EXPECT_TRUE(CallsOf(QStringLiteral("Admin")).isEmpty());
    pointer("pointerdown", 10, 10);
    // 300 ms more than the page needs, to allow for timers that run late.
    Wait(3300);
    // Checked before the release: the login comes while the finger is still down. Comparing the
    // list also shows that it is asked for once.
    EXPECT_EQ(CallsOf(QStringLiteral("Admin")), QStringList{QStringLiteral("Admin:")});
    pointer("pointerup", 10, 10);
}

// Saves the name step and the open suggestion list for each language and size. The pictures are
// for people to judge; the checks cover only loading, width and saving.
TEST_F(DefaultThemeScript, Screenshots) {
    struct Shot {
        const char* language;
        int width, height;
    };
    const QString folder = QStringLiteral(ORVANTA_ARTIFACT_DIR) + QStringLiteral("/default-theme");
    QDir().mkpath(folder);
    // Each language appears in two sizes, and one of the four is upright.
    for (const Shot& shot : {Shot{"Svenska", 1280, 800}, Shot{"English", 1024, 768}, Shot{"Svenska", 768, 1024},
                             Shot{"English", 1920, 1080}}) {
        // The [HTML] texts of the shipped language file stand in for the page state.
        const std::string file = std::string(ORVANTA_SOURCE_DIR) + "/dist/System/" + shot.language + ".txt";
        const std::string bytes = testsupport::ReadFileBytes(file);
        // Collects a script of assignments that Load installs before the page starts, so that even
        // the first texts drawn come from the language file.
        QString answers = QStringLiteral("window.__preset = {}; window.__preset['CurrentLanguage'] = '%1';")
                              .arg(QString::fromUtf8(shot.language));
        // Both pictures are given whatever the current language is, because the page shows a
        // button for each language.
        for (const char* language : {"Svenska", "English"})
            answers += QStringLiteral("window.__preset['LanguageImage:%1'] = '%2';")
                           .arg(QString::fromUtf8(language), QString::fromUtf8(ORVANTA_SOURCE_DIR) +
                                                                 QStringLiteral("/dist/System/") +
                                                                 QString::fromUtf8(language) + QStringLiteral(".bmp"));
        // True while the lines belong to the [HTML] section. Any line that starts with "["
        // switches it on or off, so keys of the other sections are passed over.
        bool inHtml = false;
        for (const QString& line :
             QString::fromLatin1(bytes.data(), qsizetype(bytes.size())).split(QStringLiteral("\r\n"))) {
            // An entry is cut at its first "=" only: "A=b=c" gives the key "A" and the value
            // "b=c". The value is written as a JSON string in the same way as in Type.
            if (line.startsWith(u'['))
                inHtml = line == QStringLiteral("[HTML]");
            else if (inHtml && line.contains(u'='))
                answers += QStringLiteral("window.__preset['GetVal:%1'] = %2;")
                               .arg(line.section(u'=', 0, 0),
                                    QString::fromUtf8(
                                        QJsonDocument(QJsonArray{line.section(u'=', 1)}).toJson(QJsonDocument::Compact))
                                        .mid(1)
                                        .chopped(1));
        }
        // Resized before loading, so the page is laid out at its final size from the start.
        s_view->resize(shot.width, shot.height);
        ASSERT_TRUE(Load(QStringLiteral("index.htm"), answers));
        const QString prefix =
            folder + QStringLiteral("/%1-%2x%3").arg(QString::fromUtf8(shot.language)).arg(shot.width).arg(shot.height);
        Wait(200);
        const QImage first = s_view->grab().toImage();
        // Confirms that the view really took the size, since a window system may limit it.
        EXPECT_EQ(first.width(), shot.width);
        EXPECT_TRUE(first.save(prefix + QStringLiteral("-name.png")));
        Type(QStringLiteral("Anna Svensson"));
        Click(QStringLiteral("#btNext"));
        // The second press passes the company, which is left empty.
        Click(QStringLiteral("#btNext"));
        Type(QStringLiteral("Ber"));
        // Covers the delay before the question and the drawing of the list.
        Wait(700);
        EXPECT_TRUE(s_view->grab().toImage().save(prefix + QStringLiteral("-host.png")));
    }
    for (const QWebEngineScript& old : s_page->scripts().find(QStringLiteral("answers"))) s_page->scripts().remove(old);
    // Later tests use the same view and expect the size set in SetUpTestSuite.
    s_view->resize(1280, 800);
}
