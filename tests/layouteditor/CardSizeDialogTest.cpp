// The layout properties dialog of card layouts: size presets and orientation, the rendered
// template and back-side previews, the real layout picker, and the background preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "core/qt/QtText.h"
#include "layouteditor/ui/dialogs/CardSizeDialog.h"
#include "layouteditor/ui/dialogs/PasteDialogs.h"
#include "printing/dialogs/LayoutPicker.h"
#include "tests/layouteditor/EditorDialogFixtures.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"

using namespace layouteditor;
using editortest::Child;

namespace {

// A card layout with one shape: its preview has ink (the card's outline at least).
std::string SampleLayout() {
    return fixtures::ContainerBytes(fixtures::JoinLines({fixtures::CardLine(), fixtures::TestBoxObject("shp")}), {});
}

int InkOf(const QLabel& preview, const QColor& background) {
    const QImage image = preview.pixmap().toImage();
    return fixtures::CountInk(image,
                              [background](QRgb pixel) { return (pixel & 0xFFFFFF) != (background.rgb() & 0xFFFFFF); });
}

struct PresetRow {
    const char* name;
    const char* width;
    const char* height;
    const char16_t* preset;
    bool landscape;
    bool editsEnabled;
    const char16_t* shownWidth;
    const char16_t* shownHeight;
};

TEST(CardSizeDialog, SizesSelectTheirPreset) {
    const PresetRow rows[] = {
        {"CR80 lying", "85,50", "54,00", u"CR80", true, false, u"85,50", u"54,00"},
        {"CR80 lying, texts without decimals", "85,5", "54", u"CR80", true, false, u"85,50", u"54,00"},
        {"A4 standing, point as separator", "210.0", "297", u"A4", false, false, u"210,00", u"297,00"},
        {"own size", "100", "70", u"Egen", false, true, u"100,00", u"70,00"},
    };
    for (const PresetRow& row : rows) {
        SCOPED_TRACE(row.name);
        CardSizeDialog dialog;
        dialog.SetCardSize(row.width, row.height);
        dialog.show();
        EXPECT_EQ(dialog.SizeList()->currentText(), QString::fromUtf16(row.preset));
        EXPECT_EQ(Child<QRadioButton>(dialog, u"rbLand")->isChecked(), row.landscape);
        EXPECT_EQ(Child<QLineEdit>(dialog, u"eWidth")->isEnabled(), row.editsEnabled);
        EXPECT_EQ(Child<QRadioButton>(dialog, u"rbPort")->isEnabled(), !row.editsEnabled);
        EXPECT_EQ(Child<QLineEdit>(dialog, u"eWidth")->text(), QString::fromUtf16(row.shownWidth));
        EXPECT_EQ(Child<QLineEdit>(dialog, u"eHeight")->text(), QString::fromUtf16(row.shownHeight));
    }
}

TEST(CardSizeDialog, PresetFollowsTheOrientation) {
    CardSizeDialog dialog;
    dialog.SetCardSize("100", "70");
    dialog.show();
    dialog.SizeList()->setCurrentIndex(2);  // CR80, "Stående" still checked
    EXPECT_EQ(dialog.CardWidth(), "54,00");
    EXPECT_EQ(dialog.CardHeight(), "85,50");
    Child<QRadioButton>(dialog, u"rbLand")->click();
    EXPECT_EQ(dialog.CardWidth(), "85,50");
    EXPECT_EQ(dialog.CardHeight(), "54,00");
    EXPECT_FALSE(Child<QLineEdit>(dialog, u"eWidth")->isEnabled());
}

TEST(CardSizeDialog, TemplatePreviewRenderedOnlyForAFileOfTheFolder) {
    fixtures::ProgramHomeScope home;
    home.Write("layout/mould.qxm", SampleLayout());
    home.Write("x.qxm", SampleLayout());  // outside the layout folder
    CardSizeDialog dialog;
    dialog.SetLayoutFolder(home.home() + "layout/");
    dialog.show();
    const QColor face = dialog.palette().color(QPalette::Window);
    QComboBox& mould = *dialog.MouldList();
    auto* preview = Child<QLabel>(dialog, u"imMall");

    mould.setEditText(QStringLiteral("MOULD"));  // case ignored, as the files are found
    EXPECT_GT(InkOf(*preview, face), 200);
    EXPECT_NE(mould.palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
    fixtures::SaveArtifact(dialog.grab().toImage(), "layout-properties-dialog.png");

    for (const char16_t* missing : {u"missing", u"../x", u"[Ingen]"}) {
        SCOPED_TRACE(QString::fromUtf16(missing).toStdString());
        mould.setEditText(QString::fromUtf16(missing));
        EXPECT_EQ(InkOf(*preview, face), 0);
        EXPECT_EQ(mould.palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
    }
}

TEST(CardSizeDialog, PickerChoiceBecomesTheTemplateName) {
    fixtures::ProgramHomeScope home;
    home.Write("layout/mould.v2.qxm", SampleLayout());
    home.Write("layout/other.qxm", SampleLayout());
    CardSizeDialog dialog;
    dialog.SetLayoutFolder(home.home() + "layout/");
    dialog.MouldList()->setEditText(QStringLiteral("other"));
    dialog.show();

    QSize thumb;
    fixtures::WhenModal<printing::LayoutPicker>(
        [](printing::LayoutPicker& picker) { return picker.list()->count() == 2; },
        [&thumb](printing::LayoutPicker& picker) {
            thumb = picker.list()->iconSize();
            for (int i = 0; i < picker.list()->count(); ++i)
                if (picker.list()->item(i)->text().startsWith(QStringLiteral("mould.v2")))
                    picker.list()->setCurrentRow(i);
            picker.okButton()->click();
        });
    Child<QToolButton>(dialog, u"btMould")->click();
    EXPECT_EQ(dialog.MouldList()->currentText(), QStringLiteral("mould"));
    EXPECT_EQ(thumb, QSize(128, 128));

    // "Avbryt" in the picker changes nothing.
    fixtures::WhenModal<printing::LayoutPicker>([](printing::LayoutPicker& picker) { picker.reject(); });
    Child<QToolButton>(dialog, u"btMould")->click();
    EXPECT_EQ(dialog.MouldList()->currentText(), QStringLiteral("mould"));
}

TEST(CardSizeDialog, BackgroundPreviewCutToTheDrawnPicture) {
    fixtures::ProgramHomeScope home;
    const std::string picture = home.Write("layout/bg.png", fixtures::PngBytes(200, 100, QColor(0, 0, 255)));
    const std::string notPicture = home.Write("layout/notes.png", "no picture here");
    CardSizeDialog dialog;
    dialog.SetLayoutFolder(home.home() + "layout/");
    dialog.show();
    QString startedOn;
    QString answer = QString::fromStdString(picture);
    const PictureFileChooser previous = SetPictureFileChooser([&](QWidget*, const QString& start, const QString&) {
        startedOn = start;
        return std::optional<QString>(answer);
    });
    auto* preview = Child<QLabel>(dialog, u"ImBG");

    Child<QToolButton>(dialog, u"btBG")->click();
    EXPECT_EQ(startedOn, QString::fromStdString(home.home() + "layout/"));  // no picture yet: the folder
    EXPECT_EQ(dialog.BackgroundEdit()->text(), QStringLiteral("bg.png"));
    EXPECT_EQ(dialog.BackgroundPath(), picture);
    const QImage shown = preview->pixmap().toImage();
    EXPECT_EQ(shown.width(), 141);
    EXPECT_NEAR(shown.height(), 70.5, 0.5);
    EXPECT_EQ(fixtures::CountInk(shown, fixtures::Near(QColor(0, 0, 255))), shown.width() * shown.height());

    // The picture the dialog shows is where the next choice starts; a file without a picture is
    // greyed and leaves no preview.
    answer = QString::fromStdString(notPicture);
    Child<QToolButton>(dialog, u"btBG")->click();
    EXPECT_EQ(startedOn, QString::fromStdString(picture));
    EXPECT_EQ(dialog.BackgroundEdit()->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
    EXPECT_TRUE(preview->pixmap().isNull());

    // The editor's own picture, standing: as high as the preview.
    QImage standing(100, 200, QImage::Format_RGB32);
    standing.fill(Qt::red);
    dialog.ShowBackgroundPreview(standing);
    EXPECT_EQ(preview->pixmap().height(), 97);
    EXPECT_LT(preview->pixmap().width(), 97);
    SetPictureFileChooser(previous);
}

}  // namespace
