// Old form layouts opened in the editor: the editor's card line, millimetres whatever the zoom,
// logos looked for beside the layout and asked for, and the components that do not convert named
// in one box.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>

#include "layouteditor/model/LayoutOpen.h"
#include "layouteditor/model/OldLayoutImport.h"
#include "layouteditor/model/PictureFolder.h"
#include "layouteditor/ui/dialogs/PasteDialogs.h"
#include "tests/core/ui/UiTestSupport.h"
#include "tests/printing/LayoutFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"

using namespace layouteditor;
using fixtures::FormStreamWriter;
using fixtures::ProgramHomeScope;
using uitest::Responder;
using Lines = std::vector<std::string>;

namespace {

// The first End closes the property list and the second the list of child components, which is
// empty here. Positions are in pixels at 4 to the millimetre, so the default Left of 40 used by
// the tests becomes 10,00.
void Label(FormStreamWriter& w, const char* name, int left) {
    w.Object("TWyRotateLabel", name)
        .Int("Left", left)
        .Int("Top", 20)
        .Int("Width", 200)
        .Int("Height", 30)
        .Int("Font.Height", -11)
        .String("Font.Name", "Arial")
        .String("Caption", "Hej")
        .End()
        .End();
}

// At 4 pixels per millimetre, 8, 4, 40 and 20 become the 2,00, 1,00, 10,00 and 5,00 that
// PictureLine expects.
void Image(FormStreamWriter& w, const char* name, const std::string& hint) {
    w.Object("TImage", name).Int("Left", 8).Int("Top", 4).Int("Width", 40).Int("Height", 20).String("Hint", hint);
    w.End().End();
}

// Only the property list is closed, so whatever is written next becomes a child of the form. No
// test writes the form's own closing End, and the conversion has to accept that.
FormStreamWriter Form() {
    FormStreamWriter w;
    w.Object("TfrmLayout", "frmLayout").Int("Width", 400).Int("Height", 328).End();
    return w;
}

// dat is given with its leading backslash, as a path relative to the program home.
std::string PictureLine(const std::string& dat) {
    return "typfim\tlft2,00\ttop1,00\twid10,00\thei5,00\ttrp0\trat1\tdat" + dat + "\t";
}

}  // namespace

TEST(LayImport, EditorCardLineAndTheSameMillimetresAtAnyZoom) {
    ProgramHomeScope home;
    Responder boxes(1);
    FormStreamWriter w = Form();
    Label(w, "lbl1", 40);
    const std::string path = home.Write("old.lay", w.bytes());
    Lines lines;
    ASSERT_TRUE(ConvertOldLayoutFile(path, lines));
    ASSERT_EQ(lines.size(), 2u);
    // The form's 400 x 328 pixels divided by 4, written with a decimal comma.
    EXPECT_EQ(lines[0], "typcsz\tver4.11\twid100,00\thei82,00\ttblQuorvex\t");
    // rfind with position 0 matches only at the start of the line, so the fields after the font
    // name are left open.
    EXPECT_EQ(lines[1].rfind("typftx\tlft10,00\ttop5,00\twid50,00\thei7,50\tang0\tfnmArial\t", 0), 0u) << lines[1];

    std::vector<std::pair<std::string, QRect>> opened;
    for (const double zoom : {1.0, 2.0}) {
        LayoutDocument doc;
        // Set before opening, because the pixel bounds are worked out from the millimetres during
        // the open.
        doc.ZoomFactor = zoom;
        ASSERT_TRUE(OpenLayoutFile(doc, path));
        EXPECT_EQ(doc.LayoutKind, kReaderOldForm);
        ASSERT_EQ(doc.Objects().size(), 1u);
        opened.emplace_back(doc.Objects()[0]->Hint, doc.Objects()[0]->Bounds());
    }
    // The object's text form is the same at both zooms, while its pixel bounds double.
    EXPECT_EQ(opened[0].first, opened[1].first);
    EXPECT_EQ(opened[0].second, QRect(40, 20, 200, 30));
    EXPECT_EQ(opened[1].second, QRect(80, 40, 400, 60));
    EXPECT_TRUE(boxes.requests.empty());
}

TEST(LayImport, LogosAreLookedForBesideTheLayoutThenAskedFor) {
    ProgramHomeScope home;
    home.Write("Logo/a.png", fixtures::PngBytes(2, 2, Qt::red));
    home.Write("Layouts/b.png", fixtures::PngBytes(2, 2, Qt::red));
    const std::string chosen = home.Write("Valda/c.png", fixtures::PngBytes(2, 2, Qt::red));
    const std::string d = home.Write("d.png", fixtures::PngBytes(2, 2, Qt::red));
    FormStreamWriter w = Form();
    Image(w, "img1", "C:\\Gamla\\Logo\\a.png");  // moved into "Logo" beside the layout folder
    Image(w, "img2", "C:\\Gamla\\b.png");        // beside the layout
    Image(w, "img3", "C:\\Gamla\\c.png");        // nowhere: asked for
    Image(w, "img4", d);                         // where its Hint says
    Label(w, "lbl1", 40);
    const std::string path = home.Write("Layouts/old.lay", w.bytes());
    Responder boxes(1);

    // Cancelled: that picture alone is left out.
    auto previous =
        SetPictureFileChooser([](QWidget*, const QString&, const QString&) { return std::optional<QString>(); });
    // One handler is enough, since img3 is the only picture that leads to a question.
    fixtures::WhenModal<QDialog>([](QDialog& d) { d.reject(); });
    Lines lines;
    ASSERT_TRUE(ConvertOldLayoutFile(path, lines));
    // The card line, three pictures and the label. With img3 left out, d.png moves up to index 3.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], PictureLine("\\Logo\\a.png"));
    EXPECT_EQ(lines[2], PictureLine("\\Layouts\\b.png"));
    EXPECT_EQ(lines[3], PictureLine("\\d.png"));
    EXPECT_EQ(lines[4].substr(0, 6), "typftx");

    // A file picked in the question is written relative to the program home too.
    SetPictureFileChooser([&](QWidget*, const QString&, const QString&) {
        return std::optional<QString>(QString::fromStdString(chosen));
    });
    fixtures::WhenModal<QDialog>([](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("btOK"))->click(); });
    ASSERT_TRUE(ConvertOldLayoutFile(path, lines));
    // The chosen picture takes img3's place in stream order, so index 3 is now c.png and d.png
    // follows it.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], PictureLine("\\Valda\\c.png"));
    // The chooser is shared by the whole process, so the earlier one is put back for the tests
    // that follow.
    SetPictureFileChooser(std::move(previous));
    EXPECT_TRUE(boxes.requests.empty());
}

TEST(LayImport, BrokenStreamsAndMissingFiles) {
    ProgramHomeScope home;
    // A form without its width, an unknown component (it joins the text before it), a label whole
    // and one cut off in its last value.
    FormStreamWriter w;
    // Without a width no card line is written, which is why the label is the only line expected
    // below.
    w.Object("TfrmLayout", "frm").Int("Height", 328).End();
    w.Object("TButton", "btn").Int("Left", 1).End().End();
    Label(w, "lbl1", 40);
    // 300 does not fit in one byte, so dropping the stream's last byte leaves half a value and the
    // label cannot be completed.
    w.Object("TWyRotateLabel", "lbl2").Int("Left", 8).Int("Top", 8).Int("Width", 40).Int("Height", 300);
    const std::string cut = w.bytes().substr(0, w.bytes().size() - 1);
    {
        Responder boxes(1);
        Lines lines;
        // A damaged stream still counts as converted: the result is true, the whole label is kept,
        // and the box reports the rest.
        ASSERT_TRUE(ConvertOldLayoutFile(home.Write("cut.lay", cut), lines));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].substr(0, 6), "typftx");
        ASSERT_EQ(boxes.requests.size(), 1u);
        // TPF0 is the signature that opens a binary Delphi form, and the cut label is named by its
        // class. The text is single-byte, with \xF6 for ö.
        EXPECT_EQ(boxes.requests[0].text, "Vissa saker kunde inte \xF6ppnas\r\nTPF0\r\nTWyRotateLabel");
    }
    {
        Responder boxes(1);
        // Filled beforehand to show that a failed conversion empties the list instead of leaving
        // old lines in it.
        Lines lines{"kept?"};
        const std::string missing = home.home() + "saknas.lay";
        EXPECT_FALSE(ConvertOldLayoutFile(missing, lines));
        EXPECT_TRUE(lines.empty());
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].text, "Kan inte hitta layout " + missing);
    }
}
