#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/sysinfo.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/NumberFormat.h"
#include "core/SystemInfo.h"
#include "core/qt/QtText.h"
#include "core/ui/AboutBox.h"
#include "core/ui/TJovLabel.h"
#include "tests/core/ui/UiTestSupport.h"

using namespace core;
using namespace core::literals;

namespace {

QStringList LabelTexts(QWidget* dialog) {
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
    return texts;
}

TEST(AboutBox, LabelsLinksMemoryAndTheHiddenInfoBox) {
    QStringList texts;
    QString web, mail, version, info, memory;
    std::vector<MessageBoxRequest> hidden;
    uitest::WhenModal([&](QWidget* dialog) {
        texts = LabelTexts(dialog);
        web = uitest::Child<TJovLabel>(dialog, "JovLabel1")->text();
        mail = uitest::Child<TJovLabel>(dialog, "JovLabel2")->text();
        version = uitest::Child<QLabel>(dialog, "laVersion")->text();
        info = uitest::Child<QLabel>(dialog, "laInfo")->text();
        memory = uitest::Child<QLabel>(dialog, "laMemory")->text();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Om"));
        EXPECT_EQ(uitest::Child<QLabel>(dialog, "imInfo")->size(), QSize(15, 9));
        // The corner picture is a mark (an "i"), not an empty frame.
        const QImage mark = uitest::Child<QLabel>(dialog, "imInfo")->pixmap().toImage();
        EXPECT_EQ(qAlpha(mark.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(mark.pixel(14, 8)), 0);
        EXPECT_NE(qAlpha(mark.pixel(7, 5)), 0);
        uitest::SaveGrab(dialog, "about-box");
        {
            uitest::Responder responder(IDOK);
            QTest::mouseClick(uitest::Child<QLabel>(dialog, "imInfo"), Qt::LeftButton);
            hidden = responder.requests;
        }
        uitest::Child<QPushButton>(dialog, "btOK")->click();
    });
    EXPECT_TRUE(ShowImAbout("www.example.se", "support@example.se", "2.4.1", "Licens: Demo", false));
    EXPECT_TRUE(texts.contains(QStringLiteral("Websida:")));
    EXPECT_TRUE(texts.contains(QStringLiteral("E-post:")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Fysiskt minne tillgängligt:")));
    EXPECT_EQ(web, QStringLiteral("www.example.se"));
    EXPECT_EQ(mail, QStringLiteral("support@example.se"));
    EXPECT_EQ(version, QStringLiteral("Version: 2.4.1"));
    EXPECT_EQ(info, QStringLiteral("Licens: Demo"));

    struct sysinfo si {};
    ASSERT_EQ(sysinfo(&si), 0);
    const double mb = static_cast<double>(si.totalram) * si.mem_unit / 1048576.0;
    EXPECT_EQ(memory, CpToQString(FormatFloat("#,##0", mb) + " MB"));
    EXPECT_TRUE(memory.endsWith(QStringLiteral(" MB")));

    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].text, "Username: " + CurrentUserName() + "\r\nDomain: " + UserDomainName() +
                                  "\r\nMachine: " + ComputerName() + "\r\nLocalIP: " + LocalIpAddress());
    EXPECT_EQ(hidden[0].owner, std::optional<std::string>("dlgImAbout"));
    EXPECT_EQ(hidden[0].flags & 0xF0, MB_ICONINFORMATION);
}

// Empty rows are left out: a link without text with its caption, the picture panel without a
// picture, the information line without text (no label without text or picture is shown).
TEST(AboutBox, EmptyRowsAreHiddenAndTheFileDateShows) {
    QString web, info;
    QStringList shownTexts;
    bool picturePanelShown = true, infoShown = false;
    const auto shownLabels = [](QWidget* dialog) {
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisibleTo(dialog) && label->pixmap().isNull()) texts << label->text();
        return texts;
    };
    uitest::WhenModal([&](QWidget* dialog) {
        web = uitest::Child<TJovLabel>(dialog, "JovLabel1")->text();
        info = uitest::Child<QLabel>(dialog, "laInfo")->text();
        shownTexts = shownLabels(dialog);
        picturePanelShown = dialog->findChild<QWidget*>(QStringLiteral("paPicture"))->isVisibleTo(dialog);
        infoShown = uitest::Child<QLabel>(dialog, "laInfo")->isVisibleTo(dialog);
        uitest::SaveGrab(dialog, "about-box-empty-rows");
        QTest::mouseClick(uitest::Child<TJovLabel>(dialog, "JovLabel1"), Qt::LeftButton);  // opens nothing
        uitest::Child<QPushButton>(dialog, "btOK")->click();
    });
    EXPECT_TRUE(ShowImAbout("", "", "1.0", "", true));
    EXPECT_TRUE(web.isEmpty());
    EXPECT_FALSE(shownTexts.contains(QStringLiteral("Websida:")));
    EXPECT_FALSE(shownTexts.contains(QStringLiteral("E-post:")));
    EXPECT_FALSE(shownTexts.contains(QString()));
    EXPECT_FALSE(picturePanelShown);
    EXPECT_TRUE(infoShown);
    EXPECT_TRUE(info.startsWith(QStringLiteral("Datum: "))) << info.toStdString();

    // One link given: only its row shows; no information and no date: no information line.
    uitest::WhenModal([&](QWidget* dialog) {
        shownTexts = shownLabels(dialog);
        infoShown = uitest::Child<QLabel>(dialog, "laInfo")->isVisibleTo(dialog);
        uitest::Child<QPushButton>(dialog, "btOK")->click();
    });
    EXPECT_TRUE(ShowImAbout("www.example.se", "", "1.0", "", false));
    EXPECT_TRUE(shownTexts.contains(QStringLiteral("Websida:")));
    EXPECT_FALSE(shownTexts.contains(QStringLiteral("E-post:")));
    EXPECT_FALSE(infoShown);
}

TEST(AboutBox, LocalIpAddressIsADottedAddress) {
    const std::string address = LocalIpAddress();
    in_addr parsed{};
    ASSERT_FALSE(address.empty());
    EXPECT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
}

}  // namespace
