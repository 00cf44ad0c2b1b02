/*
 * Checks what follows when a visitor presses "Done": the host, booking and required-field checks,
 * the removal of ids that do not exist, the save, and the page or dialog after it. The fields go
 * to CompleteRegistration as TAB-separated Name=Value text, and a refusal comes back as a message.
 * The recording host notes the calls made on it in order, so a test compares that trail as well as
 * the message; a refused registration leaves it empty. The settings are global state that tests
 * change as they go, so the steps within a test depend on their order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "registration/RegistrationState.h"
#include "registration/pages/Completion.h"
#include "registration/pages/PageCommands.h"
#include "registration/pages/PageRunState.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "tests/registration/support/PageTestSupport.h"
#include "tests/registration/support/RegTestSupport.h"

using namespace core::literals;
using regtest::Backend;

namespace {

class Completion : public regtest::VisitorDbTest {
protected:
    void SetUp() override {
        VisitorDbTest::SetUp();
        if (!ready) return;
        AddHost("1", "Berg", "Anna", "Ekonomi");
        // Both visits belong to group 7, which the group page test needs. Only Karin's has
        // Status=1, and only hers is found when a booking is required.
        AddVisit("ID=000001\tid_person=000001\tFnamn=Karin\tEnamn=Lund\tForetag=Acme\tStatus=1\tid_group=7\t");
        AddVisit("ID=000002\tid_person=000002\tFnamn=Bo\tEnamn=Ek\tForetag=Beta\tid_group=7\t");
        // The result and group pages are looked up from the folder of the current page, so this
        // address decides what comes after the save.
        host.currentUrl = home.themeRoot() + "Standard/index.htm";
        // The welcome dialog takes its two lines from these values: the visitor from Namn, the
        // host from Mottagare.
        host.printFields = "Namn\tKarin Lund\r\nMottagare\tAnna Berg\r\n";
    }
    // "Done" with Fields; the message it returns.
    std::string Done(const std::string& fields) {
        // Starts as "old", so that an empty result shows the call cleared it and did not just
        // leave it alone.
        std::string message = "old";
        std::string error;
        // A refused registration still returns true and tells why in the message. False means that
        // the call itself failed, with the reason in error.
        EXPECT_TRUE(registration::CompleteRegistration(host, fields, message, &error)) << error;
        return message;
    }
    // The database hands out id_Visit, so tests look it up by the ID they stored themselves.
    std::string VisitId(const std::string& id) {
        return Value(core::SqlText("select [id_Visit] from [Besokare] where [ID] = ?").Bind(id));
    }

    pagetest::PageHome home;
    pagetest::RecordingHost host;
};

TEST_P(Completion, HostCheck) {
    registration::State().app.mottagMustExist = true;
    EXPECT_EQ(Done("Namn=Karin Lund\tMottagare=Nils Nilsson\t"), "Recipient \"Nils Nilsson\" could not be found");
    // The check comes before the save, so the host was not called at all.
    EXPECT_EQ(host.Calls(), "");
    // MotID "-1" means that the page picked no host.
    EXPECT_EQ(Done("Namn=Karin Lund\tMottagare=Nils Nilsson\tMotID=-1\t"),
              "Recipient \"Nils Nilsson\" could not be found");
    // A host found by name becomes MotID.
    EXPECT_EQ(Done("Namn=Karin Lund\tMottagare=Anna Berg\t"), "");
    // The page sent only the name; the ID of the host found is added to the fields before they are
    // saved.
    EXPECT_EQ(core::GetTabbedParam("MotID", host.savedFields), "1");
    // A language text that is there but empty is no failure.
    home.Write("System/Svenska.txt", "[Messages]\r\nRecipientMustExist=\r\n");
    registration::LoadLanguage();
    host.calls.clear();
    // The host is still unknown, but an empty text gives an empty message, and that counts as no
    // refusal: the registration goes on to the save.
    EXPECT_EQ(Done("Namn=Karin Lund\tMottagare=Nils Nilsson\t"), "");
    EXPECT_EQ(host.calls.front(), "SavePost");
    // A language text with another format item makes the call fail.
    registration::State().language.messageTexts = "RecipientMustExist=%s %d\t";
    std::string message, error;
    // The text is used as a format with the host's name as its one value, so "%d" has nothing to
    // fill it. Called directly, because Done expects the call to succeed.
    EXPECT_FALSE(registration::CompleteRegistration(host, "Mottagare=Nils\t", message, &error));
    EXPECT_FALSE(error.empty());
}

TEST_P(Completion, BookingAndRequiredFields) {
    registration::State().reg.mustBePreBooked = true;
    registration::State().reg.activeFields = "Foretag=1\t";
    // Bo Ek has a visit in the table, yet it is not a booked one, so he counts as not found.
    EXPECT_EQ(Done("Namn=Bo Ek\tForetag=Beta\t"), "Visitor \"Bo Ek\" could not be found");
    EXPECT_EQ(Done("Namn=Karin Lund\tForetag=Acme\t"), "");
    // The page sends one full name; the save gets it split in two, "Karin" and "Lund".
    EXPECT_EQ(core::GetTabbedParam("Fnamn", host.savedFields), "Karin");
    EXPECT_EQ(core::GetTabbedParam("Enamn", host.savedFields), "Lund");

    registration::State().reg.mustBePreBooked = false;
    // 1 marks a field as required and 0 as optional. The message names the missing fields in the
    // order of this list.
    registration::State().app.mustNotBeEmpty = "Namn=1\tExtra=1\tForetag=1\tNr=0\t";
    host.calls.clear();
    // Extra is not active and Nr not required: neither is reported.
    EXPECT_EQ(Done("Namn=\tForetag=\tNr=\t"), "These fields \"Namn, Foretag\" must be filled in");
    registration::State().app.noName = true;
    // Without a name on the form it is not asked for, even though the list still holds Namn=1.
    EXPECT_EQ(Done("Namn=\tForetag=\t"), "These fields \"Foretag\" must be filled in");
    // A list that does not name the name requires it all the same, as the settings dialog shows.
    registration::State().app.noName = false;
    registration::State().app.mustNotBeEmpty = "Foretag=1\t";
    EXPECT_EQ(Done("Foretag=Acme\t"), "These fields \"Namn\" must be filled in");
    registration::State().app.mustNotBeEmpty.clear();
    EXPECT_EQ(Done("Namn=\t"), "These fields \"Namn\" must be filled in");
    // The calls were cleared before the first of these refusals, so this one check shows that none
    // of them got as far as the save.
    EXPECT_EQ(host.Calls(), "");
}

TEST_P(Completion, ForgedProgramKeysAreRemoved) {
    const std::string visit = VisitId("000002");
    // The host, the person and the visit named here all exist, so the text has to come back
    // unchanged.
    const std::string genuine = "Namn=Bo Ek\tMotID=1\tID_Person=000002\tUse_This_ID_Visit=" + visit + "\t";
    EXPECT_EQ(registration::RemoveForgedProgramKeys(genuine), genuine);
    // Each row gives the fields sent and what is left. A key goes, with its TAB, when its id is
    // not found or has the wrong form, and letter case does not matter: "motid" is MotID. MotID=-1
    // stays, as it names no host. When a key is repeated the first one decides: a genuine first
    // stays and the repeat goes, while a forged first takes the genuine second with it.
    struct Row {
        const char* name;
        std::string fields;
        std::string kept;
    } rows[] = {
        {"unknown host id", "Namn=x;y\tMotID=99\t", "Namn=x;y\t"},
        {"no host picked", "MotID=-1\t", "MotID=-1\t"},
        {"a person id of nobody", "Namn=x\tID_Person=000042\t", "Namn=x\t"},
        {"a person id that is no six digits", "Id_Person=1\t", ""},
        {"a visit id of no visit", "Use_This_ID_Visit=99999\tNamn=x\t", "Namn=x\t"},
        {"a visit id that is no number", "Use_This_ID_Visit=1 or 1=1\t", ""},
        {"a repeated key behind a genuine one", "MotID=1\tNamn=x\tmotid=99\t", "MotID=1\tNamn=x\t"},
        {"a genuine key behind a forged one", "ID_Person=000042\tID_Person=000002\t", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(registration::RemoveForgedProgramKeys(row.fields), row.kept);
    }
    // "Done" saves without them.
    EXPECT_EQ(Done("Namn=Bo Ek\tID_Person=000042\tUse_This_ID_Visit=" + visit + "\t"), "");
    // The person id of nobody is gone; the visit id beside it is genuine and stays.
    EXPECT_EQ(host.savedFields, "Namn=Bo Ek\tUse_This_ID_Visit=" + visit + "\t");
}

TEST_P(Completion, WhatFollowsTheSave) {
    // Each row sets the save's outcome, the close setting and the current page, then gives the
    // message and the calls expected. Only NotStored ends with a message and nothing more; Stopped
    // goes on just like Done. Closing comes before any result page. A backslash in the address
    // counts as a slash, so "Other\index.htm" finds Other/result.htm. The Standard folder has no
    // result page, which leads to the dialog.
    struct Row {
        const char* name;
        registration::SaveOutcome outcome;
        bool closeAfterRegister;
        std::string url;
        std::string message;
        std::string calls;
    } rows[] = {
        {"not stored", registration::SaveOutcome::NotStored, false, "Other/index.htm",
         std::string("Besöket kunde inte sparas."_cp), "SavePost"},
        {"stopped by a print or the guest Wi-Fi step, which told why: on to the result as well",
         registration::SaveOutcome::Stopped, false, "Other/index.htm", "",
         "SavePost, StartResultTimer, Navigate:" + home.themeRoot() + "Other/result.htm"},
        {"close after register", registration::SaveOutcome::Done, true, "Other/index.htm", "",
         "SavePost, Close:program"},
        {"result page in the current page's folder", registration::SaveOutcome::Done, false, "Other\\index.htm", "",
         "SavePost, StartResultTimer, Navigate:" + home.themeRoot() + "Other/result.htm"},
        {"welcome dialog, then the start page", registration::SaveOutcome::Done, false, "Standard/index.htm", "",
         "SavePost, ResultDialog:" + std::string("Välkommen Karin Lund"_cp) +
             "|till Anna Berg, ShowStartPageForNextVisitor"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        registration::State().app.closeAfterRegister = row.closeAfterRegister;
        // Cleared for each row, so that the trail holds this registration only.
        host.calls.clear();
        host.saveOutcome = row.outcome;
        host.currentUrl = home.themeRoot() + row.url;
        EXPECT_EQ(Done("Namn=Karin Lund\t"), row.message);
        EXPECT_EQ(host.Calls(), row.calls);
    }
    registration::State().app.closeAfterRegister = false;
    host.saveOutcome = registration::SaveOutcome::Done;
    host.currentUrl = home.themeRoot() + "Standard/index.htm";

    // The page asks "Done" through the command, with ";" between the fields.
    std::string result = "old";
    host.calls.clear();
    ASSERT_TRUE(registration::DoGetAny(host, "Done:Namn=Karin Lund;Extra=1", result));
    EXPECT_EQ(result, "");
    // Each ";" became a TAB. The command ended without one, and none is added at the end.
    EXPECT_EQ(host.savedFields, "Namn=Karin Lund\tExtra=1");

    // A group page with the saved visit's group shows it; the group is kept for "LastGroup".
    home.Write("System/Themes/Standard/group.htm");
    // Lets the recording host store the visit for real, so that a saved visit with a group is
    // there to look up.
    host.realSave = true;
    host.calls.clear();
    EXPECT_EQ(Done("Namn=Bo Ek\tUse_This_ID_Visit=" + VisitId("000002") + "\t"), "");
    // The group page takes the place of the result page: no result timer is started and no dialog
    // is shown.
    EXPECT_EQ(host.Calls(), "SavePost, Navigate:" + home.themeRoot() + "Standard/group.htm");
    ASSERT_TRUE(registration::DoGetAny(host, "LastGroup", result));
    // Both visits of group 7 are listed, not just the one saved now.
    EXPECT_NE(result.find("000001"), std::string::npos);
    EXPECT_NE(result.find("000002"), std::string::npos);
}

TEST_P(Completion, ARegistrationIsCompletedOnce) {
    registration::PageRunState& run = registration::State().run;
    // The calls are not cleared between the rows, so this is a running total.
    const auto saves = [this] { return std::count(host.calls.begin(), host.calls.end(), "SavePost"); };
    // Taken from the program, so that the row does not depend on the wording.
    const std::string saveFailed = registration::SaveFailedText();
    // The rows build on each other and must stay in this order. A page's mark is remembered once
    // its registration is stored or stopped, and a second "Done" with that mark adds no save:
    // page-1 stays at 1. A failed save does not use up the mark: page-3 fails at 3, is stored at
    // 4, and then stays at 4. An empty mark is not held against the next call, so the last two
    // rows count 5 and 6.
    struct Row {
        const char* name;
        const char* document;  // the calling page's mark
        registration::SaveOutcome outcome;
        std::string message;
        long savesAfter;
    } rows[] = {
        {"a page's registration", "page-1", registration::SaveOutcome::Done, "", 1},
        {"its button pressed again", "page-1", registration::SaveOutcome::Done, "", 1},
        {"the next page's", "page-2", registration::SaveOutcome::Stopped, "", 2},
        {"a stopped one counts as stored", "page-2", registration::SaveOutcome::Done, "", 2},
        {"one not stored", "page-3", registration::SaveOutcome::NotStored, saveFailed, 3},
        {"may be sent again", "page-3", registration::SaveOutcome::Done, "", 4},
        {"and is then stored once", "page-3", registration::SaveOutcome::Done, "", 4},
        {"a call from no page (the classic form's tests, a reader)", "", registration::SaveOutcome::Done, "", 5},
        {"is not told apart", "", registration::SaveOutcome::Done, "", 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        run.callingDocument = row.document;
        host.saveOutcome = row.outcome;
        // A repeated press gets the same empty message as a success, so the visitor sees no error
        // for it.
        EXPECT_EQ(Done("Namn=Karin Lund\t"), row.message);
        EXPECT_EQ(saves(), row.savesAfter);
    }

    // A "Done" that arrives while a registration is completed (from the event loop of a message
    // the save shows) saves nothing and answers with no message.
    class NestingHost : public pagetest::RecordingHost {
    public:
        // Starts as "none", so that an empty text shows the inner call did answer.
        std::string nestedMessage = "none";
        registration::SaveOutcome SavePost(const std::string& fields) override {
            // Runs while the outer registration is still inside its save. Were it not turned away,
            // it would reach SavePost again and call itself without end.
            registration::CompleteRegistration(*this, "Namn=Bo Ek\t", nestedMessage);
            return RecordingHost::SavePost(fields);
        }
    } nesting;
    nesting.currentUrl = host.currentUrl;
    // A fresh mark, so that the outer call is not taken for a repeat of an earlier registration.
    run.callingDocument = "page-4";
    std::string message = "old";
    EXPECT_TRUE(registration::CompleteRegistration(nesting, "Namn=Karin Lund\t", message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(nesting.nestedMessage, "");
    EXPECT_EQ(nesting.savedFields, "Namn=Karin Lund\t");
    EXPECT_EQ(std::count(nesting.calls.begin(), nesting.calls.end(), "SavePost"), 1);
    // The flag has to be down again afterwards, or the next registration would be turned away as
    // well.
    EXPECT_FALSE(run.completing);
    run.callingDocument.clear();
}

TEST_P(Completion, GoResultPage) {
    // No host among the fields: the dialog's second line is then just "till " with nothing behind
    // it.
    host.printFields = "Namn\tKarin\r\n";
    registration::GoResultPage(host);
    EXPECT_EQ(host.Calls(),
              "ResultDialog:" + std::string("Välkommen Karin"_cp) + "|till , ShowStartPageForNextVisitor");
    home.Write("System/Themes/result.htm");
    home.Write("log.txt", "");
    host.calls.clear();
    registration::GoResultPage(host);
    const std::string page = home.themeRoot() + "result.htm";
    // The current page's folder, Standard, has no result.htm, so the one in the folder above is
    // used. The same call showed the dialog before that file was there.
    EXPECT_EQ(host.Calls(), "StartResultTimer, Navigate:" + page);
    // The page found is logged before the move to it, and "Done" is added after, so the log tells
    // whether the navigation call came back.
    const std::vector<std::string> log = {"GoResultPage", "GoResultPage FindPage: " + page,
                                          "GoResultPage Navigate to: " + page,
                                          "GoResultPage Navigate to: " + page + " Done"};
    EXPECT_EQ(home.LogLines("log.txt"), log);
}

// The database tests run on both backends; the rules below need no database and run once.
INSTANTIATE_TEST_SUITE_P(Sqlite, Completion, ::testing::Values(Backend::Sqlite), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, Completion, ::testing::Values(Backend::Postgres), regtest::BackendName);

TEST(CompletionRules, NameSplitAndActiveFields) {
    // Outer blanks go, the first word is the first name and the rest the last name. A single word
    // counts as a last name, which leaves the part before the TAB empty.
    EXPECT_EQ(registration::SplitFullName("  Anna Maria Svensson "), "Anna\tMaria Svensson");
    EXPECT_EQ(registration::SplitFullName("Svensson"), "\tSvensson");
    pagetest::PageHome home;
    registration::State().reg.activeFields = "Foretag=1\tExtra=0\t";
    // The name is active although the list does not mention it, and letter case does not matter.
    // Other fields need a 1 in the list; only noName switches the name off.
    EXPECT_TRUE(registration::IsFieldActive("NAMN"));
    EXPECT_TRUE(registration::IsFieldActive("foretag"));
    EXPECT_FALSE(registration::IsFieldActive("Extra"));
    registration::State().app.noName = true;
    EXPECT_FALSE(registration::IsFieldActive("Namn"));
}

}  // namespace
