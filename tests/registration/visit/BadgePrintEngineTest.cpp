// The badge through the real print engine: the shipped standard layout drawn on the screen
// preview with a visit's print fields, and a layout that does not read, which the engine reports
// while the badge step itself goes on.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "core/Cp1252.h"
#include "core/ProgramHome.h"
#include "printing/engine/PrintEngine.h"
#include "registration/RegistrationState.h"
#include "registration/settings/MainSettings.h"
#include "registration/visit/BadgePrint.h"
#include "registration/visit/SavePost.h"
#include "registration/visit/VisitPrintFields.h"
#include "registration/window/EngineBadgePrint.h"
#include "tests/registration/support/RegTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The share of pixels of the picture that are not white.
double InkShare(const QImage& image) {
    if (image.isNull()) return 0;
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) ++ink;
    return double(ink) / (double(image.width()) * image.height());
}

class BadgePrintEngine : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedHome = core::ProgramFolder();
        core::SetProgramFolder(m_home.path());
        registration::State().app = {};
        registration::State().app.printer = "-1";
        registration::State().app.layoutFolder = std::string(ORVANTA_SOURCE_DIR) + "/dist/layouts/";
        m_engine.Dialogs().showPreview = [this](QImage& front, const QImage*, bool, bool) {
            m_previews.push_back(front.copy());
            return printing::kPreviewClosed;
        };
    }
    void TearDown() override {
        registration::State().app = {};
        core::SetProgramFolder(m_savedHome);
    }

    testsupport::TempDir m_home;
    std::string m_savedHome;
    printing::PrintEngine m_engine;
    registration::EngineBadgePrint m_print{m_engine};
    std::vector<QImage> m_previews;
    regtest::Boxes m_boxes;
};

TEST_F(BadgePrintEngine, StandardLayoutShowsTheVisit) {
    const std::string visit = core::Utf8ToCp(
        "ID=000042\tFnamn=Anna\tEnamn=Maria Svensson\tForetag=Acme AB\t"
        "Mottagare=Björn Berg\tGiltFrom=2030-05-15 10:30\t");
    std::vector<std::string>& fields = m_print.PrintVariables();
    registration::AppendVisitHeadLines(fields, visit, "");
    registration::AppendVisitTailLines(fields, visit);
    ASSERT_TRUE(registration::PrintVisitBadge(m_print, ""));
    EXPECT_TRUE(m_boxes.texts.empty()) << m_boxes.texts.front();
    ASSERT_EQ(m_previews.size(), 1u);
    // A CR80 card at the preview's 96 dots per inch (85,6 x 54 mm), with text on it.
    EXPECT_NEAR(m_previews[0].width(), 324, 2);
    EXPECT_NEAR(m_previews[0].height(), 204, 2);
    // Kept for people to look at.
    QDir().mkpath(QStringLiteral(ORVANTA_TEST_BINARY_DIR "/../../test-artifacts"));
    m_previews[0].save(QStringLiteral(ORVANTA_TEST_BINARY_DIR "/../../test-artifacts/standard-badge-preview.png"));
    const double withVisit = InkShare(m_previews[0]);
    EXPECT_GT(withVisit, 0.01);
    // The same card without the visit's fields has less ink: the data fields are drawn.
    fields.clear();
    ASSERT_TRUE(registration::PrintVisitBadge(m_print, ""));
    ASSERT_EQ(m_previews.size(), 2u);
    EXPECT_LT(InkShare(m_previews[1]), withVisit * 0.7);
}

TEST_F(BadgePrintEngine, LayoutThatDoesNotReadIsReportedAndTheBadgeStepGoesOn) {
    registration::State().app.layoutFolder = m_home.path();
    // A container whose header promises more layout text than there is.
    ASSERT_TRUE(testsupport::WriteFileBytes(m_home.path() + "Standard.qxb", "999\t\xFEtypcsz\twid85,60\t"));
    EXPECT_TRUE(registration::PrintVisitBadge(m_print, ""));
    EXPECT_TRUE(m_previews.empty());
    ASSERT_EQ(m_boxes.texts.size(), 1u);
}

}  // namespace
