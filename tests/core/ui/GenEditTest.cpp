#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/Cp1252.h"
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

}  // namespace
