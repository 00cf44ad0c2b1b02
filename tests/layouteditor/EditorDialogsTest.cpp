// The encoding, paste-format and missing-picture dialogs, driven as a user would, with the real
// (offscreen) clipboard and fixture pictures.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <functional>

#include "core/qt/QtText.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/ui/dialogs/EncodingDialog.h"
#include "layouteditor/ui/dialogs/PasteDialogs.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"

using namespace layouteditor;

namespace {

void WhenDialog(const char16_t* name, const std::function<void(QDialog&)>& act) {
    const QString wanted = QString::fromUtf16(name);
    fixtures::WhenModal<QDialog>([wanted](QDialog& d) { return d.objectName() == wanted && d.isVisible(); }, act);
}

void ClickOk(QDialog& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("btOK"))->click(); }

template <class W>
W* Child(QWidget& parent, const QString& name) {
    return parent.findChild<W*>(name);
}

TEST(EncodingDialog, TokensColouredAndRemovedFromTheMenu) {
    EditorUnitValues values;
    values.Track1Text = "A{Kortnr[DB]}B";
    values.Track2Text = "2";
    values.Track3Text = "";
    QColor tokenColour;
    bool insertOn = true, removeOn = false;
    WhenDialog(u"EncodingDialog", [&](QDialog& d) {
        auto* edit = Child<QTextEdit>(d, QStringLiteral("edTr1"));
        QTextCursor probe(edit->document());
        probe.setPosition(3);
        tokenColour = probe.charFormat().foreground().color();
        QTextCursor caret = edit->textCursor();
        caret.setPosition(5);
        edit->setTextCursor(caret);
        emit edit->customContextMenuRequested(QPoint(2, 2));
        auto* menu = Child<QMenu>(d, QStringLiteral("pmInsertField"));
        insertOn = Child<QAction>(*menu, QStringLiteral("miInsertField"))->isEnabled();
        removeOn = Child<QAction>(*menu, QStringLiteral("miRemoveField"))->isEnabled();
        Child<QAction>(*menu, QStringLiteral("miRemoveField"))->trigger();
        menu->hide();
        ClickOk(d);
    });
    ASSERT_TRUE(ShowEncodingDialog(values, "Kortnr[DB]"));
    EXPECT_EQ(tokenColour, QColor(0, 0, 255));
    EXPECT_FALSE(insertOn);
    EXPECT_TRUE(removeOn);
    EXPECT_EQ(values.Track1Text, "AB");
    EXPECT_EQ(values.Track2Text, "2");

    WhenDialog(u"EncodingDialog", [](QDialog& d) {
        Child<QTextEdit>(d, QStringLiteral("edTr3"))->setPlainText(QStringLiteral("x"));
        d.reject();
    });
    EXPECT_FALSE(ShowEncodingDialog(values, "Kortnr[DB]"));
    EXPECT_EQ(values.Track3Text, "");
}

QImage Bitmap() {
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

void SetClipboard(bool text, bool emf, bool image) {
    auto* data = new QMimeData;
    if (text) data->setText(QStringLiteral("Hej på dig"));
    if (emf) {
        const std::string bytes = fixtures::EmfBytes();
        data->setData(QStringLiteral("image/x-emf"), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    if (image) data->setImageData(Bitmap());
    QGuiApplication::clipboard()->setMimeData(data);
}

TEST(PasteFormats, AnswersWithAndWithoutTheDialog) {
    // One format or none: no dialog.
    SetClipboard(false, false, true);
    EXPECT_EQ(ChoosePasteFormats(), "0\t0\t1\t");
    SetClipboard(true, false, false);
    EXPECT_EQ(ChoosePasteFormats(), "1\t0\t0\t");
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(ChoosePasteFormats(), "");

    SetClipboard(true, false, true);
    bool metaEnabled = true, textChecked = false;
    WhenDialog(u"PasteFormatsDialog", [&](QDialog& d) {
        metaEnabled = Child<QCheckBox>(d, QStringLiteral("ckMf"))->isEnabled();
        textChecked = Child<QCheckBox>(d, QStringLiteral("ckTx"))->isChecked();
        ClickOk(d);
    });
    EXPECT_EQ(ChoosePasteFormats(), "1\t0\t1\t");
    EXPECT_FALSE(metaEnabled);
    EXPECT_TRUE(textChecked);

    WhenDialog(u"PasteFormatsDialog", [](QDialog& d) {
        Child<QCheckBox>(d, QStringLiteral("ckTx"))->setChecked(false);
        ClickOk(d);
    });
    EXPECT_EQ(ChoosePasteFormats(), "0\t0\t1\t");
    WhenDialog(u"PasteFormatsDialog", [](QDialog& d) { d.reject(); });
    EXPECT_EQ(ChoosePasteFormats(), "");
}

TEST(PasteFormats, MetafileRowFromEmfBytes) {
    SetClipboard(true, true, true);
    bool metaEnabled = false;
    QSize metaPreview, bitPreview;
    WhenDialog(u"PasteFormatsDialog", [&](QDialog& d) {
        metaEnabled = Child<QCheckBox>(d, QStringLiteral("ckMf"))->isEnabled();
        metaPreview = Child<QLabel>(d, QStringLiteral("ImMeta"))->pixmap().size();
        bitPreview = Child<QLabel>(d, QStringLiteral("ImBit"))->pixmap().size();
        fixtures::SaveArtifact(d.grab().toImage(), "PasteFormatsDialog.png");
        ClickOk(d);
    });
    EXPECT_EQ(ChoosePasteFormats(), "1\t1\t1\t");
    EXPECT_TRUE(metaEnabled);
    EXPECT_FALSE(metaPreview.isEmpty());
    EXPECT_EQ(bitPreview, QSize(81, 27));  // 60 x 20 fitted into 111 x 27
    QGuiApplication::clipboard()->clear();
}

TEST(PasteFormats, PreviewFitting) {
    const QSize box(111, 27);
    EXPECT_EQ(FitIntoPreview(QSize(200, 100), box), QSize(54, 27));    // box relatively wider
    EXPECT_EQ(FitIntoPreview(QSize(1000, 100), box), QSize(111, 11));  // picture relatively wider
    EXPECT_EQ(FitIntoPreview(QSize(111, 27), box), QSize(111, 27));
    EXPECT_EQ(FitIntoPreview(QSize(0, 10), box), box);
}

TEST(MissingPicture, StaysOpenUntilAnExistingFileIsChosen) {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("logo.jpg"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    std::vector<QString> asked;
    int answer = 0;
    const QString answers[] = {dir.filePath(QStringLiteral("saknas.jpg")), existing};
    auto previous = SetPictureFileChooser([&](QWidget*, const QString& name, const QString& filter) {
        asked.push_back(name);
        EXPECT_TRUE(filter.startsWith(QStringLiteral("All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;")));
        return std::optional<QString>(answers[answer++]);
    });
    bool openAfterMissing = false;
    QString message;
    WhenDialog(u"MissingPictureDialog", [&](QDialog& d) {
        message = Child<QLabel>(d, QStringLiteral("Label1"))->text();
        ClickOk(d);
        openAfterMissing = d.isVisible();
        ClickOk(d);
    });
    EXPECT_EQ(AskMissingPicturePath("C:\\Bilder\\logo.jpg"), core::QStringToCp(existing));
    EXPECT_TRUE(openAfterMissing);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], QStringLiteral("C:\\Bilder\\logo.jpg"));
    EXPECT_EQ(message,
              QStringLiteral("Kan inte hitta logo:\nC:\\Bilder\\logo.jpg\n\nAnge annan sökväg till logon eller "
                             "avbryt."));

    SetPictureFileChooser([](QWidget*, const QString&, const QString&) { return std::optional<QString>(); });
    WhenDialog(u"MissingPictureDialog", [](QDialog& d) {
        ClickOk(d);  // the open dialog cancelled: still asking
        d.reject();
    });
    EXPECT_EQ(AskMissingPicturePath("x.jpg"), "");
    SetPictureFileChooser(std::move(previous));
}

}  // namespace
