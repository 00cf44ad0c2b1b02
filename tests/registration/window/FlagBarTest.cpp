// The flag bar offscreen: buttons from the language files, selection with the arrow keys, the
// register key, and placing and dragging the bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/Paths.h"
#include "core/qt/QtText.h"
#include "registration/RegistrationState.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/window/FlagBar.h"
#include "tests/registration/support/LanguageTestState.h"
#include "tests/support/TestSupport.h"
#include "themes/ThemeFolders.h"

using namespace core::literals;

using testsupport::WriteFileBytes;

namespace {

// Each test gets a new bar on an 800 x 600 panel and an empty system folder. Tests add language
// files first and then call Build, since the buttons are made from the files found at that time.
// The fixture has the same name as the class it tests, which is why the real one is written
// registration::FlagBar.
class FlagBar : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is emptied before the bar is made, because the constructor already looks
        // there for the register button's picture.
        testsupport::MakeEmptySystemFolder();
        m_panel = std::make_unique<QWidget>();
        m_panel->resize(800, 600);
        m_bar = new registration::FlagBar(m_panel.get());
        // The callbacks read the fixture's members when called, so a test can change m_admin or
        // m_guard after the bar exists.
        m_bar->host().adminMode = [this] { return m_admin; };
        m_bar->host().registerClassic = [this] { ++m_registered; };
        m_bar->host().startupGuard = [this] { return m_guard; };
        // A plain picture of the requested size stands for the panel's contents; the tests compare
        // its size with the bar's.
        m_bar->host().grabPanel = [](const QRect& area) {
            QPixmap pixmap(area.size());
            pixmap.fill(Qt::green);
            return pixmap;
        };
    }

    static void AddLanguage(const std::string& name) {
        testsupport::WriteSystemFile(name + ".txt", "[Messages]\r\nName=" + name + "\r\n");
    }
    // The buttons must exist before they are arranged, and index 0 is selected last. With no
    // languages that selection leaves the current language empty.
    void Build() {
        m_bar->CreateLanguageButtons();
        m_bar->ArrangeLanguageButtons();
        m_bar->SelectLanguageButton(0);
    }
    std::string Current() const { return registration::State().language.currentLanguage; }
    // Expects the key to be handled, so a key the bar should leave alone has to go to
    // HandleKioskKey directly.
    void Press(int key) { EXPECT_TRUE(m_bar->HandleKioskKey(key)); }

    std::unique_ptr<QWidget> m_panel;
    // Owned by m_panel as its child widget.
    registration::FlagBar* m_bar = nullptr;
    bool m_admin = false;
    bool m_guard = false;
    int m_registered = 0;
};

TEST_F(FlagBar, NoLanguageFilesGiveNoButtonsAndAHiddenBar) {
    Build();
    EXPECT_EQ(m_bar->LanguageButtonCount(), 0);
    EXPECT_EQ(Current(), "");
    EXPECT_TRUE(m_bar->isHidden());
    EXPECT_EQ(registration::State().app.languageOrder, "");
}

TEST_F(FlagBar, OneLanguageIsSelectedButTheBarStaysHidden) {
    AddLanguage("Svenska");
    Build();
    EXPECT_EQ(m_bar->LanguageButtonCount(), 1);
    EXPECT_EQ(Current(), "Svenska");
    // A single language leaves nothing to choose between, so the bar shows only from two upwards.
    EXPECT_TRUE(m_bar->isHidden());
}

TEST_F(FlagBar, OrderFromTheFolderAndArrowsWrapAround) {
    for (const char* name : {"svenska", "English", "Deutsch"}) AddLanguage(name);
    Build();
    ASSERT_EQ(m_bar->LanguageButtonCount(), 3);
    EXPECT_EQ(registration::State().app.languageOrder, "Deutsch\tEnglish\tsvenska") << "sorted ignoring case";
    EXPECT_FALSE(m_bar->isHidden());
    EXPECT_EQ(Current(), "Deutsch");
    // Left from index 0 wraps to the last button, index 2, and Right from there returns to 0.
    Press(Qt::Key_Left);
    EXPECT_EQ(Current(), "svenska");
    Press(Qt::Key_Right);
    EXPECT_EQ(Current(), "Deutsch");
    Press(Qt::Key_Right);
    EXPECT_EQ(Current(), "English");
    EXPECT_EQ(registration::State().language.currentLanguageIndex, 1);
    EXPECT_EQ(m_bar->HighlightFrame()->geometry(), m_bar->FindLanguageButton(1)->geometry());
    EXPECT_FALSE(m_bar->HandleKioskKey(Qt::Key_Up));
    EXPECT_EQ(m_bar->Background().size(), m_bar->size()) << "background taken from the panel";
}

TEST_F(FlagBar, GapInLanguageOrderGivesConsecutiveIndexes) {
    AddLanguage("Svenska");
    AddLanguage("English");
    // Saknas has no file and ../English is not a plain language name. Both are skipped without
    // using up an index, so English gets 1 and not 3.
    registration::State().app.languageOrder = "Svenska\tSaknas\t../English\tEnglish";
    Build();
    ASSERT_EQ(m_bar->LanguageButtonCount(), 2);
    EXPECT_EQ(m_bar->FindLanguageButton(1)->toolTip(), QStringLiteral("English"));
    Press(Qt::Key_Right);
    EXPECT_EQ(Current(), "English");
    Press(Qt::Key_Right);
    EXPECT_EQ(Current(), "Svenska");
    // The buttons lie side by side from the left, the register button after the last.
    EXPECT_EQ(m_bar->FindLanguageButton(1)->x(), m_bar->FindLanguageButton(0)->width());
    // A button without a picture is 56 wide: two languages put the register button at 112, and the
    // whole bar is 168 wide.
    EXPECT_EQ(m_bar->RegisterButton()->x(), 2 * 56);
    EXPECT_EQ(m_bar->width(), 3 * 56);
}

TEST_F(FlagBar, FlagPictureOrCaption) {
    AddLanguage("Svenska");
    AddLanguage("English");
    QImage flag(30, 20, QImage::Format_RGB32);
    flag.fill(Qt::blue);
    ASSERT_TRUE(flag.save(QString::fromUtf8(core::DiskPath(themes::SystemFolderPath() + "Svenska.bmp")), "BMP"));
    // A file that exists but can't be read as a picture must fall back to the caption, as a
    // missing one does.
    ASSERT_TRUE(WriteFileBytes(themes::SystemFolderPath() + "English.bmp", "not a picture"));
    Build();
    // With no order set the languages are sorted by name, so English is 0 and Svenska 1.
    QToolButton* english = m_bar->FindLanguageButton(0);
    QToolButton* swedish = m_bar->FindLanguageButton(1);
    // A flag button is 2 pixels larger each way than its picture: 30 x 20 gives 32 x 22.
    EXPECT_EQ(swedish->size(), QSize(32, 22));
    EXPECT_TRUE(swedish->text().isEmpty());
    EXPECT_EQ(english->size(), QSize(56, 41));
    EXPECT_EQ(english->text(), QStringLiteral("English"));
}

TEST_F(FlagBar, RegisterButtonTakesTheEnterPictureAndItsSize) {
    QImage enter(70, 44, QImage::Format_RGB32);
    enter.fill(Qt::darkGreen);
    ASSERT_TRUE(enter.save(QString::fromUtf8(core::DiskPath(themes::SystemFolderPath() + "enter.bmp")), "BMP"));
    registration::FlagBar withPicture(m_panel.get());
    // Unlike a flag button, the register button takes exactly the picture's size, with no margin.
    EXPECT_EQ(withPicture.RegisterButton()->size(), QSize(70, 44));
    EXPECT_TRUE(withPicture.RegisterButton()->text().isEmpty());
    EXPECT_EQ(m_bar->RegisterButton()->size(), QSize(56, 41)) << "made before the picture existed";
}

TEST_F(FlagBar, EnterRegistersOnceTheStartupGuardIsClear) {
    AddLanguage("Svenska");
    Build();
    m_guard = true;
    // The key counts as handled even while the guard holds registration back.
    Press(Qt::Key_Return);
    EXPECT_EQ(m_registered, 0);
    m_guard = false;
    Press(Qt::Key_Enter);
    EXPECT_EQ(m_registered, 1);
}

TEST_F(FlagBar, CornerFormulas) {
    // Corners 0 and 1 are top left and right, 2 and 3 bottom left and right. From the right, x is
    // 800 - 335 = 465, or 449 with the administrator mode's 16 off; from the bottom, y is 600 - 58
    // = 542.
    const QSize panel(800, 600);
    struct Row {
        int corner;
        bool admin;
        QPoint place;
    } rows[] = {
        {0, false, {335, 58}},  {1, false, {465, 58}}, {2, false, {335, 542}},
        {3, false, {465, 542}}, {1, true, {449, 58}},  {3, true, {449, 542}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.corner);
        EXPECT_EQ(registration::FlagBar::PlaceFromCorner(row.corner, 335, 58, panel, row.admin), row.place);
    }
    // The inverse assumes the administrator mode's 16 px; corner 1 measures the top from the
    // panel's own top.
    EXPECT_EQ(registration::FlagBar::DistancesFromPlace(3, {449, 542}, panel, 0), QPoint(335, 58));
    EXPECT_EQ(registration::FlagBar::DistancesFromPlace(2, {335, 542}, panel, 0), QPoint(335, 58));
    // Across, 800 - 16 - 449 = 335; down, 70 - 12 = 58.
    EXPECT_EQ(registration::FlagBar::DistancesFromPlace(1, {449, 70}, panel, 12), QPoint(335, 58));
    // Corner 0 returns the place as it is, and the 12 is not taken off.
    EXPECT_EQ(registration::FlagBar::DistancesFromPlace(0, {10, 20}, panel, 12), QPoint(10, 20));
}

TEST_F(FlagBar, DragInTheBottomRightCornerKeepsTheDistanceAfterAResize) {
    m_admin = true;
    AddLanguage("Svenska");
    AddLanguage("English");
    Build();
    // Qt sends a resize event at once only to a visible widget, and the last step depends on the
    // panel's resize.
    m_panel->show();
    m_bar->PlaceFlagBar();
    ASSERT_TRUE(m_bar->DragHandle()->isVisibleTo(m_bar));
    // The test sets no corner or distances, so the bottom right corner, 335 and 58 are the state's
    // starting values.
    EXPECT_EQ(m_bar->pos(), QPoint(800 - 335 - 16, 600 - 58));
    EXPECT_EQ(m_bar->DragHandle()->x() + m_bar->DragHandle()->width(), m_bar->width());

    QWidget* handle = m_bar->DragHandle();
    // Positions are relative to the handle, which moves along with the bar, so the global position
    // is worked out anew for each event.
    auto send = [handle](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), handle->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {-95, -45}, Qt::NoButton, Qt::LeftButton);  // 100 left, 50 up
    // Measured from the grab point (5, 5) on the handle after its first move, so -5 means 10
    // further and the total is 110 left and 60 up.
    send(QEvent::MouseMove, {-5, -5}, Qt::NoButton, Qt::LeftButton);    // 10 more each way
    send(QEvent::MouseButtonRelease, {-5, -5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m_bar->pos(), QPoint(800 - 335 - 16 - 110, 600 - 58 - 60));
    // Moving away from the right and bottom edges increases the stored distances, to 445 and 118.
    EXPECT_EQ(registration::State().app.buttonsLeft, 335 + 110);
    EXPECT_EQ(registration::State().app.buttonsTop, 58 + 60);

    m_panel->resize(1000, 700);
    // The stored distances are applied to the new panel size: 1000 - 445 - 16 = 539 and 700 - 118
    // = 582.
    EXPECT_EQ(m_bar->pos(), QPoint(1000 - 445 - 16, 700 - 118));
}

TEST_F(FlagBar, PositionMenuChoosesTheCorner) {
    m_admin = true;
    AddLanguage("Svenska");
    Build();
    QMenu* menu = m_bar->PositionMenu();
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(core::QStringToCp(menu->actions()[1]->text()), std::string("Positionera från övre högra hörnet"_cp));
    // An action's place in the menu is its corner number, so the second one selects corner 1, top
    // right.
    menu->actions()[1]->trigger();
    EXPECT_EQ(registration::State().app.buttonsRelativePos, 1);
    EXPECT_EQ(registration::State().app.buttonsLeft, 335) << "the distances stay";
}

TEST_F(FlagBar, HiddenWhileAThemePageShows) {
    bool themePage = true;
    m_bar->host().themePageShowing = [&] { return themePage; };
    // Two languages, so that the theme page is the only reason for the bar to be hidden.
    AddLanguage("Svenska");
    AddLanguage("English");
    Build();
    EXPECT_TRUE(m_bar->isHidden());
    themePage = false;
    // The callback's new answer takes effect when the background is captured again, which also
    // shows the bar.
    m_bar->CaptureFlagBackground();
    EXPECT_FALSE(m_bar->isHidden());
}

}  // namespace
