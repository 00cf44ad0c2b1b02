/*
 * Checks the message boxes both as real Qt windows and through a responder that answers in their
 * place. For a real box, ShowAndClick registers a callback, lets the show call block in the box's
 * event loop, copies what the box looks like into a Seen and clicks a button. While a
 * uitest::Responder is alive, requests go to it without a window, and the tests read its list
 * afterwards. Both ways are also used for boxes raised on another thread, which arrive once this
 * thread runs its events.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <thread>

#include "core/FileHelpers.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ProgramHome.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "tests/core/ui/UiTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace core;
using namespace core::literals;

namespace {

// What a box looked like while it was open, copied out so that the test can compare it after the
// show call has returned. The parent pointer serves for comparison only.
struct Seen {
    QStringList buttons;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QWidget* parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    bool onTop = false;
};

// Opens a real box through Show, looks at it, clicks the button captioned Click and returns the
// box's result.
int ShowAndClick(const std::function<int()>& show, const QString& click, Seen* seen) {
    // Has to be registered before show() is called, since show() returns only when the box has
    // closed and this callback is what closes it. Each way out of the callback closes, clicks or
    // rejects the box; a path that did none of these would leave the test hanging.
    uitest::WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            ADD_FAILURE() << "the modal window is no message box";
            modal->close();
            return;
        }
        for (QAbstractButton* b : box->buttons()) seen->buttons << b->text();
        // The order of buttons in a QMessageBox depends on the platform's style, so both this list
        // and the expected one from Sorted() are sorted before they are compared.
        seen->buttons.sort();
        seen->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        seen->icon = box->icon();
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->parent = box->parentWidget();
        seen->modality = box->windowModality();
        seen->onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == click) {
                // The click ends the box with that button's result. Returning here keeps the
                // failure below for the case where no caption matched.
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << click.toStdString();
        box->reject();
    });
    return show();
}

// The expected captions, sorted in the same way as Seen::buttons so that the two lists can be
// compared directly.
QStringList Sorted(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* t : texts) list << QString::fromUtf8(t);
    list.sort();
    return list;
}

TEST(MessageBox, FlagsGiveButtonsIconDefaultAndResult) {
    struct Row {
        const char* name;
        int flags;
        QStringList buttons;
        QMessageBox::Icon icon;
        const char* defaultButton;
        const char* click;
        int result;
    };
    // Abort and Cancel share the caption "Avbryt", so only the result, IDABORT or IDCANCEL, tells
    // them apart. A default beyond the last button falls back to the last: MB_DEFBUTTON3 on Ja and
    // Nej gives Nej. In the last row 0x7 names no known button set and 0x50 no known icon, which
    // leaves a lone OK without an icon.
    const Row rows[] = {
        {"OK with information", MB_OK | MB_ICONINFORMATION, Sorted({"OK"}), QMessageBox::Information, "OK", "OK", IDOK},
        {"OK-Cancel, warning, second default", MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2, Sorted({"OK", "Avbryt"}),
         QMessageBox::Warning, "Avbryt", "OK", IDOK},
        {"Abort-Retry-Ignore, error, third default", MB_ABORTRETRYIGNORE | MB_ICONERROR | MB_DEFBUTTON3,
         Sorted({"Avbryt", "Försök igen", "Ignorera"}), QMessageBox::Critical, "Ignorera", "Försök igen", IDRETRY},
        {"abort button", MB_ABORTRETRYIGNORE, Sorted({"Avbryt", "Försök igen", "Ignorera"}), QMessageBox::NoIcon,
         "Avbryt", "Avbryt", IDABORT},
        {"Yes-No-Cancel, question", MB_YESNOCANCEL | MB_ICONQUESTION, Sorted({"Ja", "Nej", "Avbryt"}),
         QMessageBox::Question, "Ja", "Avbryt", IDCANCEL},
        {"Yes-No, second default", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, Sorted({"Ja", "Nej"}),
         QMessageBox::Question, "Nej", "Nej", IDNO},
        {"Yes-No answered yes", MB_YESNO, Sorted({"Ja", "Nej"}), QMessageBox::NoIcon, "Ja", "Ja", IDYES},
        {"Retry-Cancel", MB_RETRYCANCEL, Sorted({"Försök igen", "Avbryt"}), QMessageBox::NoIcon, "Försök igen",
         "Försök igen", IDRETRY},
        {"third default of two buttons stays on the last", MB_YESNO | MB_DEFBUTTON3, Sorted({"Ja", "Nej"}),
         QMessageBox::NoIcon, "Nej", "Ja", IDYES},
        {"unknown type, icon and high bits are ignored", 0x7 | 0x50 | 0x80000, Sorted({"OK"}), QMessageBox::NoIcon,
         "OK", "OK", IDOK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh for each row, because ShowAndClick appends to the button list and a reused Seen
        // would keep the captions of the row before.
        Seen seen;
        const int result = ShowAndClick([&] { return ShowAppMessageBox("Text", "Rubrik", row.flags); },
                                        QString::fromUtf8(row.click), &seen);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(seen.buttons, row.buttons);
        EXPECT_EQ(seen.icon, row.icon);
        EXPECT_EQ(seen.defaultButton, QString::fromUtf8(row.defaultButton));
        EXPECT_EQ(seen.title, QStringLiteral("Rubrik"));
    }
}

TEST(MessageBox, TextThroughTheCodePageAndCaptions) {
    Seen seen;
    // The text is given as Windows-1252 bytes: 0x80 is the euro sign, 0x93 and 0x94 are the curly
    // quotes and 0x8A is Š. Read as Latin-1 they would become control characters. The empty
    // caption is replaced by the program's name.
    ShowAndClick([] { return ShowAppMessageBox("\x80 5 \x93ny\x94 \x8A", {}, MB_OK); }, QStringLiteral("OK"), &seen);
    EXPECT_EQ(seen.text, QString::fromUtf8("€ 5 “ny” Š"));
    EXPECT_EQ(seen.title, QStringLiteral("Orvanta"));

    Seen info;
    ShowAndClick([] { return ShowInfoBox("Klart"); }, QStringLiteral("OK"), &info);
    EXPECT_EQ(info.title, QStringLiteral("Orvanta"));
    EXPECT_EQ(info.icon, QMessageBox::Information);

    Seen debug;
    ShowAndClick([] { return ShowDebugBox("Det finns ingen layout angiven."); }, QStringLiteral("OK"), &debug);
    EXPECT_EQ(debug.title, QStringLiteral("String"));
}

TEST(MessageBox, EscapeGivesCancelWhereThereIsOne) {
    // Escape presses Cancel where the box has such a button. With OK alone, Qt makes the single
    // button the escape button, so the second box gives IDOK. The callback is registered anew for
    // each box.
    uitest::WhenModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(ShowAppMessageBox("Spara?", {}, MB_OKCANCEL), IDCANCEL);
    uitest::WhenModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(ShowAppMessageBox("Sparat", {}, MB_OK), IDOK);
}

TEST(MessageBox, OwnerAndModality) {
    Seen alone;
    // No window of the test is open yet, so the box has no parent and stays on top of other
    // windows instead.
    ShowAndClick([] { return ShowInfoBox("Utan f\xF6nster"); }, QStringLiteral("OK"), &alone);
    EXPECT_EQ(alone.parent, nullptr);
    EXPECT_EQ(alone.modality, Qt::ApplicationModal);
    EXPECT_TRUE(alone.onTop);

    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgOwner"));
    dialog.show();
    dialog.activateWindow();
    // The box is expected to take the active window as its owner. Activation is reported by the
    // window system some time after the request, so the test waits for it before it opens the box.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    Seen owned;
    ShowAndClick([] { return ShowInfoBox("Med f\xF6nster"); }, QStringLiteral("OK"), &owned);
    EXPECT_EQ(owned.parent, &dialog);
    EXPECT_EQ(owned.modality, Qt::ApplicationModal);
    EXPECT_FALSE(owned.onTop);

    Seen debug;
    // A debug box takes no owner even though the dialog is still open, and is kept on top like a
    // box without a window.
    ShowAndClick([] { return ShowDebugBox("Fel"); }, QStringLiteral("OK"), &debug);
    EXPECT_EQ(debug.parent, nullptr);
    EXPECT_TRUE(debug.onTop);

    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // From here on the requests are recorded instead of shown; a request names its owner by object
    // name, hence the name given to the dialog above.
    uitest::Responder responder(IDOK);
    ShowInfoBox("a");
    ShowDebugBox("b");
    dialog.close();
    // Lets the events of the closing dialog run, so that the next box is raised with no active
    // window to own it.
    QTest::qWait(20);
    ShowInfoBox("c");
    ASSERT_EQ(responder.requests.size(), 3u);
    EXPECT_EQ(responder.requests[0].owner, std::optional<std::string>("dlgOwner"));
    EXPECT_FALSE(responder.requests[1].owner.has_value());
    EXPECT_TRUE(responder.requests[1].debugBox);
    EXPECT_FALSE(responder.requests[2].owner.has_value());
}

TEST(MessageBox, ResponderAnswersEveryFormWithoutAWindow) {
    // Answers by the button set, which sits in the low four bits of the flags: Yes-No gets IDNO,
    // the others IDOK.
    uitest::Responder responder([](const MessageBoxRequest& r) { return (r.flags & 0xF) == MB_YESNO ? IDNO : IDOK; });
    // The same count after the four calls shows that they left no widget behind.
    const int widgetsBefore = static_cast<int>(QApplication::allWidgets().size());
    EXPECT_EQ(ShowMessageBoxButtons("Ta bort?", MB_ICONQUESTION, MB_YESNO), IDNO);
    EXPECT_EQ(ShowMessageBoxFlags("Sparat", MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(ShowMessageBoxCaption("Text", "Egen rubrik", MB_OK | MB_ICONWARNING), IDOK);
    EXPECT_EQ(ShowMessageBoxCaption("Text", "", MB_OK), IDOK);
    EXPECT_EQ(static_cast<int>(QApplication::allWidgets().size()), widgetsBefore);
    ASSERT_EQ(responder.requests.size(), 4u);
    EXPECT_EQ(responder.requests[0].text, "Ta bort?");
    EXPECT_EQ(responder.requests[0].caption, "Orvanta");
    // Icon and buttons passed as separate arguments reach the responder combined in one flags
    // value. A form given an icon alone passes just that, since MB_OK is zero.
    EXPECT_EQ(responder.requests[0].flags, MB_ICONQUESTION | MB_YESNO);
    EXPECT_EQ(responder.requests[1].flags, MB_ICONINFORMATION);
    EXPECT_EQ(responder.requests[2].caption, "Egen rubrik");
    EXPECT_EQ(responder.requests[3].caption, "Orvanta");
}

TEST(MessageBox, FormattedForms) {
    uitest::Responder responder(IDYES);
    // The box functions take code page text, so arguments with Swedish letters are _cp literals,
    // and the expected texts are built the same way to compare equal byte for byte.
    EXPECT_EQ(ShowMessageBoxButtonsFmt("Ta bort %d poster ur %s?", {3, "Besökare"_cp}, MB_ICONQUESTION, MB_YESNO),
              IDYES);
    ShowMessageBoxFlagsFmt("Fel %d", {42}, MB_ICONERROR);
    ShowInfoBoxFmt("Hej %s", {"Åsa"_cp});
    ShowDebugBoxFmt("%s saknas", {"Layout"});
    ShowMessageBoxFlagsFmt("Fel %d", {"inget tal"}, MB_OK);  // a mismatch shows the format unfilled
    // Five requests for five calls: the mismatched format still raises its box rather than being
    // dropped.
    ASSERT_EQ(responder.requests.size(), 5u);
    EXPECT_EQ(responder.requests[0].text, std::string("Ta bort 3 poster ur Besökare?"_cp));
    EXPECT_EQ(responder.requests[1].text, "Fel 42");
    EXPECT_EQ(responder.requests[2].text, std::string("Hej Åsa"_cp));
    EXPECT_EQ(responder.requests[3].text, "Layout saknas");
    EXPECT_EQ(responder.requests[3].caption, "String");
    EXPECT_EQ(responder.requests[4].text, "Fel %d");
}

// A box raised on a worker reaches the window's thread with its text, caption and flags; the
// worker goes on at once with the default answer and never waits for the user.
TEST(MessageBox, AWorkersBoxIsShownOnTheUiThread) {
    {
        uitest::Responder responder(IDYES);
        int yesNo = 0;
        int okCancel = 0;
        std::thread worker([&] {
            // The worker gets the default button's answer: the second button, Nej, because of
            // MB_DEFBUTTON2, and in the next call the first button, OK, as no default is given.
            yesNo = ShowAppMessageBox("Skicka igen?", "Post", MB_YESNO | MB_DEFBUTTON2);
            okCancel = ShowAppMessageBox("Fortsätt?"_cp, {}, MB_OKCANCEL);
        });
        worker.join();  // before this thread has run a single event: nobody has answered yet
        EXPECT_EQ(yesNo, IDNO);
        EXPECT_EQ(okCancel, IDOK);
        EXPECT_TRUE(responder.requests.empty());
        // Waiting runs this thread's events, which is when the two queued boxes reach the
        // responder, in the order they were raised.
        ASSERT_TRUE(QTest::qWaitFor([&] { return responder.requests.size() == 2; }, 10000));
        EXPECT_EQ(responder.requests[0].text, "Skicka igen?");
        EXPECT_EQ(responder.requests[0].caption, "Post");
        EXPECT_EQ(responder.requests[0].flags, MB_YESNO | MB_DEFBUTTON2);
        EXPECT_EQ(responder.requests[1].text, std::string("Fortsätt?"_cp));
        EXPECT_EQ(responder.requests[1].caption, "Orvanta");
    }

    // Without a responder the real box opens on this thread.
    Seen seen;
    // The show function here starts the worker itself and then runs events until the callback has
    // filled in the text. Its return value has no meaning, since the worker has already gone on.
    ShowAndClick(
        [&seen] {
            // Joined before any event is run, so the box can open only during the wait on the next
            // line.
            std::thread([] { ShowInfoBox("Post kunde inte skickas."); }).join();
            (void)QTest::qWaitFor([&seen] { return !seen.text.isEmpty(); }, 10000);
            return 0;
        },
        QStringLiteral("OK"), &seen);
    EXPECT_EQ(seen.text, QStringLiteral("Post kunde inte skickas."));
    EXPECT_EQ(seen.title, QStringLiteral("Orvanta"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
}

}  // namespace

namespace {

// Linux lets nobody create folders under /proc, not even root, so ForceFolder is certain to fail.
// Its message arrives as a debug box, with the "String" caption and no owner.
TEST(MessageBox, ForceFolderFailureReachesTheResponderThroughTheCoreSink) {
    uitest::Responder responder(IDOK);
    EXPECT_FALSE(ForceFolder("/proc/orvanta-nej/mapp"));
    ASSERT_EQ(responder.requests.size(), 1u);
    // The folder is named with a closing slash although the call passed none.
    EXPECT_EQ(responder.requests[0].text, "Kan inte skapa katalog \"/proc/orvanta-nej/mapp/\"");
    EXPECT_EQ(responder.requests[0].caption, "String");
    EXPECT_TRUE(responder.requests[0].debugBox);
    EXPECT_FALSE(responder.requests[0].owner.has_value());
}

}  // namespace
