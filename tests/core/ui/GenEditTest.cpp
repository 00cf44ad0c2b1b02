#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "core/ui/GenEditString.h"
#include "tests/core/ui/UiTestSupport.h"

using namespace core;
using namespace core::literals;

namespace {

TEST(GenEdit, OkTakesTheTextAndCancelKeepsIt) {
    QString title, prompt, start;
    uitest::WhenModal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        prompt = uitest::Child<QLabel>(dialog, "Label1")->text();
        auto* edit = uitest::Child<QLineEdit>(dialog, "edText");
        start = edit->text();
        edit->setText(QString::fromUtf8("Örebro €"));
        QTest::keyClick(edit, Qt::Key_Return);  // OK is the default button
    });
    std::string text = "Gammal";
    EXPECT_TRUE(GenEditString("Ändra namn"_cp, "Nytt namn:", text));
    EXPECT_EQ(title, QString::fromUtf8("Ändra namn"));
    EXPECT_EQ(prompt, QStringLiteral("Nytt namn:"));
    EXPECT_EQ(start, QStringLiteral("Gammal"));
    EXPECT_EQ(text, std::string("Örebro €"_cp));

    uitest::WhenModal([](QWidget* dialog) {
        QTest::keyClicks(uitest::Child<QLineEdit>(dialog, "edText"), QStringLiteral("xyz"));
        uitest::Child<QPushButton>(dialog, "btCancel")->click();
    });
    EXPECT_FALSE(GenEditString("Namn", "Namn:", text));
    EXPECT_EQ(text, std::string("Örebro €"_cp));
}

TEST(GenEdit, ValueFormGivesTheMarkerOnCancel) {
    uitest::WhenModal([](QWidget* dialog) { uitest::Child<QPushButton>(dialog, "btCancel")->click(); });
    EXPECT_EQ(GenEditStringValue("Antal", "Antal kopior:", "2"), "-999xxx");

    QString start;
    uitest::WhenModal([&](QWidget* dialog) {
        start = uitest::Child<QLineEdit>(dialog, "edText")->text();
        uitest::Child<QPushButton>(dialog, "btOK")->click();
    });
    EXPECT_EQ(GenEditStringValue("Antal", "Antal kopior:", "2"), "2");
    EXPECT_EQ(start, QStringLiteral("2"));
}

using Choice = NewPasswordAnswer::Choice;

TEST(GenEdit, NewPasswordIsHiddenAndEmptyFieldsNeverRemoveIt) {
    struct Row {
        const char* what;
        bool passwordSet;
        QString first, repeat;
        const char* button;  // "btOK" or "btCancel"
        Choice choice;
        std::string password;
    };
    const Row rows[] = {
        {"the same twice", true, QString::fromUtf8("Hemligt åäö"), QString::fromUtf8("Hemligt åäö"), "btOK",
         Choice::Changed, std::string("Hemligt åäö"_cp)},
        {"both empty: the stored password stays", true, {}, {}, "btOK", Choice::Kept, ""},
        {"both empty, none stored: nothing", false, {}, {}, "btOK", Choice::Kept, ""},
        {"cancel", true, QStringLiteral("abc"), QStringLiteral("abc"), "btCancel", Choice::Cancelled, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        bool hidden = false, removalOffered = false;
        int width = 0, captionWidth = 0;
        uitest::WhenModal([&](QWidget* dialog) {
            auto* first = uitest::Child<QLineEdit>(dialog, "edText");
            auto* repeat = uitest::Child<QLineEdit>(dialog, "edRepeat");
            hidden = first->echoMode() == QLineEdit::Password && repeat->echoMode() == QLineEdit::Password &&
                     first->text().isEmpty() && repeat->text().isEmpty();
            removalOffered = uitest::Child<QCheckBox>(dialog, "ckRemove") != nullptr;
            width = dialog->width();
            QFont bold = dialog->font();
            bold.setBold(true);
            captionWidth = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle());
            first->setText(row.first);
            repeat->setText(row.repeat);
            uitest::Click(dialog, row.button);
        });
        NewPasswordOptions options;
        options.passwordSet = row.passwordSet;
        const NewPasswordAnswer answer = GenEditNewPassword("Lösenord vid stängning"_cp, "Lösenord"_cp, options);
        EXPECT_EQ(answer.choice, row.choice);
        EXPECT_EQ(answer.password, row.password);
        EXPECT_TRUE(hidden);
        EXPECT_EQ(removalOffered, row.passwordSet);
        EXPECT_GT(width, captionWidth + 150) << "room for the caption beside the title bar's buttons";
    }
}

TEST(GenEdit, RemovingThePasswordIsTickedAndConfirmed) {
    NewPasswordOptions options;
    options.passwordSet = true;
    for (const int reply : {IDNO, IDYES}) {
        uitest::Responder boxes(reply);
        bool stillOpen = false;
        uitest::WhenModal([&](QWidget* dialog) {
            uitest::Child<QCheckBox>(dialog, "ckRemove")->setChecked(true);
            EXPECT_FALSE(uitest::Child<QLineEdit>(dialog, "edText")->isEnabled());
            uitest::Click(dialog, "btOK");
            stillOpen = dialog->isVisible();
            if (stillOpen) uitest::Click(dialog, "btCancel");
        });
        const NewPasswordAnswer answer = GenEditNewPassword("Lösenord vid stängning"_cp, "Lösenord"_cp, options);
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].text, std::string("Ta bort lösenordet?"_cp));
        EXPECT_EQ(stillOpen, reply == IDNO) << "No keeps the dialog open";
        EXPECT_EQ(answer.choice, reply == IDYES ? Choice::Removed : Choice::Cancelled);
    }
}

TEST(GenEdit, ARequiredPasswordMustBeTyped) {
    uitest::Responder boxes(IDOK);
    QString explanation;
    uitest::WhenModal([&](QWidget* dialog) {
        explanation = uitest::Child<QLabel>(dialog, "laExplanation")->text();
        uitest::Click(dialog, "btOK");
        EXPECT_TRUE(dialog->isVisible()) << "empty fields keep a required dialog open";
        uitest::Child<QLineEdit>(dialog, "edText")->setText(QStringLiteral("Hemligt"));
        uitest::Child<QLineEdit>(dialog, "edRepeat")->setText(QStringLiteral("Hemligt"));
        uitest::Click(dialog, "btOK");
    });
    NewPasswordOptions options;
    options.explanation = "Ange ett lösenord."_cp;
    options.required = true;
    const NewPasswordAnswer answer = GenEditNewPassword("Logga ut", "Lösenord"_cp, options);
    EXPECT_EQ(answer.choice, Choice::Changed);
    EXPECT_EQ(answer.password, "Hemligt");
    EXPECT_EQ(explanation, QString::fromUtf8("Ange ett lösenord."));
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, std::string("Skriv ett lösenord."_cp));
}

TEST(GenEdit, NewPasswordTypedDifferentlyIsRefusedAndAskedAgain) {
    uitest::Responder boxes(IDOK);
    std::string repeatAfterBox = "?";
    uitest::WhenModal([&](QWidget* dialog) {
        auto* first = uitest::Child<QLineEdit>(dialog, "edText");
        auto* repeat = uitest::Child<QLineEdit>(dialog, "edRepeat");
        first->setText(QStringLiteral("Hemligt"));
        repeat->setText(QStringLiteral("Hemlight"));
        uitest::Child<QPushButton>(dialog, "btOK")->click();
        EXPECT_TRUE(dialog->isVisible()) << "a mismatch keeps the dialog open";
        repeatAfterBox = QStringToCp(repeat->text());
        repeat->setText(QStringLiteral("Hemligt"));
        uitest::Child<QPushButton>(dialog, "btOK")->click();
    });
    EXPECT_EQ(GenEditNewPassword("Lösenord vid stängning"_cp, "Lösenord"_cp).password, "Hemligt");
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text,
              std::string("Lösenorden stämmer inte överens. Skriv samma lösenord två gånger."_cp));
    EXPECT_EQ(repeatAfterBox, "") << "the repeat field is emptied for another try";
}

}  // namespace
