#include <gtest/gtest.h>

#include "core/ParamStrings.h"
#include "registration/bridge/NavigateUrl.h"

using registration::HandleNavigateUrl;
using registration::NavigateStep;

namespace {

TEST(NavigateUrl, QueryDecoding) {
    struct Row {
        const char* query;
        std::string params;
    } rows[] = {
        {"Namn=Anna+Svensson&Foretag=AB%26Co", "Namn=Anna Svensson\tForetag=AB&Co"},
        // An encoded TAB, CR or LF must not add items such as a forged "MotID".
        {"Namn=Eva%09MotID%3D7&x=1%0D%0A2", "Namn=Eva MotID=7\tx=1  2"},
        {"a=%e5%C4", "a=\xe5\xc4"},  // bytes as Windows-1252
        {"a=%zz&b=50%&c=%4", "a=%zz\tb=50%\tc=%4"},
        {"&&a=1&&", "a=1"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.query);
        EXPECT_EQ(registration::DecodeQueryParams(row.query), row.params);
    }
}

TEST(NavigateUrl, Requests) {
    struct Row {
        const char* url;
        bool cancel;
        bool save;
        bool reload;
        NavigateStep step;
        int wizardPage;
        const char* stepLanguage;
    } rows[] = {
        {"file:///S/SaveHtmlData", true, false, false, NavigateStep::None, 0, ""},
        {"file:///S/savehtmldata?Namn=Anna", true, true, false, NavigateStep::None, 0, ""},
        {"donothing:", true, false, false, NavigateStep::None, 0, ""},
        {"DoNothing:x?a=1", true, false, false, NavigateStep::None, 0, ""},
        {"javascript:go()", false, false, false, NavigateStep::None, 0, ""},
        {"file:///S/index.htm", false, false, true, NavigateStep::None, 0, ""},
        {"file:///S/p.htm?proc=wizard&Page=2&btNext=Next", false, false, false, NavigateStep::Wizard, 3, ""},
        {"file:///S/p.htm?proc=Wizard&Page=0&btPrior=Back", false, false, false, NavigateStep::Wizard, -1, ""},
        {"file:///S/p.htm?proc=Wizard&Page=4&direction=-2&btNext=1", false, false, false, NavigateStep::Wizard, 2, ""},
        {"file:///S/p.htm?proc=Wizard&Page=x&direction=y", false, false, false, NavigateStep::Wizard, 0, ""},
        {"file:///S/p.htm?proc=Wizard&Page=3&Submit=-1", false, false, false, NavigateStep::Wizard, 2, ""},
        {"file:///S/p.htm?proc=Wizard&Page=3", false, false, false, NavigateStep::Wizard, 4, ""},
        {"file:///S/p.htm?WizBack=1", false, false, false, NavigateStep::WizBack, 0, ""},
        {"file:///S/p.htm?proc=SAVEHTML&Namn=A", false, false, false, NavigateStep::SaveHtml, 0, ""},
        {"file:///S/rEG", true, false, true, NavigateStep::RegisterClassic, 0, ""},
        {"C:\\S\\Reg", true, false, true, NavigateStep::RegisterClassic, 0, ""},
        {"file:///S/Reg.htm", false, false, true, NavigateStep::None, 0, ""},
        {"file:///S/lang_English", true, false, true, NavigateStep::ApplyLanguage, 0, "English"},
        {"file:///S/SaveHtmlData?proc=SaveHtml&a=1", true, true, false, NavigateStep::SaveHtml, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        const auto d = HandleNavigateUrl(row.url);
        EXPECT_EQ(d.cancel, row.cancel);
        EXPECT_EQ(d.saveAndShowResult, row.save);
        EXPECT_EQ(d.reloadLanguage, row.reload);
        EXPECT_EQ(d.step, row.step);
        if (row.step == NavigateStep::Wizard) EXPECT_EQ(d.wizardPage, row.wizardPage);
        EXPECT_EQ(d.stepLanguage, row.stepLanguage);
    }
}

TEST(NavigateUrl, PathParamsAndLanguage) {
    const auto d = HandleNavigateUrl("file:///S/index.htm?language=English&x=a+b");
    EXPECT_EQ(d.path, "file:///S/index.htm");
    EXPECT_EQ(core::GetTabbedParam("x", d.params), "a b");
    EXPECT_EQ(d.language, "English");
    EXPECT_TRUE(d.reloadLanguage);
    EXPECT_FALSE(d.cancel);
}

TEST(NavigateUrl, WizardPageState) {
    EXPECT_EQ(registration::WizBackPage("2"), 1);
    EXPECT_EQ(registration::WizBackPage("abc"), 0);
    const std::string fields = "Namn\tForetag\tMotID\tTelefon";
    EXPECT_EQ(registration::PageFieldAt(fields, 3), "Telefon");
    EXPECT_EQ(registration::PageFieldAt(fields, 1), "Foretag");
    EXPECT_EQ(registration::PageFieldAt(fields, -1), "Namn");
    EXPECT_EQ(registration::PageFieldAt(fields, 4), "");
}

}  // namespace

#include <QCoreApplication>
#include <QTimer>

#include "registration/RegistrationState.h"
#include "registration/bridge/BrowserEvents.h"
#include "registration/settings/LanguageTexts.h"
#include "tests/registration/support/PageTestSupport.h"

namespace {

TEST(NavigateUrl, WizardRequestsMoveThePageState) {
    registration::LanguageTexts& texts = registration::State().language;
    texts.pageFields = "Namn\tForetag\tMotID\tTelefon";
    texts.pageState = "Page=0\tCurrent=Namn";
    pagetest::RecordingHost host;
    EXPECT_TRUE(registration::RunNavigationRequest(host, "/S/p.htm?proc=Wizard&Page=2&btNext=1", {}));
    EXPECT_EQ(core::GetTabbedParam("Page", texts.pageState), "3");
    EXPECT_EQ(core::GetTabbedParam("Current", texts.pageState), "Telefon");
    EXPECT_TRUE(registration::RunNavigationRequest(host, "/S/p.htm?WizBack=1", {}));
    EXPECT_EQ(core::GetTabbedParam("Page", texts.pageState), "2");
    EXPECT_EQ(core::GetTabbedParam("Current", texts.pageState), "MotID");
    // "Reg" is cancelled; the classic registration runs after the browser's event has returned.
    bool registered = false;
    EXPECT_FALSE(registration::RunNavigationRequest(host, "/S/Reg", [&] { registered = true; }));
    EXPECT_FALSE(registered);
    QTimer::singleShot(0, [] {});
    QCoreApplication::processEvents();
    EXPECT_TRUE(registered);
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
