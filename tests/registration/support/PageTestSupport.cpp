/*
 * Gives the page tests a host that only records and a small program home. RecordingHost adds one
 * line of text for each call, in call order, and answers from members the test can set, so a test
 * can compare a whole run with one string. PageHome points the program folder at its own path,
 * writes a small System tree, fills the running settings and language texts and fixes the clock.
 * Its destructor puts back the folder and the clock, but not the settings.
 */
#include "tests/registration/support/PageTestSupport.h"

#include "core/Cp1252.h"
#include "core/DateTime.h"
#include "core/ProgramHome.h"
#include "registration/RegistrationState.h"
#include "registration/pages/PageRunState.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/VisitRecords.h"

using namespace core::literals;

namespace pagetest {

namespace {
// A fixed moment, 2030-05-15 10:30:00, keeps texts and file names built from the time the same in
// every run.
core::TDateTime PinnedNow() { return core::EncodeDateTime(2030, 5, 15, 10, 30, 0); }
}  // namespace

// Joins the calls with ", " and no separator in front, so a host that was never called gives an
// empty string.
std::string RecordingHost::Calls() const {
    std::string text;
    for (const std::string& call : calls) text += (text.empty() ? "" : ", ") + call;
    return text;
}

bool RecordingHost::Navigate(const std::string& path) {
    calls.push_back("Navigate:" + path);
    return true;
}

void RecordingHost::CloseWindow(bool askedByProgram) {
    calls.push_back(askedByProgram ? "Close:program" : "Close:ask");
}

// The request is recorded even when it is set to fail, and then the caller's picture is left
// untouched. On success the picture is 4 by 4 pixels with no content set, so only its presence and
// size mean anything.
bool RecordingHost::TakePicture(int methodCode, const std::string&, int kind, int delay, QImage* picture) {
    calls.push_back("TakePicture:" + std::to_string(methodCode) + ":" + std::to_string(kind) + ":" +
                    std::to_string(delay));
    if (!pictureTaken) return false;
    *picture = QImage(4, 4, QImage::Format_RGB32);
    return true;
}

// Reports success without writing a file.
bool RecordingHost::SaveJpeg(const QImage&, const std::string& path, int quality) {
    calls.push_back("SaveJpeg:" + path + ":" + std::to_string(quality));
    return true;
}

void RecordingHost::ShowResultDialog(const std::string& upperLine, const std::string& lowerLine) {
    calls.push_back("ResultDialog:" + upperLine + "|" + lowerLine);
}

void RecordingHost::ReaderEvent(const std::string& reading, std::optional<int> readerIndex) {
    // A reading without a reader index is written as "-", which keeps it apart from reader 0.
    calls.push_back("ReaderEvent:" + reading + ":" + (readerIndex ? std::to_string(*readerIndex) : "-"));
}

registration::SaveOutcome RecordingHost::SavePost(const std::string& fields) {
    calls.push_back("SavePost");
    savedFields = fields;
    // With realSave the visit is really stored, and a failed store wins over the preset outcome.
    // Otherwise nothing is stored and the test's chosen outcome is returned.
    if (realSave) return registration::DoSavePost(fields).stored ? saveOutcome : registration::SaveOutcome::NotStored;
    return saveOutcome;
}

// The old folder is read in the initializer list, before the body replaces it; the destructor
// needs it.
PageHome::PageHome() : m_oldHome(core::ProgramFolder()) {
    core::SetProgramFolder(path());
    // The two themes differ on purpose: Standard has PREINDEX.htm but no result.htm, and Other has
    // it the other way round.
    Write("System/Svenska.png");
    Write("System/Themes/Standard/PREINDEX.htm");
    Write("System/Themes/Standard/index.htm");
    Write("System/Themes/Standard/Logo.PNG");
    Write("System/Themes/Other/index.htm");
    Write("System/Themes/Other/result.htm");

    registration::MainSettings& settings = registration::State().app;
    settings.wizard = "Standard";
    settings.wizardList = "Standard\tOther\t";
    settings.languageOrder = "Svenska\tEnglish\t";
    settings.capitals = "Namn=1\tForetag=2\t";
    settings.mustNotBeEmpty = "Namn=1\t";
    settings.autoComplete = "Namn=1\t";

    registration::LanguageTexts& language = registration::State().language;
    language.currentLanguage = "Svenska";
    language.pageFields = "Namn\tForetag\tMottagare\tKlar\t";
    language.pageState = "Page=2\tCurrent=Mottagare\tRubrik={Tema} {Datum}\tWelcome=Hej\t";
    language.messageTexts = std::string("Greeting=Välkommen %s\t"_cp);
    language.fieldDisplayTexts = "Namn=Ditt namn\t";
    language.resultTemplate1 = std::string("Välkommen {Namn}"_cp);
    language.resultTemplate2 = "till {Mottagare}";
    core::SetNowSource(PinnedNow);
}

// Both values belong to the whole program, so later tests would otherwise run with the fixed clock
// and this home's folder.
PageHome::~PageHome() {
    core::SetNowSource(nullptr);
    core::SetProgramFolder(m_oldHome);
}

// The parts are joined with no separator, so path() has to end in one.
void PageHome::Write(const std::string& relative, const std::string& bytes) const {
    testsupport::WriteFileBytes(path() + relative, bytes);
}

std::vector<std::string> PageHome::LogLines(const std::string& name) const {
    const std::string text = testsupport::ReadFileBytes(path() + name);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        // A last line without a line end runs to the end of the text. A closing line end gives no
        // extra empty line, while blank lines in between are kept.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        // A time stamp and the character after it take 20 places, so "2030-05-15 10:30:00 Text"
        // becomes "Text". The length is tested first because the character checks index into the
        // line; a line without a stamp is kept whole.
        const bool stamped = line.size() >= 20 && line[4] == '-' && line[7] == '-' && line[13] == ':';
        lines.push_back(stamped ? line.substr(20) : line);
        start = end + 2;
    }
    return lines;
}

}  // namespace pagetest
