// The layout properties command of card layouts: the lists it fills the dialog with (tables,
// templates, back sides, chip layouts), what it shows first, and what comes back on OK.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>

#include "core/qt/QtText.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/ui/LayoutEditor.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "layouteditor/ui/LayoutProperties.h"
#include "layouteditor/ui/RulerWidget.h"
#include "layouteditor/ui/dialogs/CardSizeDialog.h"
#include "padplugin/controls/RotateLabel.h"
#include "tests/layouteditor/EditorDialogFixtures.h"
#include "tests/layouteditor/FactoryFixtures.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"
#include "tests/support/TestSupport.h"

using namespace layouteditor;
using editortest::Child;
using editortest::ClickOk;
using editortest::WhenDialog;

namespace {

// These texts reach the dialog through the setting, and the tests look for the same texts in its
// lists.
const char* kNone = "[Ingen]";
const char* kBothSides = "[Plastkort fram och baksida]";

// Layouts and chip layouts share one folder here, so the lists can only tell the files apart by
// extension. The folder paths end with a slash.
CardPageSetting SettingIn(const fixtures::ProgramHomeScope& home) {
    CardPageSetting setting;
    setting.layoutFolder = home.home() + "layout/";
    setting.chipFolder = home.home() + "layout/";
    setting.noneItem = kNone;
    setting.bothSidesItem = kBothSides;
    return setting;
}

// The table, template, back side and chip names are left empty, so a name that comes back was
// chosen by the dialog or set by the test itself.
CardPageValues CardValues() {
    CardPageValues values;
    values.width = "85,60";
    values.height = "54,00";
    values.orientation = 2;
    return values;
}

// Runs the dialog, lets Act look at it and change it, then presses OK.
bool RunAndOk(CardPageValues& values, const CardPageSetting& setting, const std::function<void(QDialog&)>& act) {
    // The handler must be registered before the call below, which does not return until the dialog
    // is closed. Capturing act by reference is sound because the dialog has ended before this
    // function returns.
    WhenDialog(u"CardSizeDialog", [&act](QDialog& d) {
        act(d);
        ClickOk(d);
    });
    return ShowCardProperties(values, setting);
}

// Anst is written after Besok but is listed and shown first, so the order comes from the names.
// The same values object goes through both dialogs, which is how "Anst" becomes the layout's own
// table in the second one.
TEST(LayoutProperties, FirstTableFileShownAndTakenOnOk) {
    fixtures::ProgramHomeScope home;
    home.Write("Besok.tab", "Namn\r\n");
    home.Write("Anst.tab", "Nr\r\n");
    home.Write("Sys/Annan.tab", "X\r\n");  // only when the home has none
    CardPageValues values = CardValues();
    QStringList tables;
    ASSERT_TRUE(RunAndOk(values, SettingIn(home), [&tables](QDialog& d) {
        auto* list = Child<QComboBox>(d, u"cbTable");
        for (int i = 0; i < list->count(); ++i) tables << list->itemText(i);
        EXPECT_EQ(list->currentText(), QStringLiteral("Anst"));
        // The table group is hidden in this mode, yet the list is filled and its current entry is
        // still taken on OK.
        EXPECT_TRUE(Child<QGroupBox>(d, u"gbTable")->isHidden());
    }));
    EXPECT_EQ(tables, QStringList({QStringLiteral("[Ingen]"), QStringLiteral("Anst"), QStringLiteral("Besok")}));
    EXPECT_EQ(values.tableName, "Anst");
    EXPECT_EQ(values.width, "85,60");
    EXPECT_EQ(values.orientation, 2);

    // Without tables in the home those of "Sys/" are offered; "[Ingen]" clears the table.
    fixtures::ProgramHomeScope sysOnly;
    // The folder is written "sys" here and "Sys" above, and the tables have to be found under
    // either spelling.
    sysOnly.Write("sys/Annan.tab", "X\r\n");
    ASSERT_TRUE(RunAndOk(values, SettingIn(sysOnly), [](QDialog& d) {
        auto* list = Child<QComboBox>(d, u"cbTable");
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentText(), QStringLiteral("Anst"));  // the layout's own, though missing here
        // Entry 0 is the "[Ingen]" item. It must come back as an empty name, not as the item's
        // text, or the layout would ask for a table called "[Ingen]".
        list->setCurrentIndex(0);
    }));
    EXPECT_EQ(values.tableName, "");
}

// Pins the order of the proposals: a table named after the program, then the requested table, then
// the generic one. In the second row quorvex.tab lies there without a quorvex.exe, so it does not
// count as the program's own and Besok wins. The last row proposes nothing, for a requested name
// that leads out of the folder.
TEST(LayoutProperties, NewLayoutProposesItsTable) {
    struct Row {
        const char* name;
        std::vector<const char*> files;
        const char* requested;
        const char* proposed;
    };
    const Row rows[] = {
        {"the program's own table", {"quorvex.exe", "Quorvex.tab", "Sys/QuorvexN.tab"}, "Besok", "Quorvex"},
        {"the requested table of Sys", {"quorvex.tab", "Sys/Besok.tab", "Sys/QuorvexN.tab"}, "Besok", "Besok"},
        {"the generic table", {"Sys/quorvexn.tab"}, "Besok", "QuorvexN"},
        {"nothing to propose", {}, "../Besok", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fixtures::ProgramHomeScope home;
        for (const char* file : row.files) home.Write(file, "F\r\n");
        CardPageSetting setting = SettingIn(home);
        setting.newLayout = true;
        setting.requestedTable = row.requested;
        CardPageValues values = CardValues();
        // The dialog is cancelled on purpose. The proposal is put into the values before the
        // dialog opens and stays there, so a caller must look at the returned false and not at a
        // filled table name.
        WhenDialog(u"CardSizeDialog", [](QDialog& d) { d.reject(); });
        EXPECT_FALSE(ShowCardProperties(values, setting));
        EXPECT_EQ(values.tableName, row.proposed);
    }
}

// The list of templates takes the .qxm files and the list of back sides the .qxc files, so Bak and
// Andra must not turn up among the templates.
TEST(LayoutProperties, TemplateAndBackSideNamesComeBack) {
    fixtures::ProgramHomeScope home;
    for (const char* name : {"layout/Mall.qxm", "layout/Bak.qxc", "layout/Andra.qxc"})
        home.Write(name, fixtures::ContainerBytes(fixtures::CardLine(), {}));
    CardPageValues values = CardValues();
    // The value stored for a card with both sides in one layout. The dialog shows it as the
    // kBothSides item and has to translate it back on OK, so the display text never ends up in the
    // layout.
    values.mouldName = "BacksideNewPage";
    values.backName = "Bak";
    QStringList moulds;
    ASSERT_TRUE(RunAndOk(values, SettingIn(home), [&moulds](QDialog& d) {
        auto* mould = Child<QComboBox>(d, u"cbMould");
        for (int i = 0; i < mould->count(); ++i) moulds << mould->itemText(i);
        EXPECT_EQ(mould->currentText(), QString::fromLatin1(kBothSides));
        EXPECT_EQ(Child<QComboBox>(d, u"cbBack")->currentText(), QStringLiteral("Bak"));
        Child<QComboBox>(d, u"cbBack")->setCurrentIndex(0);
    }));
    EXPECT_EQ(moulds,
              QStringList({QString::fromLatin1(kNone), QString::fromLatin1(kBothSides), QStringLiteral("Mall")}));
    EXPECT_EQ(values.mouldName, "BacksideNewPage");
    EXPECT_EQ(values.backName, "");

    ASSERT_TRUE(RunAndOk(values, SettingIn(home), [](QDialog& d) {
        // Entry 2 is the first real template, after the two fixed items "[Ingen]" and the one for
        // both sides.
        Child<QComboBox>(d, u"cbMould")->setCurrentIndex(2);
        // The back side list can be edited, and a typed name is returned as it stands although no
        // such file exists.
        Child<QComboBox>(d, u"cbBack")->setEditText(QStringLiteral("Typed"));
    }));
    EXPECT_EQ(values.mouldName, "Mall");
    EXPECT_EQ(values.backName, "Typed");
}

// A layout may store the chip layout's name without its extension. The dialog matches it to a file
// and returns the full file name, so "chip1" goes in and "chip1.qxx" comes out.
TEST(LayoutProperties, ChipLayoutFoundWithItsExtension) {
    fixtures::ProgramHomeScope home;
    home.Write("layout/chip1.qxx", "x");
    home.Write("layout/chip2.xml", "x");
    CardPageSetting setting = SettingIn(home);
    CardPageValues values = CardValues();
    values.chipLayoutName = "chip1";
    QStringList chips;
    ASSERT_TRUE(RunAndOk(values, setting, [&chips](QDialog& d) {
        auto* list = Child<QComboBox>(d, u"cbChipLayout");
        for (int i = 0; i < list->count(); ++i) chips << list->itemText(i);
        EXPECT_EQ(list->currentText(), QStringLiteral("chip1.qxx"));
    }));
    // chip2.xml is in the same folder but missing from the list, because .xml files are offered
    // only when xmlChipLayouts is set.
    EXPECT_EQ(chips, QStringList({QStringLiteral("(Använs ej)"), QStringLiteral("chip1.qxx")}));
    EXPECT_EQ(values.chipLayoutName, "chip1.qxx");

    setting.xmlChipLayouts = true;
    // Written in upper case to show that the match with chip2.xml ignores case as well as the
    // missing extension.
    values.chipLayoutName = "CHIP2";
    ASSERT_TRUE(RunAndOk(values, setting, [](QDialog& d) {
        EXPECT_EQ(Child<QComboBox>(d, u"cbChipLayout")->currentText(), QStringLiteral("chip2.xml"));
        Child<QComboBox>(d, u"cbChipLayout")->setCurrentIndex(0);
    }));
    EXPECT_EQ(values.chipLayoutName, "");
}

TEST(LayoutProperties, TemplatesAndBackSidesHaveNoSideGroups) {
    fixtures::ProgramHomeScope home;
    CardPageSetting setting = SettingIn(home);
    setting.hideSideGroups = true;
    CardPageValues values = CardValues();
    int height = 0;
    // Both start as true, the opposite of what is expected, so the test fails if the handler never
    // ran.
    bool mouldShown = true, backShown = true;
    ASSERT_TRUE(RunAndOk(values, setting, [&](QDialog& d) {
        height = d.height();
        // Visibility has to be read while the dialog is open, since the children of a closed
        // dialog count as not visible whatever the setting was.
        mouldShown = Child<QGroupBox>(d, u"gbMould")->isVisible();
        backShown = Child<QGroupBox>(d, u"gbBack")->isVisible();
        fixtures::SaveArtifact(d.grab().toImage(), "layout-properties-template.png");
    }));
    // The dialog shrinks when the side groups are left out. The height is exact, so a change to
    // the dialog's layout has to be followed here.
    EXPECT_EQ(height, 207);
    EXPECT_FALSE(mouldShown);
    EXPECT_FALSE(backShown);
}

// The command installed in the window, fresh editor values, and boxes answered.
struct CommandScope {
    // The commands are emptied before the install, so that only the layout properties command is
    // present and nothing from an earlier test remains.
    CommandScope() {
        UnitValues() = EditorUnitValues();
        EditorCommands() = LayoutEditorCommands();
        InstallLayoutPropertiesCommand();
    }
    // Commands and unit values are global, so they are put back to their defaults here even when
    // an ASSERT leaves the test early.
    ~CommandScope() {
        EditorCommands() = LayoutEditorCommands();
        UnitValues() = EditorUnitValues();
    }
    // As a member it is built before the constructor's body runs and destroyed after the
    // destructor's body, so it is in place for as long as the commands are.
    fixtures::BoxRecorder boxes;
};

// An empty first path means a new layout, so the card dialog comes first and the editor window
// opens only after its OK. Both handlers are therefore registered before OpenLayoutEditor, which
// returns when the window has closed.
TEST(LayoutProperties, NewCardLayoutStartsThroughItsDialog) {
    fixtures::ProgramHomeScope home;
    home.Write("Sys/QuorvexN.tab", "Nr\r\n");
    home.Write("Besok.tab", "Namn\r\nF\xF6retag\r\n");
    CommandScope scope;
    const std::string save = home.home() + "kort.qxb";
    QString table;
    WhenDialog(u"CardSizeDialog", [&table](QDialog& d) {
        // Read before the selection is changed, to catch the proposal. With no program table and
        // no requested one it is the generic QuorvexN, though the home has a table of its own.
        table = Child<QComboBox>(d, u"cbTable")->currentText();
        // Entry 1 is Besok, the only table in the home, after "[Ingen]".
        Child<QComboBox>(d, u"cbTable")->setCurrentIndex(1);             // another table: its fields come
        static_cast<CardSizeDialog&>(d).SizeList()->setCurrentIndex(2);  // CR80
        Child<QRadioButton>(d, u"rbLand")->click();
        ClickOk(d);
    });
    bool surface = false, saveAs = false;
    QSize panel;
    // A count the new layout cannot have, so that the expected 0 proves the window's handler ran.
    std::size_t objects = 99;
    std::vector<std::string> fields;
    fixtures::WhenModal<QDialog>([](QDialog& w) { return w.objectName() == QStringLiteral("LayoutEditorWindow"); },
                                 [&](QDialog& w) {
                                     auto& window = static_cast<LayoutEditorWindow&>(w);
                                     surface = window.DesignSurfaceVisible();
                                     panel = window.Document().PanelSize;
                                     objects = window.Document().Objects().size();
                                     fields = window.Document().DataFields;
                                     // A new layout has not been saved under a name yet, so the
                                     // window must still have its "save as" pending when it opens.
                                     saveAs = window.SaveAsPending;
                                     ClickOk(w);
                                 });
    EXPECT_TRUE(OpenLayoutEditor("", save, "", "", "", nullptr, nullptr));
    EXPECT_EQ(table, QStringLiteral("QuorvexN"));
    EXPECT_TRUE(surface);
    // The CR80 preset is 85,50 x 54,00 mm, which at 4 pixels per millimetre is 342 x 216.
    EXPECT_EQ(panel, QSize(342, 216));
    EXPECT_EQ(objects, 0u);
    EXPECT_TRUE(saveAs);
    // The fields come from Besok.tab, chosen in the dialog, and not from the table first proposed.
    // The names keep the file's single-byte characters, \xF6 included.
    EXPECT_EQ(fields, (std::vector<std::string>{"Namn", "F\xF6retag"}));
    EXPECT_TRUE(std::filesystem::exists(save));
}

// No handler is registered for the editor window, because cancelling the first dialog has to end
// the command before a window opens or a file is created.
TEST(LayoutProperties, CancelledNewListLayoutWritesNothing) {
    fixtures::ProgramHomeScope home;
    CommandScope scope;
    const std::string save = home.home() + "lista.qxl";
    bool otherHidden = false;
    WhenDialog(u"ListPropsDialog", [&otherHidden](QDialog& d) {
        otherHidden = Child<QGroupBox>(d, u"gbOther")->isHidden();  // the editor's dialog mode
        d.reject();
    });
    EXPECT_FALSE(OpenLayoutEditor("", save, "", "", "", nullptr, nullptr));
    EXPECT_TRUE(otherHidden);
    EXPECT_FALSE(std::filesystem::exists(save));
}

// The extension of the save path decides which dialog opens. A4 upright is 210 x 297 mm, 840 x
// 1188 pixels, and the list's landscape choice swaps the two sides.
TEST(LayoutProperties, NewLabelSheetAndListTakeTheirPage) {
    struct Row {
        const char* save;
        const char16_t* dialog;
        QSize panel;
        bool label;
    };
    const Row rows[] = {{"etiketter.qxe", u"LabelSheetDialog", QSize(840, 1188), true},
                        {"lista.qxl", u"ListPropsDialog", QSize(1188, 840), false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.save);
        fixtures::ProgramHomeScope home;
        CommandScope scope;
        WhenDialog(row.dialog, [](QDialog& d) {
            // The button is looked up with findChild, which gives null when there is none, as this
            // handler serves both dialogs. The name check keeps the label sheet upright even if
            // its dialog has a button of that name.
            if (auto* landscape = d.findChild<QRadioButton*>(QStringLiteral("rbA4Land"));
                landscape && d.objectName() == QStringLiteral("ListPropsDialog"))
                landscape->click();
            ClickOk(d);
        });
        QSize panel;
        bool background = false;
        fixtures::WhenModal<QDialog>([](QDialog& w) { return w.objectName() == QStringLiteral("LayoutEditorWindow"); },
                                     [&](QDialog& w) {
                                         auto& window = static_cast<LayoutEditorWindow&>(w);
                                         panel = window.Document().PanelSize;
                                         background = !window.Document().imBG.picture.isNull();
                                         ClickOk(w);
                                     });
        EXPECT_TRUE(OpenLayoutEditor("", home.home() + row.save, "", "", "", nullptr, nullptr));
        EXPECT_EQ(panel, row.panel);
        EXPECT_TRUE(background);  // the page drawn behind the objects
        // The two kinds exclude each other, so each row checks that its own flag is set and the
        // other one is not.
        EXPECT_EQ(UnitValues().LabelFlag, row.label);
        EXPECT_EQ(UnitValues().ListFlag, !row.label);
    }
}

// The objects refer to fields by their database name, and only the caption shown comes from the
// field list. Changing the table must therefore rename the captions and leave the objects
// themselves in place.
TEST(LayoutProperties, TableChangeKeepsTheObjectsUnderTheNewDisplayNames) {
    fixtures::ProgramHomeScope home;
    home.Write("Ny.tab", "Namn=FNAMN\r\n");
    const std::string file = home.Write("kort.qxb", "x");
    CommandScope scope;
    LayoutEditorWindow window;
    LayoutDocument& doc = window.Document();
    doc.FileName = file;
    doc.DataFields = {"F\xF6rnamn=FNAMN"};
    // The caption is found by looking up FNAMN in DataFields, so the field list has to be set
    // before the object is made.
    LayoutObject* text = fixtures::Made(doc, "typdtx\tlft1\ttop1\twid10\thei5\tfnmArial\tfsp8\tfst0\tdatFNAMN[DB]\t");
    // A second object without any field, to show that the change of table does not drop objects it
    // has nothing to do with.
    fixtures::Made(doc, "typshp\tlft1\ttop1\twid10\thei5\tbcl-1\tpcl0\tknd1\t");
    ASSERT_EQ(text->Label()->caption, "{F\xF6rnamn[DB]}");

    ChangeTable(window, "Ny");
    EXPECT_EQ(doc.DataFields, std::vector<std::string>{"Namn=FNAMN"});
    ASSERT_EQ(doc.Objects().size(), 2u);
    // Comparing the pointer shows that the object was kept and not made anew, which also means
    // that text may still be used below.
    EXPECT_EQ(doc.Objects()[0].get(), text);
    EXPECT_EQ(text->Label()->caption, "{Namn[DB]}");

    ChangeTable(window, "Saknas");  // no field-list file: the list stays
    EXPECT_EQ(doc.DataFields, std::vector<std::string>{"Namn=FNAMN"});
    // An empty name clears the list, unlike a missing file, which leaves it alone. It also differs
    // from an empty "tbl" in a first line, which falls back to the generic table.
    ChangeTable(window, "");
    EXPECT_TRUE(doc.DataFields.empty());
}

}  // namespace

// Guards against sizes being worked out again from whole pixels. 85,60 mm is shown as 342 pixels,
// and 342 / 4 would come back as 85,50.
TEST(LayoutProperties, ACardSizeShowsAndStaysAsTheLayoutWritesIt) {
    fixtures::ProgramHomeScope home;
    CommandScope scope;
    // CR80: 85,60 mm is 342,4 of the panel's pixels at 100 %.
    const std::string path =
        home.Write("kort.qxb", fixtures::ContainerBytes("typcsz\tver4.11\twid85,60\thei53,98\t\r\n"
                                                        "typshp\tlft0\ttop0\twid85,60\thei53,98\tbcl-1\tpcl0\t\r\n",
                                                        {}));
    QString width, height, preset;
    // This dialog opens from inside the window's handler below, so its own handler must already be
    // waiting by then.
    WhenDialog(u"CardSizeDialog", [&](QDialog& d) {
        width = Child<QLineEdit>(d, u"eWidth")->text();
        height = Child<QLineEdit>(d, u"eHeight")->text();
        preset = static_cast<CardSizeDialog&>(d).SizeList()->currentText();
        ClickOk(d);
    });
    double ruler = 0;
    fixtures::WhenModal<QDialog>([](QDialog& w) { return w.objectName() == QStringLiteral("LayoutEditorWindow"); },
                                 [&](QDialog& w) {
                                     auto& window = static_cast<LayoutEditorWindow&>(w);
                                     // The zoom is changed before the dialog opens, to show that
                                     // neither the millimetres in the dialog nor the ruler's size
                                     // depend on it.
                                     window.SetZoomPercent(200);
                                     window.LayoutProperties();
                                     // The ruler is read after the dialog's OK, when the size has
                                     // been applied again, and must still be 85,6 and not the
                                     // rounded 85,5.
                                     ruler = window.TopRuler()->Props().activeSz;
                                     ClickOk(w);
                                 });
    // The same path is used for reading and saving, so the file read back below is the one the
    // window wrote on OK.
    EXPECT_TRUE(OpenLayoutEditor(path, path, "", "", "", nullptr, nullptr));
    EXPECT_EQ(width, QStringLiteral("85,60"));
    EXPECT_EQ(height, QStringLiteral("53,98"));
    EXPECT_EQ(preset, QStringLiteral("Egen"));  // the presets' CR80 is 85,50 x 54,00
    EXPECT_DOUBLE_EQ(ruler, 85.6);
    const std::string saved = testsupport::ReadFileBytes(path);
    // Both the card line and the shape's line must keep their decimals as written. 53,98 mm is
    // 215,92 pixels, so a height rounded to 216 pixels would be saved as 54.
    EXPECT_NE(saved.find("typcsz\tver4.11\twid85,60\thei53,98\t"), std::string::npos) << saved;
    EXPECT_NE(saved.find("typshp\tlft0\ttop0\twid85,60\thei53,98\t"), std::string::npos) << saved;
}
