// The classic kiosk form driven with keys as a visitor types them, on an SQLite visitor database
// with a small host table, and the badge's print field list it leaves after OK.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/qt/QtText.h"
#include "registration/RegistrationState.h"
#include "registration/kiosk/KioskInputForm.h"
#include "registration/kiosk/KioskVisit.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/RegConnection.h"
#include "registration/window/DbConnectionLostDialog.h"
#include "tests/registration/support/LanguageTestState.h"
#include "tests/registration/support/RegTestSupport.h"

using registration::TdlgInput;

namespace {

using regtest::Cp;
QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QWidget* Focus() { return QApplication::focusWidget(); }

// Types Text into the focused control, one key press per character, as a keyboard does.
void Type(const QString& text) {
    for (const QChar c : text) {
        const int key =
            c.unicode() < 128 && c.isLetterOrNumber() ? c.toUpper().unicode() : static_cast<int>(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(Focus(), &press);
        QApplication::sendEvent(Focus(), &release);
    }
}
void Key(int key) { QTest::keyClick(Focus(), static_cast<Qt::Key>(key)); }
// Lets the host search timer run out.
void WaitForSearch() { QTest::qWait(TdlgInput::kSearchDelayMs + 150); }

class KioskForm : public regtest::VisitorDbTest {
protected:
    void SetUp() override {
        testsupport::MakeEmptySystemFolder();
        regtest::VisitorDbTest::SetUp();
        if (!ready) return;
        AddHost("101", "Berg", "Anna", "Sales");
        AddHost("102", "Lund", "Anders", "Sales");
        AddHost("103", "Ek", "Andrea", "Support");
        AddHost("104", "Holm", "Andreas", "IT");
        AddHost("105", "Sand", "Andy", "IT");
        AddHost("106", "Nyberg", "Annika", "Ekonomi");
        AddHost("107", "Andersson", "Karl", "HR");
        AddHost("108", "Berg", "Sandra", Cp("Andningsvård"));
        Exec(
            core::SqlText("update [Mottag] set [Telefon] = '555 12', [EXTRA] = 'Hus A', [EXTRA2] = 'Plan 2' "
                          "where [id_mottag] = '101'"));
        registration::State().reg.activeFields = "Mottagare=1";
        registration::State().language.currentLanguage = "Svenska";
        testsupport::WriteSystemFile(
            "Svenska.txt",
            Cp("[FieldNames]\r\nBesokare.Namn=Ditt namn\r\nNamn=Namn\r\nBesokare.Mottagare=Vem besöker du?\r\n"
               "Foretag=Firma\r\n"
               "[Buttons]\r\nbtOK=Klar\r\n[Text]\r\nVisitorInfo=Fyll i och tryck Retur\r\n"
               "EmptyMessage=Fältet måste fyllas i\r\nResult1=Välkommen {Förnamn}\r\n"
               "Result2=till {Mottagare}\r\n"));
    }
    void TearDown() override {
        regtest::VisitorDbTest::TearDown();
        testsupport::MakeEmptySystemFolder();
    }

    // A form shown and active, the focus in its first field.
    std::unique_ptr<TdlgInput> OpenForm() {
        auto form = std::make_unique<TdlgInput>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }

    regtest::Boxes boxes;
};

INSTANTIATE_TEST_SUITE_P(Sqlite, KioskForm, ::testing::Values(regtest::Backend::Sqlite), regtest::BackendName);

TEST_P(KioskForm, FieldsComeFromOrderAndActiveFields) {
    struct Row {
        const char* name;
        std::string order;
        std::string active;
        std::vector<std::string> fields;
    };
    const Row rows[] = {
        {"no active fields: name and company only, in order",
         "Foretag\tExtra\tNamn\tMottagare",
         "",
         {"Foretag", "Namn"}},
        {"company shows even when unchecked",
         "Namn\tForetag\tExtra",
         "Foretag=0\tExtra=1",
         {"Namn", "Foretag", "Extra"}},
        {"unknown names skipped, repeats once",
         "Namn\tBogus\tnamn\tMottagare\tForetag\tMOTTAGARE",
         "Mottagare=1\tBogus=1",
         {"Namn", "Mottagare", "Foretag"}},
        {"only the value 1 activates",
         "Namn\tNr\tRegnr\tExtra2",
         "Nr=1\tRegnr=yes\tExtra2=1",
         {"Namn", "Nr", "Extra2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        registration::State().reg.fieldOrder = row.order;
        registration::State().reg.activeFields = row.active;
        TdlgInput form;
        EXPECT_EQ(form.FieldNames(), row.fields);
    }
}

TEST_P(KioskForm, TextsFromTheLanguageFileOrDefaults) {
    {
        TdlgInput form;
        EXPECT_EQ(core::QStringToCp(form.FieldLabel("Namn")->text()), "Ditt namn");
        EXPECT_EQ(form.FieldLabel("Mottagare")->text(), Q("Vem besöker du?"));
        EXPECT_EQ(form.FieldLabel("Foretag")->text(), "Firma");  // the key without its table
        EXPECT_EQ(form.btOK()->text(), "Klar");
        EXPECT_EQ(form.btCancel()->text(), "Avbryt");
        EXPECT_EQ(form.laInfo()->text(), "Fyll i och tryck Retur");
        EXPECT_EQ(registration::State().language.resultTemplate1, Cp("Välkommen {Förnamn}"));
        EXPECT_EQ(registration::State().language.resultTemplate2, "till {Mottagare}");
    }
    registration::State().language.currentLanguage = "English";  // no such file
    TdlgInput form;
    EXPECT_EQ(form.FieldLabel("Namn")->text(), "Namn");
    EXPECT_EQ(form.FieldLabel("Mottagare")->text(), "Mottagare");
    EXPECT_EQ(form.FieldLabel("Foretag")->text(), Q("Företag"));
    EXPECT_EQ(form.btOK()->text(), "OK");
    EXPECT_EQ(form.laInfo()->text(), "");
    EXPECT_EQ(registration::State().language.resultTemplate1, "");
}

TEST_P(KioskForm, GrowsFieldByFieldAndRevealsTheButtonsAfterTheLast) {
    registration::State().reg.activeFields = "Extra=1";  // Namn, Foretag, Extra
    TdlgInput form;
    EXPECT_EQ(form.ClientHeight(), 0);  // a bare border before the first field is entered
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QLineEdit* name = form.FieldEdit("Namn");
    ASSERT_EQ(Focus(), name);
    EXPECT_FALSE(form.FieldLabel("Namn")->isHidden());
    const int first = form.ClientHeight();
    EXPECT_EQ(first, TdlgInput::kStripHeight + name->y() + name->height() + 8);
    EXPECT_EQ(form.Sh()->geometry(), name->geometry().adjusted(-2, -2, 2, 2));

    Type("Karl Lund");
    Key(Qt::Key_Return);
    QLineEdit* company = form.FieldEdit("Foretag");
    ASSERT_EQ(Focus(), company);
    EXPECT_TRUE(form.FieldLabel("Namn")->isHidden());  // a filled field shows its value only
    EXPECT_GT(form.ClientHeight(), first);
    EXPECT_EQ(form.Sh()->geometry(), company->geometry().adjusted(-2, -2, 2, 2));
    EXPECT_TRUE(form.btOK()->isHidden());

    Key(Qt::Key_Down);  // an empty company may be left
    ASSERT_EQ(Focus(), form.FieldEdit("Extra"));
    Key(Qt::Key_Up);
    EXPECT_EQ(Focus(), company);
    Key(Qt::Key_Down);
    const int beforeButtons = form.ClientHeight();
    Key(Qt::Key_Return);  // the last field
    EXPECT_FALSE(form.btOK()->isHidden());
    EXPECT_FALSE(form.btCancel()->isHidden());
    EXPECT_EQ(Focus(), form.btOK());
    EXPECT_EQ(form.ClientHeight(), beforeButtons + form.btOK()->height() + 8);
    EXPECT_EQ(form.Sh()->geometry(), form.btOK()->geometry().adjusted(-2, -2, 2, 2));
    EXPECT_EQ(form.btCancel()->geometry().right() + 1, form.Panel1()->width() - 8);
    EXPECT_EQ(form.btOK()->geometry().right() + 1, form.btCancel()->x() - 8);
    EXPECT_EQ(form.Panel1()->height(), form.btOK()->y() + form.btOK()->height() + 8);

    Key(Qt::Key_Return);  // Enter on OK presses it
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.FieldValues(), "Namn=Karl Lund\t");
}

TEST_P(KioskForm, TheNameCannotBeLeftEmpty) {
    struct Row {
        const char* name;
        bool message;  // the language has an "EmptyMessage"
        QString typed;
    };
    const Row rows[] = {
        {"with the message", true, ""}, {"blanks only", true, "   "}, {"without the message", false, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.message) testsupport::WriteSystemFile("Svenska.txt", "[Text]\r\n");
        boxes.texts.clear();
        auto form = OpenForm();
        Type(row.typed);
        Key(Qt::Key_Return);
        EXPECT_EQ(Focus(), form->FieldEdit("Namn"));
        EXPECT_FALSE(form->FieldLabel("Namn")->isHidden());
        EXPECT_EQ(boxes.texts,
                  row.message ? std::vector<std::string>{Cp("Fältet måste fyllas i")} : std::vector<std::string>{});
        // A click into the next field does not get past it either.
        QTest::mouseClick(form->FieldEdit("Foretag"), Qt::LeftButton);
        EXPECT_EQ(Focus(), form->FieldEdit("Namn"));
    }
}

TEST_P(KioskForm, MustNotBeEmptyHoldsForTheNamedFieldsAndAtOk) {
    registration::State().app.mustNotBeEmpty = "Foretag=1\tNamn=0";
    auto form = OpenForm();
    Type("Karl Lund");
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);  // empty company
    EXPECT_EQ(Focus(), form->FieldEdit("Foretag"));
    Type("Acme");
    Key(Qt::Key_Return);
    ASSERT_EQ(Focus(), form->FieldEdit("Mottagare"));
    Key(Qt::Key_Return);  // the host may be empty: on to OK
    ASSERT_EQ(Focus(), form->btOK());
    // Back up to the name, empty it and click OK: the form stays open on the name.
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    ASSERT_EQ(Focus(), form->FieldEdit("Namn"));
    form->FieldEdit("Namn")->clear();
    boxes.texts.clear();
    QTest::mouseClick(form->btOK(), Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Focus(), form->FieldEdit("Namn"));
    EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST_P(KioskForm, CapitalsAndCharactersTheCodePageLacks) {
    registration::State().reg.activeFields = "Regnr=1\tExtra=1";
    registration::State().app.capitals = "Namn=AA\tRegnr=1";
    auto form = OpenForm();
    Type(Q("Åsa Öberg"));
    EXPECT_EQ(form->FieldEdit("Namn")->text(), Q("Åsa Öberg"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    Type(Q("abc 123 åäö é"));
    EXPECT_EQ(form->FieldEdit("Regnr")->text(), Q("ABC 123 ÅÄÖ É"));
    Key(Qt::Key_Return);
    QLineEdit* extra = form->FieldEdit("Extra");
    Type(Q("Zoë Łukasz 李"));  // Ł and 李 are refused as typed
    EXPECT_EQ(extra->text(), Q("Zoë ukasz "));
    extra->clear();
    extra->insert(QStringLiteral("a\tMotID=7"));  // a pasted TAB cannot add a record item
    EXPECT_EQ(extra->text(), QStringLiteral("a MotID=7"));
    const std::string long500(500, 'x');
    extra->setText(QString::fromLatin1(long500));
    EXPECT_EQ(core::GetTabbedParam("Extra", form->FieldValues()), long500);
}

TEST_P(KioskForm, HostSearchStartsAtThreeCharactersAfterTheDelay) {
    auto form = OpenForm();
    form->FieldEdit("Mottagare")->setFocus();
    Type("an");
    EXPECT_TRUE(form->timChange()->isActive());
    EXPECT_EQ(form->timChange()->interval(), 300);
    WaitForSearch();
    EXPECT_TRUE(form->laCount()->isHidden());
    EXPECT_EQ(form->HitCount(), 0);

    Type("n");  // "ann": Anna and Annika
    EXPECT_TRUE(form->timChange()->isActive());
    EXPECT_EQ(form->HitCount(), 0);  // not before the timer
    WaitForSearch();
    EXPECT_EQ(form->laCount()->text(), "2");
    ASSERT_TRUE(form->HostListOpen());
    EXPECT_EQ(form->cbMottagare()->count(), 2);
    EXPECT_EQ(form->cbMottagare()->item(0)->text(), "Anna Berg Sales");
    EXPECT_EQ(form->cbMottagare()->width(), form->FieldEdit("Mottagare")->width());
    EXPECT_EQ(form->cbMottagare()->currentRow(), -1);
    EXPECT_EQ(Focus(), form->FieldEdit("Mottagare"));  // the list takes no focus

    // Blanks are no words to look for.
    form->FieldEdit("Mottagare")->clear();
    Type("    ");
    WaitForSearch();
    EXPECT_TRUE(form->laCount()->isHidden());
    EXPECT_FALSE(form->HostListOpen());
}

TEST_P(KioskForm, MoreMatchesThanHitsOpenNoListUntilEnter) {
    auto form = OpenForm();
    form->FieldEdit("Mottagare")->setFocus();
    Type("and");
    WaitForSearch();
    EXPECT_EQ(form->laCount()->text(), "6");
    EXPECT_FALSE(form->HostListOpen());
    Key(Qt::Key_Return);
    ASSERT_TRUE(form->HostListOpen());
    EXPECT_EQ(form->cbMottagare()->count(), 6);
    EXPECT_EQ(Focus(), form->FieldEdit("Mottagare"));
    // Enter with no row chosen keeps the typed text as the host and goes to OK.
    Key(Qt::Key_Return);
    EXPECT_FALSE(form->HostListOpen());
    EXPECT_EQ(Focus(), form->btOK());
    EXPECT_EQ(form->ChosenHostId(), "");
    EXPECT_EQ(form->FieldEdit("Mottagare")->text(), "and");
}

TEST_P(KioskForm, PickingAHost) {
    enum class Pick { DownEnter, Click, SingleMatch };
    struct Row {
        const char* name;
        const char* typed;
        Pick pick;
        const char* id;
        const char* text;
        bool focusOk;
    };
    const Row rows[] = {
        {"second row by Down, Down, Up, Down and Enter", "ann", Pick::DownEnter, "106", "Annika Nyberg Ekonomi", false},
        {"a click on a row", "ann", Pick::Click, "101", "Anna Berg Sales", false},
        {"the only match by Enter", "anna", Pick::SingleMatch, "101", "Anna Berg Sales", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto form = OpenForm();
        QLineEdit* host = form->FieldEdit("Mottagare");
        host->setFocus();
        Type(row.typed);
        WaitForSearch();
        ASSERT_TRUE(form->HostListOpen());
        QListWidget* list = form->cbMottagare();
        if (row.pick == Pick::DownEnter) {
            for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down}) Key(key);
            EXPECT_EQ(list->currentRow(), 1);  // stays on the last row
            Key(Qt::Key_Return);
        } else if (row.pick == Pick::Click) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        } else {
            Key(Qt::Key_Return);
        }
        EXPECT_FALSE(form->HostListOpen());
        EXPECT_EQ(form->ChosenHostId(), row.id);
        EXPECT_EQ(core::QStringToCp(host->text()), row.text);
        EXPECT_FALSE(form->timChange()->isActive());  // writing the pick starts no search
        EXPECT_EQ(Focus(), row.focusOk ? static_cast<QWidget*>(form->btOK()) : host);
        if (!row.focusOk) {
            Key(Qt::Key_Return);  // a chosen host: on to OK
            EXPECT_EQ(Focus(), form->btOK());
            EXPECT_EQ(form->ChosenHostId(), row.id);
        }
    }
}

TEST_P(KioskForm, EscClosesTheListFirstThenTheForm) {
    auto form = OpenForm();
    form->FieldEdit("Mottagare")->setFocus();
    Type("ann");
    WaitForSearch();
    ASSERT_TRUE(form->HostListOpen());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form->HostListOpen());
    EXPECT_TRUE(form->isVisible());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_P(KioskForm, WithoutADatabaseTheTypedHostStays) {
    registration::CloseRegConnection();
    registration::State().database.name.clear();
    registration::SetConnectionLostRunner([](const std::function<bool()>&) { return false; });
    auto form = OpenForm();
    form->FieldEdit("Mottagare")->setFocus();
    Type("Anna");
    WaitForSearch();
    EXPECT_EQ(form->laCount()->text(), "-1");
    EXPECT_FALSE(form->HostListOpen());
    Key(Qt::Key_Return);
    EXPECT_EQ(Focus(), form->btOK());
    EXPECT_EQ(form->ChosenHostId(), "");
    EXPECT_EQ(core::GetTabbedParam("Mottagare", form->FieldValues()), "Anna");
}

TEST(KioskVisitRecord, NameSplitAtTheLastBlank) {
    struct Row {
        const char* name;
        std::string fields;
        std::string host;
        std::string visit;
    };
    const Row rows[] = {
        {"three words", "Namn=Karl Johan Lund\tForetag=Acme\t", "", "Fnamn=Karl Johan\tEnamn=Lund\tForetag=Acme\t"},
        {"one word", "Namn=Lund\t", "", "Enamn=Lund\t"},
        {"blanks around", "Namn=  Karl   Lund  \t", "", "Fnamn=Karl\tEnamn=Lund\t"},
        {"picked host, every field", "Namn=A B\tPersonnr=1\tForetag=C\tNr=2\tRegnr=3\tExtra=4\tExtra2=5\tMottagare=M\t",
         "101", "MotID=101\tFnamn=A\tEnamn=B\tPersonnr=1\tForetag=C\tNr=2\tRegnr=3\tExtra=4\tExtra2=5\tMottagare=M\t"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(registration::BuildKioskVisit(row.fields, row.host), row.visit);
    }
}

// The whole kiosk registration through ShowKioskInput, the form driven while it runs modally.
class KioskRegistration : public KioskForm {
protected:
    void SetUp() override {
        KioskForm::SetUp();
        if (!ready) return;
        registration::State().reg.regArende = Cp("Möte\tLeverans");
        printFields = {"Gammal\trad"};
    }

    // Runs ShowKioskInput while Script drives the open form; the form is cancelled if the script
    // leaves it open.
    bool Run(const std::function<void(TdlgInput&)>& script) {
        QTimer::singleShot(0, [&script] {
            auto* form = qobject_cast<TdlgInput*>(QApplication::activeModalWidget());
            if (!form) {
                ADD_FAILURE() << "no kiosk form";
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            script(*form);
            if (form->isVisible()) form->reject();
        });
        return registration::ShowKioskInput(printFields);
    }
    int VisitCount() { return std::stoi(Value(core::SqlText("select count(*) from [Besokare]"))); }

    std::vector<std::string> printFields;
};

INSTANTIATE_TEST_SUITE_P(Sqlite, KioskRegistration, ::testing::Values(regtest::Backend::Sqlite), regtest::BackendName);

std::vector<std::string> ExpectedFields(const std::vector<std::string>& host, const std::string& recipient) {
    std::vector<std::string> lines = {"Efternamn\tLund", Cp("Förnamn\tKarl Johan"), "PersonID\t", Cp("Företag\tAcme"),
                                      Cp("Ärende\tMöte\tLeverans")};
    lines.insert(lines.end(), host.begin(), host.end());
    for (const std::string& line : {"Mottagare\t" + recipient,
                                    "Kontakt\t" + recipient,
                                    std::string("ID\t000001"),
                                    std::string("Index\t000001"),
                                    std::string("Nr\t"),
                                    std::string("RegNr\t"),
                                    std::string("Giltigt from\t2030-05-15 10:30"),
                                    std::string("Bokad\t2030-05-15 10:30"),
                                    std::string("Bokad Datum\t2030-05-15"),
                                    std::string("Bokad Klockslag\t10:30"),
                                    std::string("Giltigt tom\t2030-05-15"),
                                    std::string("Giltigt tom Datum\t2030-05-15"),
                                    std::string("Giltigt tom Klockslag\t"),
                                    std::string("InCheckad\t2030-05-15 10:30"),
                                    std::string("InCheckad Datum\t2030-05-15"),
                                    std::string("InCheckad Klockslag\t10:30"),
                                    std::string("UtCheckad\t"),
                                    std::string("UtCheckad Datum\t"),
                                    std::string("UtCheckad Klockslag\t"),
                                    std::string("Dagens datum\t2030-05-15"),
                                    std::string("Dagens datum och tid\t2030-05-15 10:30"),
                                    std::string("Extra\t"),
                                    std::string("Extra2\t")})
        lines.push_back(line);
    return lines;
}

TEST_P(KioskRegistration, PickedHostPrintsTheHostsNames) {
    const bool saved = Run([](TdlgInput&) {
        Type("Karl Johan Lund");
        Key(Qt::Key_Return);
        Type("Acme");
        Key(Qt::Key_Return);
        Type("anna");
        WaitForSearch();
        Key(Qt::Key_Return);  // the only match, then OK
        Key(Qt::Key_Return);
    });
    ASSERT_TRUE(saved);
    EXPECT_EQ(printFields, ExpectedFields({"Mottagare Efternamn\tBerg", Cp("Mottagare Förnamn\tAnna"),
                                           Cp("Mottagare Företag\tSales"), "Mottagare Telefon\t555 12",
                                           "Mottagare Extra\tHus A", "Mottagare Extra2\tPlan 2"},
                                          "Anna Berg Sales"));
    EXPECT_EQ(Rows(core::SqlText("select [Fnamn], [Enamn], [Foretag], [id_mottag], [Mottagare] from [Besokare]")),
              std::vector<std::string>{"Karl Johan|Lund|Acme|101|Anna Berg Sales"});
}

TEST_P(KioskRegistration, TypedHostPrintsTheTypedText) {
    const bool saved = Run([](TdlgInput&) {
        Type("Karl Johan Lund");
        Key(Qt::Key_Return);
        Type("Acme");
        Key(Qt::Key_Return);
        Type(Q("Okänd Person"));
        WaitForSearch();
        Key(Qt::Key_Return);  // no host found: on to OK
        Key(Qt::Key_Return);
    });
    ASSERT_TRUE(saved);
    EXPECT_EQ(printFields, ExpectedFields({}, Cp("Okänd Person")));
}

TEST_P(KioskRegistration, CancelSavesNothing) {
    for (const char* how : {"Cancel", "close button", "Esc"}) {
        SCOPED_TRACE(how);
        const bool saved = Run([how](TdlgInput& form) {
            Type("Karl Lund");
            Key(Qt::Key_Return);
            Key(Qt::Key_Return);
            Key(Qt::Key_Return);  // the host, empty: the buttons appear
            if (std::string_view(how) == "Cancel")
                QTest::mouseClick(form.btCancel(), Qt::LeftButton);
            else if (std::string_view(how) == "close button")
                QTest::mouseClick(form.btClose(), Qt::LeftButton);
            else
                Key(Qt::Key_Escape);
            EXPECT_FALSE(form.isVisible());
        });
        EXPECT_FALSE(saved);
        EXPECT_EQ(VisitCount(), 0);
        EXPECT_EQ(printFields, std::vector<std::string>{"Gammal\trad"});
    }
}

TEST_P(KioskRegistration, AVisitNotStoredShowsTheMessageAndPrintsNothing) {
    Exec(core::SqlText("create trigger refuse before insert on Besokare begin select raise(abort, 'refused'); end"));
    registration::State().language.messageTexts = Cp("SaveFailed=Besöket kunde inte sparas\t");
    const bool saved = Run([](TdlgInput&) {
        Type("Karl Lund");
        for (int i = 0; i < 4; ++i) Key(Qt::Key_Return);
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{Cp("Besöket kunde inte sparas")});
    EXPECT_EQ(printFields, std::vector<std::string>{"Gammal\trad"});
    EXPECT_EQ(VisitCount(), 0);
}

}  // namespace
