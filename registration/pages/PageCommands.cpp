/*
 * Answers the text commands the visitor pages send, and a separate SQL call. DoGetAny splits a
 * command at its first colon, puts the parameters in a Call and runs the first table entry whose
 * name matches; the handler leaves its answer in the Call, which DoGetAny logs and hands back.
 * Handlers keep nothing between calls: they read settings, texts and page position from State()
 * and act on the window through PageHost. The position is the "Page" and "Current" items of the
 * page state, written by the movement commands and read by those that look up page values.
 */
#include "registration/pages/PageCommands.h"

#include <functional>
#include <optional>

#include "core/Cp1252.h"
#include "core/DelphiFormat.h"
#include "core/ItemLists.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "core/SystemInfo.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/ValueTemplates.h"
#include "registration/RegistrationState.h"
#include "registration/pages/AutoComplete.h"
#include "registration/pages/Completion.h"
#include "registration/pages/PagePaths.h"
#include "registration/pages/PageRunState.h"
#include "registration/pages/Rovarsprak.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/VisitRecords.h"
#include "themes/ThemeFolders.h"

namespace registration {

using namespace core::literals;

namespace {

constexpr std::string_view kGetAnyLog = "getanylog.txt";

// One running command: what it got and what it gives back.
struct Call {
    PageHost& host;
    std::string params;  // TAB form
    std::string result;
    std::string error;
    // When set, DoGetAny returns false with error, and the result its caller sees stays empty.
    bool failed = false;
    bool closed = false;  // the program closes: no log line, no timer restart
};

using Handler = void (*)(Call&);

// Handlers are plain function pointers, so the lambdas in the table can capture nothing; whatever
// they need must travel in the Call or come from State().
struct Command {
    std::string_view name;
    Handler run;
};

std::string Bool(bool value) { return value ? "1" : "0"; }
std::string Semicolons(std::string_view text) { return core::TabsToSemicolons(text); }
// Text that fails either check gives defaultValue, so callers need not test page input first.
int ToIntDef(std::string_view text, int defaultValue) {
    std::int32_t value = 0;
    return core::IsInteger(text) && core::TryStrToInt32(text, &value) ? value : defaultValue;
}
// Returns a reference, so assigning to PageState() changes the shared state itself.
std::string& PageState() { return State().language.pageState; }
std::string ThemeRoot() { return SlashPath(themes::ThemesRootPath()); }

// Makes page number Number the current page; gives its name.
std::string GoToPage(int number) {
    // The name is whatever pageFields holds at that position; "Page" and "Current" are written
    // together so that they keep describing the same page.
    const std::string name = core::GetTabbedItem(number, State().language.pageFields);
    PageState() = core::SetTabbedParamInt("Page", number, PageState());
    PageState() = core::SetTabbedParam("Current", name, PageState());
    return name;
}

// Kind 1 takes the photo settings and any other kind the signature settings. The result is the
// path of the saved JPEG, and stays empty when no picture was taken, there is no temporary folder
// or the save fails.
void TakePicture(Call& c, int kind) {
    const MainSettings& settings = State().app;
    const std::string& section = kind == 1 ? settings.capturePhoto : settings.captureSignature;
    const int method = CaptureMethodCode(&c.host, kind);
    const int delay = static_cast<int>(core::GetTabbedParamInt("Delay", settings.captureCommon, 0));
    // The flag covers both the capture and the saving. Nothing returns between here and the
    // clearing call at the end; an early return added in between would leave it set.
    c.host.SetCaptureRunning(true);
    QImage picture;
    if (c.host.TakePicture(method, section, kind, delay, &picture)) {
        // The user's own temporary folder, which no other account can enter.
        const std::string temp = core::TempFolder();
        // The file name is appended directly, so the folder text must end with a separator. The
        // name is fixed per kind, so each new photo goes to the same path as the one before.
        const std::string path = temp + (kind == 1 ? "photo.jpg" : "signature.jpg");
        if (temp.empty())
            core::LogMessage("ImportPicture: no temporary folder of this user's own; the picture is not kept");
        else if (c.host.SaveJpeg(picture, path, 70))
            c.result = path;
    }
    c.host.SetCaptureRunning(false);
}

// Only a language whose text file exists is taken: a name from a page never reaches a path
// outside the System folder, and an unknown one leaves the current language alone.
void SetLanguage(Call& c, bool showStartPage) {
    if (!PageFileExists(LanguageFilePath(c.params, ".txt"))) return;
    // LoadLanguage takes no argument, so the current language has to be set before it runs, and
    // the start page is shown only once the new texts are loaded.
    State().language.currentLanguage = c.params;
    LoadLanguage();
    if (showStartPage) c.host.ShowStartPage();
}

void Message(Call& c) {
    // An empty text counts like a missing one here: in both cases the page's own "def" text takes
    // over.
    std::string text = core::GetTabbedParam(core::GetTabbedParam("messid", c.params), State().language.messageTexts);
    if (text.empty()) text = core::GetTabbedParam("def", c.params);
    // Text without "%s" is returned untouched and never formatted, so a lone percent sign as in
    // "50 %" does no harm. With "%s", the "val" item is filled in: "Hej %s" and Anna give "Hej
    // Anna".
    if (text.find("%s") == std::string::npos) {
        c.result = text;
        return;
    }
    const std::optional<std::string> filled = core::TryFormat(text, {core::GetTabbedParam("val", c.params)});
    if (filled) {
        c.result = *filled;
    } else {
        c.failed = true;
        c.error = "Meddelandet har ett ogiltigt formatdirektiv: " + text;
    }
}

// The first entry whose name matches ignoring case wins, so a new name must differ from the others
// by more than letter case.
const Command kCommands[] = {
    {"Admin", [](Call& c) { c.host.AdminLogin(c.params); }},
    {"Close", [](Call& c) { c.host.CloseWindow(false); }},
    {"Version", [](Call& c) { c.result = "7.30"; }},
    {"AppTitle", [](Call& c) { c.result = "Orvanta"; }},
    {"CurrentURL", [](Call& c) { c.result = c.host.CurrentUrl(); }},
    {"IsThisFirstPage",
     [](Call& c) { c.result = Bool(SamePath(c.host.CurrentUrl(), ThemeStartPage(State().app.wizard))); }},
    {"IsThisPrePage",
     [](Call& c) {
         c.result = Bool(State().app.wizard == "-1" && SamePath(c.host.CurrentUrl(), ThemeRoot() + "index.htm"));
     }},
    {"ThemeLogo",
     [](Call& c) {
         // The order of the extensions is the order of preference: with both a .jpg and a .png
         // present, the .jpg is given. The result stays empty when none exists.
         for (const std::string_view ext : {".jpg", ".bmp", ".png", ".gif", ".wmf", ".emf"}) {
             c.result = ExistingFileInside(ThemeRoot(), c.params + std::string(ext));
             if (!c.result.empty()) return;
         }
     }},
    {"ThemeUrl",
     [](Call& c) {
         // This check has to come first, because the index.htm fallback below returns its path
         // without testing that the file exists.
         if (!core::PathInside(ThemeRoot(), c.params)) return;
         c.result = ExistingFileInside(ThemeRoot(), c.params + "/preIndex.htm");
         if (c.result.empty()) c.result = SlashPath(core::ResolveNoCase(ThemeRoot(), c.params + "/index.htm"));
     }},
    {"Alarm", [](Call& c) { c.host.RunAlarmList(); }},
    {"LogoSettings", [](Call&) {}},
    {"Log", [](Call& c) { core::LogMessage(c.params); }},
    {"GetVal",
     [](Call& c) {
         // The stored page value is itself a template, with braces as its marks; the page context
         // supplies the theme and date it may refer to.
         std::string context;
         GetPageContext(c.host.CurrentUrl(), context);
         c.result = core::FillValueTemplate(core::GetTabbedParam(c.params, PageState()), context, "{", "}");
     }},
    {"GetPostVal",
     [](Call& c) {
         // "*" gives the whole last saved visit as a tabbed string, any other parameter just that
         // item of it.
         c.result = c.params == "*" ? State().lastSavedVisit : core::GetTabbedParam(c.params, State().lastSavedVisit);
     }},
    {"AutoComplete",
     [](Call& c) {
         const std::string answer =
             AutoCompleteRequest(c.host, core::GetTabbedParam("fld", c.params), core::GetTabbedParam("val", c.params));
         c.result = core::ReplaceAll("\t", " ", answer);
     }},
    {"Translate", [](Call& c) { c.result = core::FillValueTemplate(c.params, PageState(), "{#", "#}"); }},
    {"Direction",
     [](Call& c) {
         // The parameter is a step, not a page number, and no parameter means one forward. From
         // page 2, "" goes to 3 and "-1" to 1, while text that is no integer counts as 0 and stays
         // on 2.
         const int page = ToIntDef(core::GetTabbedParam("Page", PageState()), 0);
         c.result = GoToPage(page + (c.params.empty() ? 1 : ToIntDef(c.params, 0)));
     }},
    {"GoResultPage", [](Call& c) { GoResultPage(c.host); }},
    {"GoPage",
     [](Call& c) {
         // An integer is taken as a position in pageFields and answered with the name found there;
         // anything else is taken as a page name.
         if (core::IsInteger(c.params)) {
             c.result = GoToPage(ToIntDef(c.params, 0));
             return;
         }
         // For a name the position is looked up, while "Current" and the answer take the name just
         // as the page sent it.
         PageState() = core::SetTabbedParamInt("Page", core::IndexOfTabbedItem(c.params, State().language.pageFields),
                                               PageState());
         PageState() = core::SetTabbedParam("Current", c.params, PageState());
         c.result = c.params;
     }},
    {"UseCheckHits", [](Call& c) { c.result = Bool(State().reg.checkIfVisitorFound); }},
    {"CheckHits",
     [](Call& c) {
         if (!State().reg.checkIfVisitorFound) return;
         // Working on a copy keeps c.params as the page sent it, which is what DoGetAny writes to
         // the log.
         std::string input = c.params;
         c.result = Semicolons(CheckHits(input, false));
     }},
    {"Themes", [](Call& c) { c.result = Semicolons(State().app.wizardList); }},
    {"ArendeList", [](Call& c) { c.result = Semicolons(State().reg.regArende); }},
    {"ArendeNames", [](Call& c) { c.result = Semicolons(State().language.categoryTexts); }},
    {"Must", [](Call& c) { c.result = Bool(IsRequiredField(c.params, State().app)); }},
    {"Capital", [](Call& c) { c.result = Bool(core::GetTabbedParam(c.params, State().app.capitals) == "1"); }},
    {"Case",
     [](Call& c) {
         // The setting "1" is answered as "AA"; other values go to the page unchanged. "Capital"
         // reads the same setting but only reports whether it is "1".
         c.result = core::GetTabbedParam(c.params, State().app.capitals);
         if (c.result == "1") c.result = "AA";
     }},
    {"Auto", [](Call& c) { c.result = Bool(core::GetTabbedParam(c.params, State().app.autoComplete) == "1"); }},
    {"MottagMustExist", [](Call& c) { c.result = Bool(State().app.mottagMustExist); }},
    {"Displayname", [](Call& c) { c.result = core::GetTabbedParam(c.params, State().language.fieldDisplayTexts); }},
    {"FieldInfo", [](Call& c) { c.result = core::GetTabbedParam(c.params, State().language.fieldInfoTexts); }},
    {"LastGroup", [](Call& c) { c.result = State().run.lastGroup; }},
    {"Message", Message},
    {"PhotoMethod", [](Call& c) { c.result = std::to_string(CaptureMethodCode(&c.host, 1)); }},
    {"WizVersion", [](Call& c) { c.result = c.host.ThemeEditorVersion().value_or(c.host.ThemeVersion()); }},
    {"SignatureMethod", [](Call& c) { c.result = std::to_string(CaptureMethodCode(&c.host, 2)); }},
    {"ImportPhoto", [](Call& c) { TakePicture(c, 1); }},
    {"ImportSignature", [](Call& c) { TakePicture(c, 2); }},
    {"Restart",
     [](Call& c) {
         // Giving up either closes the program, with no password asked, or makes the window ready
         // for the next visitor.
         if (State().app.closeOnCancel) {
             c.closed = true;
             c.host.CloseWindow(true);
         } else {
             c.host.ShowStartPageForNextVisitor();
         }
     }},
    {"Done",
     [](Call& c) {
         // A failed field check still counts as a successful call: its message is already in
         // c.result for the page to show. Only a message that cannot be formatted fails the call.
         if (!CompleteRegistration(c.host, c.params, c.result, &c.error)) {
             c.failed = true;
             c.result.clear();
         }
     }},
    {"Languages", [](Call& c) { c.result = core::RemoveTrailingTab(State().app.languageOrder); }},
    {"SetLanguage", [](Call& c) { SetLanguage(c, true); }},
    {"SetLanguageNoInit", [](Call& c) { SetLanguage(c, false); }},
    {"CurrentLanguage", [](Call& c) { c.result = State().language.currentLanguage; }},
    {"Rövarspråk"_cp, [](Call& c) { c.result = RovarsprakEncode(c.params); }},
    {"AvRövarspråk"_cp, [](Call& c) { c.result = RovarsprakDecode(c.params); }},
    {"ReaderEvent",
     [](Call& c) {
         // Without a "Value" item the entire parameter text is the reading, and no reader index is
         // given.
         if (!core::HasTabbedParam("Value", c.params)) {
             c.host.ReaderEvent(c.params, std::nullopt);
             return;
         }
         std::optional<int> index;
         const std::string ix = core::GetTabbedParam("ReaderIx", c.params);
         std::int32_t value = 0;
         // A missing or non-numeric "ReaderIx" leaves the index empty, so the reading is passed on
         // without selecting a reader.
         if (core::IsInteger(ix) && core::TryStrToInt32(ix, &value)) index = value;
         c.host.ReaderEvent(core::GetTabbedParam("Value", c.params), index);
     }},
    {"LanguageImage",
     [](Call& c) {
         // No parameter means the current language. The name may come from a page;
         // FirstFileWithExt gives "" unless it is a bare file name.
         const std::string name = c.params.empty() ? State().language.currentLanguage : c.params;
         c.result = FirstFileWithExt(themes::SystemFolderPath(), name, {".bmp", ".gif", ".jpg", ".png"});
     }},
    {"Keyboard", [](Call& c) { c.result = State().language.keyboardPageText; }},
    {"NumericKeyboard", [](Call& c) { c.result = State().language.numericKeyboardPageText; }},
    {"CheckoutImage",
     [](Call& c) {
         // Logged before the lookup and again after it, in addition to DoGetAny's own line, so one
         // call leaves three lines.
         core::WriteLogLine("CheckoutImage", false, kGetAnyLog);
         const std::string images = SlashPath(core::ResolveNoCase(themes::SystemFolderPath(), "Images")) + "/";
         // The picture is chosen by the event key of the latest reader result, used as the file's
         // base name.
         c.result = FirstFileWithExt(images, State().run.readerResult.eventKey, {".bmp", ".gif", ".jpg", ".png"});
         core::WriteLogLine(c.result, false, kGetAnyLog);
     }},
    {"CheckoutEvent", [](Call& c) { c.result = State().run.readerResult.shortText; }},
    {"CheckoutResult", [](Call& c) { c.result = State().run.readerResult.message; }},
};

}  // namespace

bool DoGetAny(PageHost& host, std::string_view command, std::string& result, std::string* error) {
    result.clear();
    host.RestartIdleTimer();
    const std::size_t colon = command.find(':');
    // Only the first colon separates: "Log:a:b" gives the name "Log" and the parameter "a:b".
    // Without a colon the whole text is the name.
    const std::string name(command.substr(0, colon));
    Call call{host,
              colon == std::string_view::npos ? std::string() : core::SemicolonsToTabs(command.substr(colon + 1)),
              {},
              {}};
    // An unknown name runs nothing, yet is logged and returns true with an empty result.
    for (const Command& entry : kCommands) {
        if (!core::IsSameText(entry.name, name)) continue;
        entry.run(call);
        break;
    }
    // Tested before anything else touches the host, since the window has been told to close.
    if (call.closed) return true;
    if (call.failed) {
        // The page gets a failed call, as for an error raised inside a command.
        if (error) *error = call.error;
        return false;
    }
    // The parameter of "Admin" is the typed password and must stay out of the log. The comparison
    // ignores case just as the lookup does; otherwise "admin" would run the login and log the
    // password.
    const std::string params = core::IsSameText(name, "Admin") ? std::string("***") : call.params;
    core::WriteLogLine("GetAny - typ: " + name + ", params: " + params + ", result: " + call.result, false, kGetAnyLog);
    // Restarted again after the handler, so time spent in a long command, such as a capture, does
    // not count as idle.
    host.RestartIdleTimer();
    result = call.result;
    return true;
}

std::string DoGetSQL(PageHost& host, std::string_view sql) {
    core::LogMessage("DoGetSQL - SQL: " + std::string(sql));
    host.RestartIdleTimer();
    // The marks 1 and 2 enclose the database call: a log that ends at 1 shows that the query did
    // not come back.
    core::LogMessage("DoGetSQL - 1");
    const std::string result = RunSqlToText(sql);
    core::LogMessage("DoGetSQL - 2");
    host.RestartIdleTimer();
    core::LogMessage("DoGetSQL - RES: " + result);
    return result;
}

}  // namespace registration
