// The evacuation list on SQLite: who is listed, the per-row callback, the alarm printers, the
// PDF and its folder, the mails, the list columns and the failures.
#include <sys/stat.h>

#include <QDir>
#include <QPdfDocument>
#include <filesystem>

#include "core/ItemLists.h"
#include "core/db/Records.h"
#include "tests/services/AlarmFixtures.h"

using alarmtest::AlarmWorld;
using alarmtest::ListLayout;

namespace {

// Adds two readers to the shared alarm fixture: one for the PDF a run left behind and one for the
// parameters of a recorded mail.
class EvacuationList : public AlarmWorld {
protected:
    // Gives the path only when the folder holds exactly one file. No file, several files or a
    // missing folder all give "", so tests assert on the result before they rely on it. The
    // error_code overload makes a missing folder an empty range instead of an exception.
    std::string OnlyPdf() const {
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(PdfFolder(), error))
            files.push_back(entry.path().string());
        return files.size() == 1 ? files[0] : std::string();
    }
    std::string Param(std::size_t mail, const char* name) const {
        // at() throws when there are fewer mails than expected, so a wrong index fails the test
        // rather than reading past the end.
        return core::GetTabbedParam(name, mails.at(mail).params);
    }
};

TEST_F(EvacuationList, EveryoneStillInsideWhenAskedElseTodayOnly) {
    services::AlarmMailBody = "{Recipient.CurrentVisitors}";
    services::AlarmMailRecipients = "H1;H2";
    services::PrintAlarmList();
    // Callback 9 once per host on its first row, 29 for every row, in row order.
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"9:Alm", "29:Alm", "29:Bj\xF6rk", "9:Ceder", "29:Ceder"}));
    // Both callbacks for a host's first visitor get the same field text.
    EXPECT_EQ(rows[0].second, rows[1].second);
    EXPECT_EQ(core::GetTabbedParam("ID", rows[0].second), "000001");
    const std::string pdf = OnlyPdf();
    ASSERT_FALSE(pdf.empty());
    const std::string text = alarmtest::PdfText(pdf);
    EXPECT_NE(text.find("Ceder"), std::string::npos) << text;
    // The rows of the PDF come in the same order as the callbacks.
    EXPECT_LT(text.find("Alm"), text.find("Ceder"));
    EXPECT_EQ(text.find("Dahl"), std::string::npos);
    EXPECT_EQ(services::GetRecipientCurrentVisitors("H2"),
              "Dina bes\xF6kare som \xE4r incheckade just nu:\r\nCia Ceder");

    // The callback record only grows, so it is emptied before the second run.
    rows.clear();
    // The fixed clock gives both runs the same file name. Removing the first PDF proves that the
    // one read below was written by the second run.
    std::filesystem::remove(pdf);
    // With the flag off Ceder drops out everywhere: from the callbacks, the PDF and the text for
    // host H2. Host H1 is unaffected.
    services::AlarmAllCheckedIn = false;
    services::PrintAlarmList();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"9:Alm", "29:Alm", "29:Bj\xF6rk"}));
    EXPECT_EQ(alarmtest::PdfText(OnlyPdf()).find("Ceder"), std::string::npos);
    EXPECT_EQ(services::GetRecipientCurrentVisitors("H2"), "");
    EXPECT_EQ(services::GetRecipientCurrentVisitors("H1"),
              "Dina bes\xF6kare som \xE4r incheckade just nu:\r\nAda Alm\r\nBea Bj\xF6rk");
}

TEST_F(EvacuationList, FilterIsQualifiedInTheJoinedQueryOnly) {
    // Known visitor columns get the table name and lower case, whatever case they were typed in.
    // "extra" and "Extra2" are told apart as whole words, the quoted values are left alone, and
    // "comdep" stays unqualified.
    EXPECT_EQ(
        services::QualifyAlarmFilter("ENAMN = 'x' and fnamn like 'y' or Extra2 = '' or extra = '' or comdep = 'z'"),
        "Besokare.enamn = 'x' and Besokare.fnamn like 'y' or Besokare.extra2 = '' or Besokare.extra = '' or "
        "comdep = 'z'");
    // Unqualified, "enamn" would be ambiguous in the join; the alert query has Besokare alone.
    services::AlarmExtraFilter = "enamn = 'Alm'";
    services::PrintAlarmList();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    // The filter reaches the alert callbacks as well as the printed list, and no error box comes
    // from either query.
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"9:Alm", "29:Alm"}));
    const std::string text = alarmtest::PdfText(OnlyPdf());
    EXPECT_NE(text.find("Alm"), std::string::npos);
    EXPECT_EQ(text.find("Ceder"), std::string::npos);
}

TEST_F(EvacuationList, PrintersSortedByTheLayoutTheyName) {
    run.Write("Lista.qxb", alarmtest::CardLayout());  // both kinds: the list wins
    run.Write("Kort.qxb", alarmtest::CardLayout());
    // The upper-case extension still counts as a list layout, and printer E finds the file as
    // "stor".
    run.Write("Stor.QXL", ListLayout());
    const std::string printers =
        "Printer=A;FixedLayout=Lista;\tPrinter=B;FixedLayout=Kort;\tPrinter=C;FixedLayout=Lista.qxl;\t"
        "Printer=D;FixedLayout=Saknas;\tPrinter=E;FixedLayout=stor;\tPrinter=F;FixedLayout=kort;\t"
        "Printer=G;FixedLayout=../Lista;\tPrinter=H;\t";
    // C gives an extension, D names a layout that does not exist, G contains a path and H has no
    // layout at all. None of these four ends up in either set.
    const services::AlarmPrinterSets sets = services::SortAlarmPrinters(printers, layouts.home());
    std::vector<std::string> list, cards;
    for (const auto& button : sets.listPrinters)
        list.push_back(core::GetTabbedParam("Printer", button) + ":" + core::GetTabbedParam("FixedLayout", button));
    for (const auto& button : sets.cardPrinters)
        cards.push_back(core::GetTabbedParam("Printer", button) + ":" + core::GetTabbedParam("FixedLayout", button));
    // The layout name is handed back as it is spelled on disk: "stor" becomes "Stor", and below
    // "kort" becomes "Kort".
    EXPECT_EQ(list, (std::vector<std::string>{"A:Lista", "E:Stor"}));
    EXPECT_EQ(cards, (std::vector<std::string>{"B:Kort", "F:Kort"}));
}

TEST_F(EvacuationList, PdfNameFolderAndModes) {
    // The name holds the date, 20260305, and then the time from hours downwards, 14070709, so
    // names from the same minute still differ.
    EXPECT_EQ(services::AlarmPdfFileName(alarmtest::FixedNow()), "VisitorAlarm - 2026030514070709.pdf");
    // A list from two days ago goes; one from this morning stays.
    ASSERT_EQ(::mkdir(PdfFolder().c_str(), 0755), 0);
    const std::string old = PdfFolder() + "VisitorAlarm - 1.pdf";
    const std::string recent = PdfFolder() + "VisitorAlarm - 2.pdf";
    testsupport::WriteFileBytes(old, "x");
    testsupport::WriteFileBytes(recent, "x");
    // The ages are set through the file system's own clock, not the fixed time of the fixture: 48
    // hours for the file that must go and 5 hours for the one that must stay.
    std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    std::filesystem::last_write_time(recent, std::filesystem::file_time_type::clock::now() - std::chrono::hours(5));
    services::PrintAlarmList();
    struct stat info {};
    ASSERT_EQ(::stat(PdfFolder().c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const std::string pdf = PdfFolder() + "VisitorAlarm - 2026030514070709.pdf";
    ASSERT_EQ(::stat(pdf.c_str(), &info), 0);
    // The PDF names people in the building, so only its owner may read it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(testsupport::PathExists(old));
    EXPECT_TRUE(testsupport::PathExists(recent));
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(Param(0, "Attachments"), pdf);
}

TEST_F(EvacuationList, ForeignPdfFolderIsNotUsedButTheMailGoes) {
    testsupport::TempDir elsewhere;
    const std::string log = layouts.home() + "log.txt";
    testsupport::WriteFileBytes(log, "");
    // First a symbolic link to another folder stands where the PDF folder should be, then an
    // ordinary file.
    for (const bool link : {true, false}) {
        // The last character, the slash, is cut off so that the path names the link or file itself
        // and not what lies behind it. remove_all deletes a link without touching its target.
        std::filesystem::remove_all(PdfFolder().substr(0, PdfFolder().size() - 1));
        if (link)
            std::filesystem::create_directory_symlink(elsewhere.path(), PdfFolder().substr(0, PdfFolder().size() - 1));
        else
            testsupport::WriteFileBytes(PdfFolder().substr(0, PdfFolder().size() - 1), "not a folder");
        mails.clear();
        services::PrintAlarmList();
        // Nothing may have been written through the link into the folder it points to.
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path())) << link;
        ASSERT_EQ(mails.size(), 1u) << link;
        // The mail still goes out, with an empty attachment parameter.
        EXPECT_EQ(Param(0, "Attachments"), "") << link;
        EXPECT_NE(testsupport::ReadFileBytes(log).find("orvanta-alarm is not a folder of this user"),
                  std::string::npos);
    }
}

TEST_F(EvacuationList, MailPerRecipient) {
    // These are the tokens by display name; the host's own data replace them in both subject and
    // body.
    services::AlarmMailSubject = "Larm {Mottagare F\xF6rnamn}{Mottagarens nuvarande bes\xF6kare}";
    services::AlarmMailBody = "Hej {Mottagare Efternamn}, {Mottagare Epost}";
    services::AlarmMailRecipients = "H1;x' or '1'='1; a@x.test ;H2;;";
    services::PrintAlarmList();
    ASSERT_EQ(mails.size(), 3u);  // H2 has no address
    // A host id gets its own address and the host items; the body has no current-visitors token,
    // so the subject's display-name token stays empty (no query).
    EXPECT_EQ(Param(0, "To"), "anna@x.test");
    EXPECT_EQ(mails[0].subject, "Larm Anna");
    EXPECT_EQ(mails[0].body, "Hej Ek, anna@x.test");
    EXPECT_EQ(Param(0, "From"), "larm@x.test");
    EXPECT_EQ(Param(0, "Host"), "smtp.x.test");
    EXPECT_EQ(Param(0, "Password"), "p");
    EXPECT_FALSE(Param(0, "Attachments").empty());
    // The injection finds no host: the text is taken as an address, every placeholder empty.
    EXPECT_EQ(Param(1, "To"), "x' or '1'='1");
    EXPECT_EQ(mails[1].subject, "Larm ");
    EXPECT_EQ(Param(2, "To"), "a@x.test");
    EXPECT_EQ(mails[2].body, "Hej , ");
    core::Query hosts;
    ASSERT_TRUE(core::OpenQuery(core::SqlText("select count(*) from Mottag"), hosts, db, true));
    // Both hosts are still in the table after the quoted text was looked up as a host id.
    EXPECT_EQ(hosts.Text(0), "2");
    EXPECT_EQ(services::GetAlarmHostRecord("x' or '1'='1"), "");

    // With this token in the body the visitors are fetched, and the display-name token in the
    // subject is then filled too. It follows "Anna" directly because the subject has nothing
    // between its two tokens.
    services::AlarmMailBody = "{Recipient.CurrentVisitors}";
    services::AlarmMailRecipients = "H1";
    mails.clear();
    services::PrintAlarmList();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].subject, "Larm AnnaDina bes\xF6kare som \xE4r incheckade just nu:\r\nAda Alm\r\nBea Bj\xF6rk");
}

TEST_F(EvacuationList, CurrentVisitorsTakeOnlyRealColumnsFromTheAlertSettings) {
    // Gives Ceder a number to show, so that the first case below differs from the other two.
    ASSERT_TRUE(core::ExecStatement(core::SqlText("update Besokare set Nr = '070-1' where ID = '000003'"), db, true));
    // The setting names a column whose value is put after the visitor's name. A name that is no
    // column of the table adds nothing, and the visitor is still listed.
    for (const auto& [field, expected] :
         {std::pair{"Nr", "Cia Ceder 070-1"}, {"NoSuchColumn", "Cia Ceder"}, {"x; drop table besokare", "Cia Ceder"}}) {
        services::AlertSettingsText() = std::string("Visitor.SMSNumberField=") + field + "\t";
        EXPECT_EQ(services::GetRecipientCurrentVisitors("H2"),
                  std::string("Dina bes\xF6kare som \xE4r incheckade just nu:\r\n") + expected)
            << field;
    }
    // The table and its column are still there after the third case.
    EXPECT_TRUE(core::TableHasField("Enamn", "Besokare", db));
}

TEST_F(EvacuationList, ListColumnsFromCnmOrFromTheGrid) {
    // The widths are split at semicolons and use a decimal comma. Each is multiplied by four: 30
    // gives 120, 40,5 gives 162 and 20,125 gives 80,5.
    run.Write("Namn.qxl", ListLayout("fnamn=F\xF6rnamn[DB];Efternamn;Foretag=Firma", "30;40,5;20,125"));
    // Written in lower case although the file is "Namn.qxl": the layout is found regardless of
    // case.
    services::AlarmMailLayout = "namn.qxl";
    services::PrintAlarmList();
    const printing::ListColumns cnm = run.engine.GetListColumns();
    // "[DB]" is removed from a caption, and a column without "=" uses its name as the caption.
    EXPECT_EQ(cnm.captions, "F\xF6rnamn\tEfternamn\tFirma\t");
    EXPECT_EQ(cnm.widths, "120\t162\t80\t");  // 80,5 rounds to even
    EXPECT_EQ(cnm.alignments, "-1\t-1\t-1\t");
    const std::string text = alarmtest::PdfText(OnlyPdf());
    // The text read from the PDF is compared as UTF-8, where "ö" is two bytes, unlike the single
    // byte in the captions above.
    EXPECT_NE(text.find("F\xC3\xB6rnamn"), std::string::npos) << text;
    QPdfDocument document;
    ASSERT_EQ(document.load(QString::fromStdString(OnlyPdf())), QPdfDocument::Error::None);
    QDir().mkpath(QStringLiteral(ORVANTA_ARTIFACT_DIR));
    document.render(0, QSize(595, 842)).save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/evacuation-list-page1.png"));
    EXPECT_LT(text.find("Ada"), text.find("Bea"));
    EXPECT_NE(text.find("Alfa AB"), std::string::npos);

    services::AlarmMailLayout = "Lista.qxl";
    // The state of the alarm is dropped before InitAlarm is called again with other captions. The
    // first list holds the visitor's fields and the second the host's.
    services::ForgetAlarm();
    services::InitAlarm("alarm", "enamn=Efternamn\tfnamn=F\xF6rnamn\tforetag=F\xF6retag\t", "comdep=Avdelning\t");
    // The PDF of the first run has the same name, so it is removed before the next one is made.
    std::filesystem::remove(OnlyPdf());
    services::PrintAlarmList();
    const printing::ListColumns grid = run.engine.GetListColumns();
    // Status (20) is the first grid column: its width goes to the next shown one.
    EXPECT_EQ(core::GetTabbedItem(0, grid.captions), "Efternamn");
    EXPECT_EQ(core::GetTabbedItem(1, grid.captions), "F\xF6rnamn");
    EXPECT_EQ(core::GetTabbedItem(2, grid.captions), "F\xF6retag");
    EXPECT_EQ(core::GetTabbedItem(0, grid.widths), "110");
    EXPECT_EQ(core::GetTabbedItem(1, grid.widths), "80");
    EXPECT_EQ(core::GetTabbedItem(2, grid.widths), "80");
    EXPECT_EQ(core::GetTabbedItem(0, grid.alignments), "-1");
    // A host column is told from a visitor column by the "Mot" put before its caption.
    EXPECT_NE(grid.captions.find("\tMot Avdelning\t"), std::string::npos);
    EXPECT_EQ(grid.captions.find("id_Visit"), std::string::npos);  // hidden
}

TEST_F(EvacuationList, ColumnsOnlyTheVisitFieldsServeAreFilledOnEveryRow) {
    // "InCheckad Klockslag" is no column of the query: the visit fields by display name serve it,
    // built on the first row and then for every row; the other columns keep their query values.
    run.Write("Tider.qxl", ListLayout("InCheckad Klockslag=Tid;Efternamn", "20;40"));
    services::AlarmMailLayout = "Tider.qxl";
    services::PrintAlarmList();
    const std::string text = alarmtest::PdfText(OnlyPdf());
    // The three times belong to the three visitors, so a value filled in once and repeated on
    // every row would leave two of them missing.
    for (const char* value : {"09:00", "10:00", "15:00", "Alm", "Bj\xC3\xB6rk", "Ceder"})
        EXPECT_NE(text.find(value), std::string::npos) << value << "\n" << text;
    // The times also have to stand in row order, which ties each one to its own visitor.
    EXPECT_LT(text.find("09:00"), text.find("10:00"));
    EXPECT_LT(text.find("10:00"), text.find("15:00"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(EvacuationList, PreviewOffersNoPrintingAndMissingLayoutGoesOn) {
    // "-1" is the preview; the PDF's layout is missing.
    services::AlarmPrinters = "Printer=-1;FixedLayout=Lista;";
    services::AlarmMailLayout = "Borta.qxl";
    services::PrintAlarmList();
    ASSERT_EQ(run.dialogs.previews.size(), 1u);
    // The preview shown during an alarm must not offer to print.
    EXPECT_FALSE(run.dialogs.previews[0].printButton);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "Layout " + layouts.home() + "Borta.qxl saknas.");
    EXPECT_EQ(mails.size(), 1u);  // the hosts are told without the list
    // Five calls: two for the hosts and three for the visitors.
    EXPECT_EQ(rows.size(), 5u);
}

TEST_F(EvacuationList, EveryPreviewPrinterShowsTheListAndEachCardOnScreen) {
    run.Write("Kort.qxb", alarmtest::CardLayout());
    // Without mail no PDF is needed, so the recorded previews are all that this test has to count.
    services::AlarmMailDisabled = true;
    // The printer-button editor stores its preview entry by its caption.
    for (const char* preview : {"(Granska)", "-1", ""}) {
        SCOPED_TRACE(preview);
        // The recorder is shared by the three rounds, so each one starts from an empty list.
        run.dialogs.previews.clear();
        services::AlarmPrinters =
            std::string("Printer=") + preview + ";FixedLayout=Lista;\tPrinter=" + preview + ";FixedLayout=Kort;";
        services::PrintAlarmList();
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        ASSERT_EQ(run.dialogs.previews.size(), 4u);  // the list's one page, then a card per visitor
        // The list page is taller than a card, which shows that the list came first.
        EXPECT_GT(run.dialogs.previews[0].front.height(), run.dialogs.previews[1].front.height());
        EXPECT_EQ(run.dialogs.previews[1].front.size(), run.dialogs.previews[3].front.size());
    }
}

TEST_F(EvacuationList, PreviewsOpenLastSoNothingWaitsForThem) {
    run.Write("Kort.qxb", alarmtest::CardLayout());
    // Previews first in the list, a printer that cannot be used after them.
    services::AlarmPrinters =
        "Printer=(Granska);FixedLayout=Lista;\tPrinter=-1;FixedLayout=Kort;\tPrinter=Borta;FixedLayout=Kort;";
    struct Seen {
        std::size_t mails, alerts, boxes;
        bool pdf;
    };
    std::vector<Seen> seen;
    // The fixture's own recorder is kept and called by the replacement, so that the dialog still
    // gets its usual answer.
    const auto recorded = run.engine.Dialogs().showPreview;
    run.engine.Dialogs().showPreview = [&](QImage& front, const QImage* back, bool print, bool next) {
        // Takes a snapshot of what has been done at the moment each preview opens; counts taken
        // after the run could not show the order. The lambda refers to locals of this test and
        // must not be called once the test body has ended.
        seen.push_back({mails.size(), rows.size(), boxes().size(), !OnlyPdf().empty()});
        return recorded(front, back, print, next);
    };
    services::PrintAlarmList();
    // One list page and three cards. The unusable printer adds no preview.
    ASSERT_EQ(seen.size(), 4u);  // the list's page, then a card per visitor
    for (const Seen& at : seen) {
        EXPECT_EQ(at.mails, 1u);   // the mail has gone
        EXPECT_EQ(at.alerts, 5u);  // every alert is handed out
        EXPECT_EQ(at.boxes, 1u);   // the printer that failed was told first
        EXPECT_TRUE(at.pdf);
    }
}

TEST_F(EvacuationList, NoRecipientNoWordOfTheMissingMailLayout) {
    services::AlarmPrinters = "Printer=-1;FixedLayout=Lista;";
    services::AlarmMailLayout = "";
    // The second text has only blank parts and counts as no recipient. Without anyone to mail, no
    // PDF is wanted, so the missing layout is not worth a message.
    for (const char* recipients : {"", " ; "}) {
        SCOPED_TRACE(recipients);
        services::AlarmMailRecipients = recipients;
        services::PrintAlarmList();
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_TRUE(mails.empty());
    }
}

TEST_F(EvacuationList, PrinterThatCannotBeUsedIsToldOnceAndTheRestGoesOn) {
    run.Write("Kort.qxb", alarmtest::CardLayout());
    services::AlarmPrinters =
        "Printer=Borta;FixedLayout=Lista;\tPrinter=Borta;FixedLayout=Kort;\tPrinter=-1;FixedLayout=Kort;";
    services::PrintAlarmList();
    // Told once for the list and once for the cards, not once per visitor; the cards on screen,
    // the PDF, the mail and the alerts all go on.
    const std::string told = "Det gick inte att skriva ut larmlistan p\xE5 skrivaren Borta.";
    EXPECT_EQ(boxes(), (std::vector<std::string>{told, told}));
    // One card for each of the three visitors, from the last printer entry alone.
    EXPECT_EQ(run.dialogs.previews.size(), 3u);
    EXPECT_FALSE(OnlyPdf().empty());
    EXPECT_EQ(mails.size(), 1u);
    EXPECT_EQ(rows.size(), 5u);
}

TEST_F(EvacuationList, NoMailLayoutIsToldOnceAndTheMailGoesWithoutTheList) {
    services::AlarmPrinters = "Printer=-1;FixedLayout=Lista;";
    const std::string told = "Ingen layout \xE4r vald f\xF6r larmlistans e-post: ingen PDF skapas.";
    // A layout name of only spaces is treated like an empty one.
    for (const char* layout : {"", " "}) {
        SCOPED_TRACE(layout);
        // The boxes pile up over both rounds, so only those added since this count are compared.
        const std::size_t before = boxes().size();
        mails.clear();
        services::AlarmMailLayout = layout;
        services::PrintAlarmList();
        EXPECT_EQ(std::vector<std::string>(boxes().begin() + static_cast<std::ptrdiff_t>(before), boxes().end()),
                  std::vector<std::string>{told});
        // The folder is not even created when there is no PDF to put in it.
        EXPECT_FALSE(testsupport::PathExists(PdfFolder()));
        ASSERT_EQ(mails.size(), 1u);
        EXPECT_EQ(Param(0, "Attachments"), "");
    }
    EXPECT_EQ(run.dialogs.previews.size(), 2u);  // the list printed both times
}

TEST_F(EvacuationList, MailDisabledWithoutListPrinterStillPrintsCardsAndAlerts) {
    run.Write("Kort.qxb", alarmtest::CardLayout());
    services::AlarmMailDisabled = true;
    // This printer entry names a card layout, so there is no list to print, and the failed queue
    // is told once although three cards were due.
    services::AlarmPrinters = "Printer=NoSuchQueue;FixedLayout=Kort;";
    services::PrintAlarmList();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Det gick inte att skriva ut larmlistan p\xE5 skrivaren NoSuchQueue."});
    EXPECT_TRUE(mails.empty());
    EXPECT_FALSE(testsupport::PathExists(PdfFolder()));
    EXPECT_EQ(rows.size(), 5u);
    // The print field list of the last card.
    EXPECT_EQ(run.engine.GetPrintVariable("Efternamn"), "Ceder");
    EXPECT_EQ(run.engine.GetPrintVariable("F\xF6rnamn"), "Cia");
    EXPECT_EQ(run.engine.GetPrintVariable("Mottagare Efternamn"), "Berg");
    EXPECT_EQ(run.engine.GetPrintVariable("Mottagare Avdelning"), "Lager");
    EXPECT_EQ(run.engine.GetPrintVariable("InCheckad Klockslag"), "15:00");
    // The number of visitors listed, not the position of this card.
    EXPECT_EQ(run.engine.GetPrintVariable("Antal poster"), "3");
    EXPECT_EQ(run.engine.GetPrintVariable("Dagens datum"), "2026-03-05");
}

TEST_F(EvacuationList, NothingToListAndFailingQueries) {
    // With this status nobody counts as inside, so the query succeeds and finds no rows.
    ASSERT_TRUE(core::ExecStatement(core::SqlText("update Besokare set Status = '3'"), db, true));
    services::PrintAlarmList();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Det finns inget att skriva ut"});
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(mails.empty());

    // Now the query itself fails. That must give the error box and not a second "nothing to
    // print"; the first box is still in the record.
    ASSERT_TRUE(core::ExecStatement(core::SqlText("drop table Besokare"), db, true));
    services::PrintAlarmList();
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Det finns inget att skriva ut", "fel"}));

    // Before InitAlarm there is no connection to list from: nothing is shown or sent.
    services::ForgetAlarm();
    // ForgetAlarm drops the connection, and the run must then end without adding a third box.
    services::PrintAlarmList();
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_TRUE(mails.empty());
}

TEST_F(EvacuationList, VisitFieldsByDisplayName) {
    // The plain number "1" finds the visitor whose ID is "000001".
    const std::string fields = services::GetAlarmVisitFields("1", "Besokare");
    EXPECT_EQ(core::GetTabbedParam("Efternamn", fields), "Alm");
    // Fields of the host carry "Mottagare" before the caption, which keeps them apart from the
    // visitor's own.
    EXPECT_EQ(core::GetTabbedParam("Mottagare F\xF6rnamn", fields), "Anna");
    EXPECT_EQ(core::GetTabbedParam("InCheckad Datum", fields), "2026-03-05");
    EXPECT_EQ(core::GetTabbedParam("InCheckad Klockslag", fields), "09:00");
    EXPECT_EQ(core::GetTabbedParam("Grupp Nummer", fields), "1");
    EXPECT_EQ(core::GetTabbedParam("Dagens datum och tid", fields), "2026-03-05 14:07");
    // A text that is not a number matches no visitor, so the condition in it does not bring Alm
    // back.
    EXPECT_EQ(services::GetAlarmVisitFields("1 or 1=1", "Besokare").find("Alm"), std::string::npos);
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
