// The encoding, paste-format and missing-picture dialogs, driven as a user would, with the real
// (offscreen) clipboard and fixture pictures.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <functional>

#include "core/ParamStrings.h"
#include "core/qt/QtText.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/ui/dialogs/DataImageLocation.h"
#include "layouteditor/ui/dialogs/EncodingDialog.h"
#include "layouteditor/ui/dialogs/LineRasterDialog.h"
#include "layouteditor/ui/dialogs/PasteDialogs.h"
#include "printing/dialogs/ColorCombo.h"
#include "tests/layouteditor/EditorDialogFixtures.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"

using namespace layouteditor;

namespace {

// Drives the dialogs without a person. A test hands its user actions to WhenDialog first and then
// calls the function that opens the modal dialog, because that call returns only after the dialog
// has closed. What the action sees is copied into locals of the test and checked after the return,
// together with the function's result and the value it edited. The clipboard, the picture file
// chooser and the colour dialog provider are shared by the whole process, so tests set them up
// before opening a dialog, and those that replace the chooser or the provider put the previous one
// back.
void WhenDialog(const char16_t* name, const std::function<void(QDialog&)>& act) {
    const QString wanted = QString::fromUtf16(name);
    fixtures::WhenModal<QDialog>([wanted](QDialog& d) { return d.objectName() == wanted && d.isVisible(); }, act);
}

using editortest::ClickOk;

// Searches the whole tree below parent and gives null unless both the type and the object name
// match. The callers use the result directly, so renaming a control in a dialog, or changing its
// class, means changing these tests too.
template <class W>
W* Child(QWidget& parent, const QString& name) {
    return parent.findChild<W*>(name);
}

// In "A{Kortnr[DB]}B" the token takes up characters 1 to 12, between the A and the B. Both cursor
// positions used below, 3 and 5, lie inside it. Removing the field with the caret there takes out
// the whole token, not just the part beside the caret, which leaves "AB".
TEST(EncodingDialog, TokensColouredAndRemovedFromTheMenu) {
    EditorUnitValues values;
    values.Track1Text = "A{Kortnr[DB]}B";
    values.Track2Text = "2";
    values.Track3Text = "";
    QColor tokenColour;
    // Both start as the opposite of what is expected, so the checks fail if the action on the
    // dialog was not run.
    bool insertOn = true, removeOn = false;
    WhenDialog(u"EncodingDialog", [&](QDialog& d) {
        auto* edit = Child<QTextEdit>(d, QStringLiteral("edTr1"));
        QTextCursor probe(edit->document());
        // charFormat gives the format of the character before the cursor, so position 3 reads the
        // "K", which is inside the token.
        probe.setPosition(3);
        tokenColour = probe.charFormat().foreground().color();
        QTextCursor caret = edit->textCursor();
        caret.setPosition(5);
        // textCursor returned a copy; moving it has no effect on the field until it is set back.
        edit->setTextCursor(caret);
        // Stands in for a right click. The menu items are read only after this, since their
        // enabled state depends on where the caret is.
        emit edit->customContextMenuRequested(QPoint(2, 2));
        auto* menu = Child<QMenu>(d, QStringLiteral("pmInsertField"));
        insertOn = Child<QAction>(*menu, QStringLiteral("miInsertField"))->isEnabled();
        removeOn = Child<QAction>(*menu, QStringLiteral("miRemoveField"))->isEnabled();
        Child<QAction>(*menu, QStringLiteral("miRemoveField"))->trigger();
        // Closes the popup before OK, so that it is not left open when its dialog goes away.
        menu->hide();
        ClickOk(d);
    });
    ASSERT_TRUE(ShowEncodingDialog(values, "Kortnr[DB]"));
    EXPECT_EQ(tokenColour, QColor(0, 0, 255));
    EXPECT_FALSE(insertOn);
    EXPECT_TRUE(removeOn);
    EXPECT_EQ(values.Track1Text, "AB");
    EXPECT_EQ(values.Track2Text, "2");

    // Cancelled after an edit: the text typed into the third track must not reach values.
    WhenDialog(u"EncodingDialog", [](QDialog& d) {
        Child<QTextEdit>(d, QStringLiteral("edTr3"))->setPlainText(QStringLiteral("x"));
        d.reject();
    });
    EXPECT_FALSE(ShowEncodingDialog(values, "Kortnr[DB]"));
    EXPECT_EQ(values.Track3Text, "");
}

// A one-line field of a dialog takes no line break: Enter is the dialog's OK, and a text pasted
// in has its line breaks made blanks.
TEST(OneLineDialogFields, EnterIsOkAndPastedLinesAreJoined) {
    // Typing over the selection leaves the caret behind the typed text, so the paste lands there:
    // "A" and then "B\r\nC\nD" give "AB C D". The pair \r\n becomes one blank, not two. OK is not
    // clicked here; the dialog has to be accepted by the Return key alone for the caller's check
    // of the result to hold.
    const auto typeAndEnter = [](QDialog& d, const QString& field, const QString& typed) {
        auto* edit = Child<QTextEdit>(d, field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QApplication::clipboard()->setText(QStringLiteral("B\r\nC\nD"));
        edit->paste();
        QTest::keyClick(edit, Qt::Key_Return);
    };
    EditorUnitValues values;
    WhenDialog(u"EncodingDialog", [&](QDialog& d) { typeAndEnter(d, QStringLiteral("edTr1"), QStringLiteral("A")); });
    ASSERT_TRUE(ShowEncodingDialog(values, "Kortnr[DB]"));
    EXPECT_EQ(values.Track1Text, "AB C D");

    std::string location = "{Id[DB]}";
    WhenDialog(u"DataImageLocationDialog",
               [&](QDialog& d) { typeAndEnter(d, QStringLiteral("rePhotoData"), QStringLiteral("x")); });
    ASSERT_TRUE(ShowDataImageLocation(location, "Id[DB]"));
    EXPECT_EQ(location, "xB C D");
}

// Three times as wide as high, a shape the preview size checked in MetafileRowFromEmfBytes depends
// on.
QImage Bitmap() {
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

// Puts the chosen formats on the clipboard together, as one program copying in several formats
// would. The flags come in the same order as the fields of the ChoosePasteFormats answer: text,
// metafile, bitmap.
void SetClipboard(bool text, bool emf, bool image) {
    auto* data = new QMimeData;
    if (text) data->setText(QStringLiteral("Hej på dig"));
    if (emf) {
        const std::string bytes = fixtures::EmfBytes();
        // The length is given explicitly because the metafile is binary: a zero byte in it must
        // not end the data.
        data->setData(QStringLiteral("image/x-emf"), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    if (image) data->setImageData(Bitmap());
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

// The answer is a 1 or 0 for each format, each followed by a tab, so text and bitmap without a
// metafile is "1\t0\t1\t". An empty answer means nothing to paste, and it is the same for an empty
// clipboard as for a cancelled dialog.
TEST(PasteFormats, AnswersWithAndWithoutTheDialog) {
    // One format or none: no dialog.
    SetClipboard(false, false, true);
    EXPECT_EQ(ChoosePasteFormats(), "0\t0\t1\t");
    SetClipboard(true, false, false);
    EXPECT_EQ(ChoosePasteFormats(), "1\t0\t0\t");
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(ChoosePasteFormats(), "");

    SetClipboard(true, false, true);
    // With two formats present the dialog does open. The row of the absent format is disabled,
    // while a present one starts out ticked, so OK without a change takes both.
    bool metaEnabled = true, textChecked = false;
    WhenDialog(u"PasteFormatsDialog", [&](QDialog& d) {
        metaEnabled = Child<QCheckBox>(d, QStringLiteral("ckMf"))->isEnabled();
        textChecked = Child<QCheckBox>(d, QStringLiteral("ckTx"))->isChecked();
        ClickOk(d);
    });
    EXPECT_EQ(ChoosePasteFormats(), "1\t0\t1\t");
    EXPECT_FALSE(metaEnabled);
    EXPECT_TRUE(textChecked);

    // Unticking a format that is on the clipboard turns its field to 0 in the answer.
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
    // Leaves no formats behind for a test that runs later in the same process.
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
    // The file is created empty: that it exists is enough for the dialog to accept it.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    std::vector<QString> asked;
    int answer = 0;
    // One answer for each of the two OK clicks below: first a path with no file behind it, then
    // the real file.
    const QString answers[] = {dir.filePath(QStringLiteral("saknas.jpg")), existing};
    // The chooser captures locals of this test by reference, so it must be replaced before they go
    // out of scope. The one it displaces is kept for the end.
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
        // Read between the clicks: after the missing file the dialog must still be there, or the
        // second OK would have nothing to act on.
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

    // An empty optional is the answer of a file dialog that was cancelled.
    SetPictureFileChooser([](QWidget*, const QString&, const QString&) { return std::optional<QString>(); });
    WhenDialog(u"MissingPictureDialog", [](QDialog& d) {
        ClickOk(d);  // the open dialog cancelled: still asking
        d.reject();
    });
    EXPECT_EQ(AskMissingPicturePath("x.jpg"), "");
    SetPictureFileChooser(std::move(previous));
}

TEST(DataImageLocation, SplitAndRebuilt) {
    struct Case {
        std::string location;
        QString dir, name, ext;
    };
    // The expected split of each location into folder, name and extension. The ending goes to the
    // list in lower case when it is recognised, as with ".JPEG". The ".png" stays part of the name
    // and the list shows "(Automatisk)". Since ".JPEG" comes back as ".jpeg", the rebuilt location
    // is compared without regard to case.
    const Case cases[] = {
        {"C:\\Bilder\\{Id[DB]}.jpg", QStringLiteral("C:\\Bilder\\"), QStringLiteral("{Id[DB]}"),
         QStringLiteral(".jpg")},
        {"{Id[DB]}.png", QString(), QStringLiteral("{Id[DB]}.png"), QStringLiteral("(Automatisk)")},
        {"C:\\Bilder\\{Id[DB]}.JPEG", QStringLiteral("C:\\Bilder\\"), QStringLiteral("{Id[DB]}"),
         QStringLiteral(".jpeg")},
        {"C:\\a\\b.bmp", QStringLiteral("C:\\a\\"), QStringLiteral("b"), QStringLiteral(".bmp")},  // no "{"
        {"Bilder", QString(), QStringLiteral("Bilder"), QStringLiteral("(Automatisk)")},
    };
    for (const Case& c : cases) {
        QString dir, name, ext;
        WhenDialog(u"DataImageLocationDialog", [&](QDialog& d) {
            dir = Child<QLineEdit>(d, QStringLiteral("edDir"))->text();
            name = Child<QTextEdit>(d, QStringLiteral("rePhotoData"))->toPlainText();
            ext = Child<QComboBox>(d, QStringLiteral("cbExt"))->currentText();
            ClickOk(d);
        });
        // A copy, because the dialog writes its result into the string it is given and the case is
        // still needed for comparison.
        std::string location = c.location;
        EXPECT_TRUE(ShowDataImageLocation(location, "Id[DB]"));
        EXPECT_EQ(dir, c.dir) << c.location;
        EXPECT_EQ(name, c.name) << c.location;
        EXPECT_EQ(ext, c.ext) << c.location;
        // Rebuilt as given, the extension as the list writes it.
        EXPECT_EQ(QString::compare(core::CpToQString(location), core::CpToQString(c.location), Qt::CaseInsensitive), 0);
    }
    // A folder typed without its final separator is kept as typed; Cancel changes nothing.
    WhenDialog(u"DataImageLocationDialog", [](QDialog& d) {
        Child<QLineEdit>(d, QStringLiteral("edDir"))->setText(QStringLiteral("/bilder"));
        ClickOk(d);
    });
    std::string location = "{Id[DB]}";
    ASSERT_TRUE(ShowDataImageLocation(location, "Id[DB]"));
    EXPECT_EQ(location, "/bilder{Id[DB]}");
    // location still holds the result of the accepted dialog above, so a cancelled edit that
    // leaked through would show.
    WhenDialog(u"DataImageLocationDialog", [](QDialog& d) {
        Child<QLineEdit>(d, QStringLiteral("edDir"))->setText(QStringLiteral("x"));
        d.reject();
    });
    EXPECT_FALSE(ShowDataImageLocation(location, "Id[DB]"));
    EXPECT_EQ(location, "/bilder{Id[DB]}");
}

// Answers the colour dialog: Chosen, or a cancel when none; records where it started.
struct ColourAnswer {
    std::optional<QColor> chosen;
    std::vector<QColor> starts;
    printing::ColorDialogProvider previous;
    // The provider keeps a pointer to this object, so the object has to stay where it is while
    // installed. Every request is recorded in starts before it is answered; an empty starts
    // therefore means that no colour was asked for.
    explicit ColourAnswer(std::optional<QColor> answer) : chosen(answer) {
        previous = printing::SetColorDialogProvider([this](const printing::ColorDialogRequest& request) {
            starts.push_back(request.start);
            return chosen;
        });
    }
    // Puts back the provider found at construction. Two of these must therefore end in the reverse
    // order of their making, or a provider whose object is gone would be reinstated.
    ~ColourAnswer() { printing::SetColorDialogProvider(std::move(previous)); }
};

// A step is 0,25, written with a decimal comma. From 0,25 one step down gives 0,00, a second stays
// at 0,00 instead of going negative, and a step up returns to 0,25.
TEST(LineRasterDialog, SpacingSteps) {
    std::vector<QString> seen;
    WhenDialog(u"LineRasterDialog", [&](QDialog& d) {
        auto* spacing = Child<QLineEdit>(d, QStringLiteral("edLineSpace"));
        seen.push_back(spacing->text());
        auto* down = Child<QToolButton>(d, QStringLiteral("udLineDown"));
        down->click();
        seen.push_back(spacing->text());
        down->click();
        seen.push_back(spacing->text());
        Child<QToolButton>(d, QStringLiteral("udLineUp"))->click();
        seen.push_back(spacing->text());
        spacing->setText(QStringLiteral("x"));
        ClickOk(d);
    });
    std::string params = "ImFxLineSpace=0,25";
    ASSERT_TRUE(ShowImFxLines(params));
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("0,25"), QStringLiteral("0,00"), QStringLiteral("0,00"),
                                          QStringLiteral("0,25")}));
    EXPECT_EQ(core::GetTabbedParam("ImFxLineSpace", params), "x");  // taken as typed
}

TEST(LineRasterDialog, ColourAndItemsWritten) {
    {
        // A colour outside the sixteen opens on "Välj..."; OK asks then, starting on black, and a
        // cancel stores black.
        ColourAnswer cancel(std::nullopt);
        QString item;
        WhenDialog(u"LineRasterDialog", [&](QDialog& d) {
            item = Child<QComboBox>(d, QStringLiteral("cbColor"))->currentText();
            // Merely opening the dialog on an unlisted colour must not ask for one.
            EXPECT_EQ(cancel.starts.size(), 0u);
            ClickOk(d);
        });
        std::string params = "ImFxLineColor=123456";
        ASSERT_TRUE(ShowImFxLines(params));
        EXPECT_EQ(item, QStringLiteral("Välj..."));
        ASSERT_EQ(cancel.starts.size(), 1u);
        EXPECT_EQ(cancel.starts[0], QColor(Qt::black));
        EXPECT_EQ(core::GetTabbedParam("ImFxLineColor", params), "000000");
    }
    // Made after the block above has ended, so the provider it saves is the original one. Its
    // colour differs from the expected FF0000, so an unwanted question would also show in the
    // stored value.
    ColourAnswer unused(QColor(1, 2, 3));
    int threshold = 0;
    QString label;
    WhenDialog(u"LineRasterDialog", [&](QDialog& d) {
        auto* slider = Child<QSlider>(d, QStringLiteral("tpThreshold"));
        threshold = slider->value();
        // Setting the value from code updates the label just as dragging would, so the label can
        // be read straight away.
        slider->setValue(200);
        label = Child<QLabel>(d, QStringLiteral("laThreshold"))->text();
        Child<QComboBox>(d, QStringLiteral("cbColor"))->setCurrentIndex(9);  // "Röd"
        fixtures::SaveArtifact(d.grab().toImage(), "LineRasterDialog.png");
        ClickOk(d);
    });
    // Has none of the line settings, so the dialog opens on its defaults: 127 for the threshold
    // and 1,00 for the spacing. OK replaces the effect Blur with Line and adds the line settings,
    // while the parameters before and after it keep their values.
    std::string params = "Before=1\tImFx=Blur\tAfter=2";
    ASSERT_TRUE(ShowImFxLines(params));
    EXPECT_EQ(threshold, 127);
    EXPECT_EQ(label, QStringLiteral("200"));
    EXPECT_TRUE(unused.starts.empty());
    EXPECT_EQ(core::GetTabbedParam("Before", params), "1");
    EXPECT_EQ(core::GetTabbedParam("After", params), "2");
    EXPECT_EQ(core::GetTabbedParam("ImFx", params), "Line");
    EXPECT_EQ(core::GetTabbedParam("ImFxLineSpace", params), "1,00");
    EXPECT_EQ(core::GetTabbedParam("ImFxLineThreshold", params), "200");
    EXPECT_EQ(core::GetTabbedParam("ImFxLineColor", params), "FF0000");

    // On cancel the other effect must survive; writing the line settings as soon as the dialog
    // opens would break this.
    WhenDialog(u"LineRasterDialog", [](QDialog& d) { d.reject(); });
    std::string kept = "ImFx=Blur";
    EXPECT_FALSE(ShowImFxLines(kept));
    EXPECT_EQ(kept, "ImFx=Blur");
}

}  // namespace
