#include <gtest/gtest.h>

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

TEST(GenEdit, NewPasswordIsHiddenAndMustBeTypedTwice) {
    struct Row {
        const char* what;
        QString first, repeat;  // "" in both and Cancel: cancelled
        bool cancel;
        std::string result;
    };
    const Row rows[] = {
        {"the same twice", QString::fromUtf8("Hemligt åäö"), QString::fromUtf8("Hemligt åäö"), false,
         std::string("Hemligt åäö"_cp)},
        {"both empty: no password", {}, {}, false, ""},
        {"cancel", QStringLiteral("abc"), QStringLiteral("abc"), true, "-999xxx"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        bool hidden = false;
        int width = 0, captionWidth = 0;
        uitest::WhenModal([&](QWidget* dialog) {
            auto* first = uitest::Child<QLineEdit>(dialog, "edText");
            auto* repeat = uitest::Child<QLineEdit>(dialog, "edRepeat");
            hidden = first->echoMode() == QLineEdit::Password && repeat->echoMode() == QLineEdit::Password &&
                     first->text().isEmpty() && repeat->text().isEmpty();
            width = dialog->width();
            QFont bold = dialog->font();
            bold.setBold(true);
            captionWidth = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle());
            first->setText(row.first);
            repeat->setText(row.repeat);
            uitest::Child<QPushButton>(dialog, row.cancel ? "btCancel" : "btOK")->click();
        });
        EXPECT_EQ(GenEditNewPassword("Lösenord vid stängning"_cp, "Lösenord"_cp), row.result);
        EXPECT_TRUE(hidden);
        EXPECT_GT(width, captionWidth + 100) << "room for the caption beside the title bar's buttons";
    }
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
    EXPECT_EQ(GenEditNewPassword("Lösenord vid stängning"_cp, "Lösenord"_cp), "Hemligt");
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text,
              std::string("Lösenorden stämmer inte överens. Skriv samma lösenord två gånger."_cp));
    EXPECT_EQ(repeatAfterBox, "") << "the repeat field is emptied for another try";
}

}  // namespace
