/*
 * Tests the capture settings dialog, from stored settings to list entries and back. Most tests
 * build an ImportImageDialog on a FakeSources and a CaptureSettings, find its widgets by object
 * name, operate them and look at what ReadBack stores. Tests that need the modal dialog hand a
 * lambda to uitest::WhenModal before the call that shows it, because that call returns only once
 * the dialog has closed. The tests through DefaultCaptureServices load test plug-ins and fake
 * cameras first and compare the section texts the service saves. Texts are compared as
 * Windows-1252, so literals with Swedish letters are converted or written with byte escapes.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include "capture/DefaultCaptureServices.h"
#include "capture/dialogs/ImportImageDialog.h"
#include "capture/dialogs/SplitPicture.h"
#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "core/ui/StatusWindow.h"
#include "tests/capture/plugins/PluginTestHome.h"
#include "tests/capture/video/VideoTestSupport.h"
#include "tests/core/ui/UiTestSupport.h"

namespace {

using capture::CaptureSettings;
using capture::ImportImageDialog;
using capture::ImportImageOptions;
using capture::SizeSpecKind;
using Texts = std::vector<std::string>;

/// Sources with fixed lists and flags; counts the calls and keeps what the status window said
/// while the devices were listed.
class FakeSources : public capture::ImportImageSources {
public:
    // The lists of devices and scanners end each name with a tab, while the formats only have tabs
    // between them. A test changes these members before it builds the dialog, whose constructor
    // reads the sources.
    std::string dsSources = "Testbild\t";
    std::string twainSources = "test:0\ttest:1\t";
    std::string formats = "640*480  (YUY2)\t320*240  (YUY2)";
    bool pad = false;
    std::string padVersion = "Version=2.01\t";
    std::string sizeAnswer = "-1";
    std::string statusSeen;
    int formatCalls = 0, saveCalls = 0, dsSettingsCalls = 0;

    void GetDirectShowSources(std::string& list) override {
        // The text has to be caught during this call, because the status window is gone again by
        // the time the constructor returns. Without a status window statusSeen stays empty and the
        // test that compares it fails.
        if (QLabel* message = core::StatusWindow() ? uitest::Child<QLabel>(core::StatusWindow(), "laMsg") : nullptr)
            statusSeen = core::QStringToCp(message->text());
        list = dsSources;
    }
    void GetTwainSourceList(std::string& list) override { list = twainSources; }
    void GetDirectShowFormats(const std::string&, std::string& list) override {
        ++formatCalls;
        list = formats;
    }
    // The count is raised before it is compared, so the answer is true from the first call on.
    bool ShowDirectShowSourceSettings(const std::string&) override { return ++dsSettingsCalls > 0; }
    bool PadAvailable() override { return pad; }
    void GetePadVersion(bool, std::string& version) override { version = padVersion; }
    void ShowePadSettings() override {}
    // Answers at once with the prepared text in place of a size dialog, so a click on the size
    // button can be tested without a second modal window.
    std::string EditPictureSizeSpec(const std::string&, SizeSpecKind) override { return sizeAnswer; }
    // Leaves the three texts alone and only counts, which lets the cancel test show that nothing
    // was saved.
    void SaveImportImageSettings(std::string&, std::string&, std::string&) override { ++saveCalls; }
};

// Keeps the order of the list, so a comparison with expected texts checks the order of the entries
// as well as their presence.
Texts Entries(QComboBox* combo) {
    Texts entries;
    for (int i = 0; i < combo->count(); ++i) entries.push_back(core::QStringToCp(combo->itemText(i)));
    return entries;
}

std::string Current(QComboBox* combo) { return core::QStringToCp(combo->currentText()); }

QComboBox* Combo(QWidget* dialog, const char* name) { return uitest::Child<QComboBox>(dialog, name); }

/// Chooses the entry Text of a list as the user would.
void Choose(QComboBox* combo, const std::string& text) {
    // findText looks for the whole text with case kept and gives -1 when it is absent. The ASSERT
    // then leaves only this helper: the calling test goes on with the old entry selected.
    const int index = combo->findText(core::CpToQString(text));
    ASSERT_GE(index, 0) << text;
    // setCurrentIndex emits currentIndexChanged but not activated, so a slot connected to
    // activated alone would not run here.
    combo->setCurrentIndex(index);
}

// Switches on the delay row and the image folder page, which some tests read or grab. The split
// permission keeps its default, which allows the split page; the split test turns it off on a
// copy.
ImportImageOptions AllOptions() {
    ImportImageOptions options;
    options.delayRow = true;
    options.imageFolderPage = true;
    return options;
}

const std::string kNotUsed = core::Utf8ToCp("{Används ej}");
// Begins with a space because it is appended to a whole entry, as in "Plugin - Canon CD (inte
// tillgänglig här)".
const std::string kNotHere = core::Utf8ToCp(" (inte tillgänglig här)");

// Checks both directions: first the method number an entry text and its index stand for, then the
// entry that a stored method selects when the dialog opens.
TEST(CaptureSettingsDialog, EntryMethodsBothWays) {
    struct Row {
        const char* entry;
        int index;
        int photo;
        int signature;
    };
    // The same entry can give different methods for the two sides: "Plugin - ePad" gives 51 for
    // the signature but 4, the method of "{Används ej}", for the photo. The lower-case "kamera -
    // x" shows that case is ignored in the first word, and texts that fit no source also end at 4.
    const Row rows[] = {
        {"{Anv\xE4nds ej}", 0, 4, 4},
        {"Kamera - Testbild", 2, 61, 61},
        {"kamera - x", 2, 61, 61},
        {"Kamera - Standard", 1, 1, 1},
        {"Skanner - test:0", 4, 2, 2},
        {"Skanner - Standard", 3, 2, 2},
        {"Fil", 6, 3, 3},
        {"Plugin - ePad", 7, 4, 51},
        {"Plugin - Canon PR", 7, 4, 4},
        {"DS - Testbild", 7, 4, 4},
        {"Something", 7, 4, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        EXPECT_EQ(capture::SourceEntryMethod(row.entry, row.index, false), row.photo);
        EXPECT_EQ(capture::SourceEntryMethod(row.entry, row.index, true), row.signature);
    }
    EXPECT_EQ(capture::SourceEntryName("Skanner - test:0"), "test:0");
    // Only the first " - " separates the kind from the name, so a device name may contain the
    // separator itself.
    EXPECT_EQ(capture::SourceEntryName("Kamera - A - B"), "A - B");
    EXPECT_EQ(capture::SourceEntryName("Fil"), "");

    // From method to entry: each stored method selects its entry, and OK stores it again.
    FakeSources sources;
    // Needed for the row with signature method 51: "Plugin - ePad" is in the list only when the
    // pad is available.
    sources.pad = true;
    struct Stored {
        int photo;
        int signature;
        const char* photoEntry;
        const char* signatureEntry;
    };
    const Stored stored[] = {
        {61, 61, "Kamera - Testbild", "Kamera - Testbild"},
        {1, 1, "Kamera - Standard", "Kamera - Standard"},
        {2, 2, "Skanner - test:1", "Skanner - test:1"},
        {3, 51, "Fil", "Plugin - ePad"},
        {4, 3, "{Anv\xE4nds ej}", "Fil"},
    };
    for (const Stored& row : stored) {
        SCOPED_TRACE(row.photoEntry);
        CaptureSettings settings;
        // Both sides name a device and a scanner in every row, so the method alone decides the
        // entry: method 1 gives "Kamera - Standard" although dsSource says "Testbild", and method
        // 2 gives "Skanner - test:1".
        for (auto* side : {&settings.photo, &settings.signature}) {
            side->dsSource = "Testbild";
            side->twainDriver = "test:1";
        }
        settings.photo.method = row.photo;
        settings.signature.method = row.signature;
        ImportImageDialog dialog(sources, settings, AllOptions());
        EXPECT_EQ(Current(Combo(&dialog, "cbFotoMetod")), row.photoEntry);
        EXPECT_EQ(Current(Combo(&dialog, "cbSignMetod")), row.signatureEntry);
        // Starts from default settings and not from a copy, so the stored method has to come from
        // the dialog and cannot be left over from the input.
        CaptureSettings back;
        dialog.ReadBack(back);
        EXPECT_EQ(back.photo.method, row.photo);
        EXPECT_EQ(back.signature.method, row.signature);
    }
}

TEST(CaptureSettingsDialog, ListsTheSourcesThatWorkHereAndTheStatusWhileListing) {
    struct Row {
        const char* devices;
        const char* scanners;
        bool pad;
        Texts photo;
    };
    // With no devices and no scanners the two "Standard" entries and "Fil" remain. The pad adds an
    // entry to the signature list alone, always at the end, which is why one expected list serves
    // both sides.
    const Row rows[] = {
        {"Testbild\t",
         "test:0\ttest:1\t",
         false,
         {kNotUsed, "Kamera - Standard", "Kamera - Testbild", "Skanner - Standard", "Skanner - test:0",
          "Skanner - test:1", "Fil"}},
        {"", "", true, {kNotUsed, "Kamera - Standard", "Skanner - Standard", "Fil"}},
    };
    for (const Row& row : rows) {
        FakeSources sources;
        sources.dsSources = row.devices;
        sources.twainSources = row.scanners;
        sources.pad = row.pad;
        ImportImageDialog dialog(sources, CaptureSettings{}, AllOptions());
        Texts signature = row.photo;
        if (row.pad) signature.push_back("Plugin - ePad");
        EXPECT_EQ(Entries(Combo(&dialog, "cbFotoMetod")), row.photo);
        EXPECT_EQ(Entries(Combo(&dialog, "cbSignMetod")), signature);
        EXPECT_EQ(sources.statusSeen, "Letar efter anslutna enheter...");
        EXPECT_EQ(core::StatusWindow(), nullptr) << "the status window is closed before the dialog shows";
    }
}

// Stored values the dialog cannot show fall into two groups: some fall back to a default, while a
// photo source that this machine lacks stays in the list with a remark and is stored again
// unchanged.
TEST(CaptureSettingsDialog, StoredValuesThatNoLongerFit) {
    FakeSources sources;
    CaptureSettings settings;
    settings.photo.method = 1;
    // Method 1 with a driver name selects a "Video - " entry. Without the name the same method
    // means "Kamera - Standard", as in the table of EntryMethodsBothWays.
    settings.photo.videoDriver = "Gone";
    settings.photo.angle = 45;
    settings.signature.method = 41;  // a camera plug-in is no signature source
    settings.delay = 12;
    ImportImageDialog dialog(sources, settings, AllOptions());
    EXPECT_EQ(Current(Combo(&dialog, "cbFotoMetod")), "Video - Gone" + kNotHere) << "kept, though no such driver";
    EXPECT_EQ(Current(Combo(&dialog, "cbSignMetod")), kNotUsed);
    EXPECT_EQ(Current(Combo(&dialog, "cbFotoAng")), core::Utf8ToCp("0°"));
    EXPECT_EQ(Current(Combo(&dialog, "cbDelay")), "(Ingenting)");
    EXPECT_FALSE(Combo(&dialog, "cbFotoAng")->isEnabled()) << "no rotation for the video route";
    EXPECT_TRUE(Combo(&dialog, "cbSignAng")->isEnabled());

    // Starts as a copy of the input, so the old angle 45, signature method 41 and delay 12 would
    // still be there if ReadBack failed to overwrite them.
    CaptureSettings back = settings;
    dialog.ReadBack(back);
    EXPECT_EQ(back.photo.method, 1);
    EXPECT_EQ(back.photo.videoDriver, "Gone");
    EXPECT_EQ(back.photo.angle, 0);
    EXPECT_EQ(back.signature.method, 4);
    EXPECT_EQ(back.delay, 0);

    // A source this machine lacks stays chosen until the administrator picks another; a device or
    // scanner that is not plugged in goes as it always went.
    settings.delay = 3;
    struct Gone {
        int method;
        const char* source;
        const char* scanner;
        std::string entry;
        int stored;
    };
    // Each row gives the entry shown and the method stored without a new choice. The plug-ins 41
    // to 43 keep their method; an unknown camera ends at "{Används ej}" and 4, even when it is
    // named "Standard" like the fixed entry; an unknown scanner falls back to "Skanner - Standard"
    // and keeps method 2. Method 51 is a signature source, so the photo side does not take it.
    const Gone rows[] = {
        {41, "", "", "Plugin - Canon CD" + kNotHere, 41},
        {42, "", "", "Plugin - Canon PR" + kNotHere, 42},
        {43, "", "", "Plugin - Canon EOS" + kNotHere, 43},
        {61, "Borta", "", kNotUsed, 4},
        {61, "Standard", "", kNotUsed, 4},
        {2, "", "borta:0", "Skanner - Standard", 2},
        {51, "", "", kNotUsed, 4},
    };
    for (const Gone& gone : rows) {
        SCOPED_TRACE(gone.method);
        settings.photo.method = gone.method;
        settings.photo.dsSource = gone.source;
        settings.photo.twainDriver = gone.scanner;
        ImportImageDialog second(sources, settings, AllOptions());
        EXPECT_EQ(Current(Combo(&second, "cbDelay")), "3 sek");
        EXPECT_EQ(Current(Combo(&second, "cbFotoMetod")), gone.entry);
        second.ReadBack(back);
        EXPECT_EQ(back.delay, 3);
        EXPECT_EQ(back.photo.method, gone.stored);
        // The signature list ends with "Fil" because this fake has no pad. An entry added for the
        // photo's missing source would show up after it if the two lists shared their extra
        // entries.
        EXPECT_EQ(Entries(Combo(&second, "cbSignMetod")).back(), "Fil") << "the photo's own entry stays its own";
    }

    // Picked another: the stored source goes.
    settings.photo.method = 43;
    ImportImageDialog third(sources, settings, AllOptions());
    // Replaces the kept entry by one that works here, so method 3 must be stored and not the 43
    // the dialog was opened with.
    Choose(Combo(&third, "cbFotoMetod"), "Fil");
    third.ReadBack(back);
    EXPECT_EQ(back.photo.method, 3);
}

// Follows one dialog through a change of source: the format list and the options page belong to
// the camera first, then to the scanner, and ReadBack is checked after each step.
TEST(CaptureSettingsDialog, DirectShowFormatsAndOptionsPages) {
    FakeSources sources;
    sources.pad = true;
    CaptureSettings settings;
    settings.photo.method = 61;
    settings.photo.dsSource = "Testbild";
    settings.photo.dsFormat = "320*240  (YUY2)";
    settings.signature.method = 51;
    ImportImageDialog dialog(sources, settings, AllOptions());
    QComboBox* formats = Combo(&dialog, "cbDsFormatPhoto");
    // "(Standard)" is put in front by the dialog; the source lists only the two sizes. The stored
    // format is selected by its full text, including the two spaces before the bracket.
    EXPECT_EQ(Entries(formats), (Texts{"(Standard)", "640*480  (YUY2)", "320*240  (YUY2)"}));
    EXPECT_EQ(Current(formats), "320*240  (YUY2)");
    EXPECT_EQ(uitest::Child<QStackedWidget>(&dialog, "nbPhoto")->currentWidget()->objectName(),
              QStringLiteral("pgDsPhoto"));
    EXPECT_EQ(uitest::Child<QStackedWidget>(&dialog, "nbSign")->currentWidget()->objectName(),
              QStringLiteral("pgPadSign"));
    EXPECT_FALSE(Combo(&dialog, "cbFotoAng")->isEnabled());

    uitest::Child<QPushButton>(&dialog, "btDsSettingsPhoto")->click();
    EXPECT_EQ(sources.dsSettingsCalls, 1);
    // Entry 0 is "(Standard)", which must be stored as an empty format while the device name
    // stays.
    formats->setCurrentIndex(0);
    CaptureSettings back;
    dialog.ReadBack(back);
    EXPECT_EQ(back.photo.dsSource, "Testbild");
    EXPECT_EQ(back.photo.dsFormat, "") << "(Standard) stores no format";

    Choose(Combo(&dialog, "cbFotoMetod"), "Skanner - test:0");
    EXPECT_EQ(uitest::Child<QStackedWidget>(&dialog, "nbPhoto")->currentWidget()->objectName(),
              QStringLiteral("pgTwainPhoto"));
    EXPECT_TRUE(Combo(&dialog, "cbFotoAng")->isEnabled());
    // The box says hide and the setting says show, so the value is turned round on the way: a
    // checked box stores showTwainDialog as false.
    uitest::Child<QCheckBox>(&dialog, "ckFotoHideUI")->setChecked(true);
    dialog.ReadBack(back);
    EXPECT_EQ(back.photo.method, 2);
    EXPECT_EQ(back.photo.twainDriver, "test:0");
    EXPECT_FALSE(back.photo.showTwainDialog);
}

TEST(CaptureSettingsDialog, PadInformationByPlainByteOrder) {
    // Versions are compared as text, byte by byte, and not as numbers: "10.0" counts as lower than
    // "2.01" because "1" sorts before "2". An empty version is lower than any other.
    for (const auto& [version, shown] :
         std::vector<std::pair<std::string, bool>>{{"2.00", false}, {"2.01", true}, {"10.0", false}, {"", false}}) {
        SCOPED_TRACE(version);
        EXPECT_EQ(capture::PadVersionHasInformation(version), shown);
        FakeSources sources;
        sources.pad = true;
        // The version stands behind another item here, so it has to be found by its name and not
        // by its place.
        sources.padVersion = "Name=ePad\tVersion=" + version + "\t";
        CaptureSettings settings;
        settings.signature.method = 51;
        ImportImageDialog dialog(sources, settings, AllOptions());
        QPushButton* info = uitest::Child<QPushButton>(&dialog, "btPadInfo");
        // The dialog is never shown in this test, so isVisible would be false in every row;
        // isHidden tells whether the button itself was hidden.
        EXPECT_EQ(!info->isHidden(), shown);
        if (shown) EXPECT_EQ(core::QStringToCp(info->toolTip()), "Ver. " + version);
    }
}

TEST(CaptureSettingsDialog, SizeTexts) {
    // An empty specification gives a ratio that depends on the kind of picture. With a second part
    // after the tab the text changes its unit: a number there gives millimetres with dpi, "px"
    // gives pixels, and a ratio alone is shown as it is.
    EXPECT_EQ(capture::SizeSpecText("", SizeSpecKind::Photo), "3:4");
    EXPECT_EQ(capture::SizeSpecText("", SizeSpecKind::Signature), "4:1");
    EXPECT_EQ(capture::SizeSpecText("2:3", SizeSpecKind::Photo), "2:3");
    EXPECT_EQ(capture::SizeSpecText("35:45\t300", SizeSpecKind::Photo), "35 x 45 mm  300 dpi");
    EXPECT_EQ(capture::SizeSpecText("300:400\tpx", SizeSpecKind::Photo), "300 x 400 px");
    EXPECT_EQ(capture::DelayOfEntry("7 sek"), 7);
    EXPECT_EQ(capture::DelayOfEntry("(Ingenting)"), 0);
}

/// Sends a mouse event at Point to the picture.
void Mouse(QWidget* widget, QEvent::Type type, QPoint point) {
    // The last but one argument is the buttons still held after the event, hence none for a
    // release. sendEvent delivers the event before it returns, so the caller can read the line
    // position straight away.
    QMouseEvent event(type, QPointF(point), widget->mapToGlobal(QPointF(point)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Needs the same method and the same scanner on both sides, since the split page is offered only
// when one scan serves photo and signature.
TEST(CaptureSettingsDialog, SplitPageDraggingAndDirection) {
    FakeSources sources;
    CaptureSettings settings;
    settings.photo.method = settings.signature.method = 2;
    settings.photo.twainDriver = settings.signature.twainDriver = "test:0";
    settings.split = true;
    settings.splitPos = 70;
    ImportImageDialog dialog(sources, settings, AllOptions());
    auto* pages = uitest::Child<QTabWidget>(&dialog, "pcPage");
    QWidget* splitPage = uitest::Child<QWidget>(&dialog, "tsSplit");
    QLabel* label = uitest::Child<QLabel>(&dialog, "laSplit");
    ASSERT_GE(pages->indexOf(splitPage), 0) << "the same scanner on both sides";
    EXPECT_TRUE(uitest::Child<QToolButton>(&dialog, "btHorz")->isChecked());
    EXPECT_EQ(core::QStringToCp(label->text()), "Dela (70/30)");

    auto* horz = uitest::Child<capture::SplitPicture>(&dialog, "imHorz");
    const QPoint start = horz->HandleCentre();
    // The drag has to start on the handle. The moves after it go far beyond the picture to reach
    // both limits: 500 pixels down stops the line at 90, and 1000 above the start stops it at 10.
    Mouse(horz, QEvent::MouseButtonPress, start);
    Mouse(horz, QEvent::MouseMove, start + QPoint(0, 500));
    EXPECT_EQ(horz->Line(), 90);
    EXPECT_EQ(core::QStringToCp(label->text()), "Dela (90/10)");
    Mouse(horz, QEvent::MouseMove, start - QPoint(0, 1000));
    EXPECT_EQ(horz->Line(), 10);
    // This point is 15 pixels below the last one, and the line goes from 10 to 25, one percent a
    // pixel. Each move thus counts from the previous mouse position: measured from the start of
    // the drag, 985 pixels upwards would still give 10.
    Mouse(horz, QEvent::MouseMove, start - QPoint(0, 1000 - 15));
    EXPECT_EQ(horz->Line(), 25);
    Mouse(horz, QEvent::MouseButtonRelease, start);
    Mouse(horz, QEvent::MouseMove, start);
    EXPECT_EQ(horz->Line(), 25) << "no drag after the button is up";

    // Changing the direction mirrors the position, so 25 becomes 100 - 25 = 75 in the other
    // picture, in the label and in the stored splitPos.
    uitest::Child<QToolButton>(&dialog, "btVert")->click();
    EXPECT_EQ(uitest::Child<capture::SplitPicture>(&dialog, "imVert")->Line(), 75);
    EXPECT_EQ(core::QStringToCp(label->text()), "Dela (75/25)");
    CaptureSettings back;
    dialog.ReadBack(back);
    EXPECT_TRUE(back.split);
    EXPECT_TRUE(back.splitVertical);
    EXPECT_EQ(back.splitPos, 75);

    // The page leaves the tab widget as soon as the scanners differ, and ReadBack then stores no
    // split although the picture still has its line. With the same scanner again the page returns
    // at index 2 and not at the end.
    Choose(Combo(&dialog, "cbSignMetod"), "Skanner - test:1");
    EXPECT_LT(pages->indexOf(splitPage), 0) << "different sources: no split";
    dialog.ReadBack(back);
    EXPECT_FALSE(back.split);
    Choose(Combo(&dialog, "cbSignMetod"), "Skanner - test:0");
    EXPECT_EQ(pages->indexOf(splitPage), 2) << "back in its place";

    ImportImageOptions noSplit = AllOptions();
    // The scanners still match and the settings ask for a split, so only this option keeps the
    // page away.
    noSplit.splitAllowed = false;
    ImportImageDialog notAllowed(sources, settings, noSplit);
    EXPECT_LT(uitest::Child<QTabWidget>(&notAllowed, "pcPage")->indexOf(uitest::Child<QWidget>(&notAllowed, "tsSplit")),
              0);
    notAllowed.ReadBack(back);
    EXPECT_FALSE(back.split);
}

// Changes a size and a source in the open dialog and then cancels, to show that the dialog works
// on its own copy until OK.
TEST(CaptureSettingsDialog, CancelKeepsEverythingSizeSpecsIncluded) {
    FakeSources sources;
    sources.sizeAnswer = "300:400\tpx";
    CaptureSettings settings;
    settings.photo.sizeSpec = "35:45\t300";
    const CaptureSettings before = settings;
    // Has to be set up before ShowImportImageDialog, which blocks until the lambda clicks
    // "btCancel".
    uitest::WhenModal([](QWidget* dialog) {
        auto* size = uitest::Child<QLineEdit>(dialog, "edImScalePhoto");
        EXPECT_EQ(core::QStringToCp(size->text()), "35 x 45 mm  300 dpi");
        // The click fetches the new specification from sizeAnswer. The field shows the readable
        // form, and its tooltip holds the specification as it is stored, tab included.
        uitest::Child<QPushButton>(dialog, "btImScalePhoto")->click();
        EXPECT_EQ(core::QStringToCp(size->text()), "300 x 400 px");
        EXPECT_EQ(core::QStringToCp(size->toolTip()), "300:400\tpx");
        Choose(Combo(dialog, "cbFotoMetod"), "Fil");
        uitest::Child<QPushButton>(dialog, "btCancel")->click();
    });
    EXPECT_FALSE(capture::ShowImportImageDialog(sources, settings, true, AllOptions()));
    // Compares the photo sections as saved text, which covers every photo value that gets stored.
    EXPECT_EQ(capture::SaveCaptureSettings(settings).photo, capture::SaveCaptureSettings(before).photo);
    EXPECT_EQ(sources.saveCalls, 0);
}

// Through the service as the main window opens it: OK without a change stores the photo section
// as it was, also for a source this machine lacks.
TEST(CaptureSettingsDialog, OkKeepsAStoredSourceThisMachineLacks) {
    plugintest::PluginTestHome home;
    // The plug-in has to be in the home before LoadPlugins runs, and the grabber factory is set
    // before the dialog lists its cameras.
    home.Install("testpr.so", "Plugin/qxPlugin_CanonPR.so");
    videotest::Cameras cameras;
    capture::DefaultCaptureServices service;
    service.Video().SetGrabberFactory(cameras.GrabberFactory());
    service.LoadPlugins();
    // The rows carry extra items such as an angle, a proportion or a driver name beside the
    // method, to show that these come through together with it.
    for (const std::string photo : {"Method=41\tAngle=90", "Method=42", "Method=43\tProportion=35:45|300",
                                    "Method=1\tVideoDriver=Microsoft WDM"}) {
        SCOPED_TRACE(photo);
        service.LoadImportImageSettings("Delay=2", photo, "Method=4");
        uitest::WhenModal([](QWidget* dialog) { uitest::Child<QPushButton>(dialog, "btOK")->click(); });
        ASSERT_TRUE(service.ShowImportImageSettings(true, true, false));
        std::string common, saved, signature;
        service.SaveImportImageSettings(common, saved, signature);
        // A comparison of the whole text: an item that is added, dropped or moved fails it, not
        // just a changed method.
        EXPECT_EQ(saved, photo);
        EXPECT_EQ(common, "Delay=2");
    }
}

/// Selects the page showing Page in the tab widget of Dialog and saves a grab of the dialog.
void GrabPage(QWidget* dialog, const char* page, const char* name) {
    auto* pages = uitest::Child<QTabWidget>(dialog, "pcPage");
    // Works only while the page is in the tab widget, so a test that grabs "tsSplit" has to choose
    // the same scanner on both sides first.
    pages->setCurrentWidget(uitest::Child<QWidget>(dialog, page));
    QCoreApplication::processEvents();  // the layout follows a page that came back
    uitest::SaveGrab(dialog, name);
}

/// Opens the list of Combo and saves a grab of it.
void GrabSourceList(QComboBox* combo, const char* name) {
    combo->showPopup();
    QCoreApplication::processEvents();
    // The open list lives in a top-level window of its own, so a grab of the dialog would not
    // contain it.
    QWidget* popup = combo->view()->window();
    uitest::SaveGrab(popup, name);
    combo->hidePopup();
}

// Goes through most of the dialog in one sitting, with grabs on the way, and then compares
// everything the service stores with settings put together by hand.
TEST(CaptureSettingsDialog, OkThroughTheServiceWithRealSources) {
    plugintest::PluginTestHome home;
    home.Install("testpr.so", "Plugin/qxPlugin_CanonPR.so");
    home.Install("testpad.so", "Plugin/qxPlugin_ePad.so");
    videotest::Cameras cameras;
    capture::DefaultCaptureServices service;
    service.Video().SetGrabberFactory(cameras.GrabberFactory());
    service.LoadPlugins();
    service.LoadImportImageSettings("Split=1\tSplitPos=60", "Method=3\tProportion=35:45|300",
                                    "Method=2\tTwainDriver=test:0");
    std::string format;
    // The lambda runs inside ShowImportImageSettings further down, while format still exists. It
    // brings out the chosen format, which the expected settings need.
    uitest::WhenModal([&format](QWidget* dialog) {
        // The Canon plug-in is installed but takes no picture here: not offered.
        EXPECT_EQ(Entries(Combo(dialog, "cbSignMetod")),
                  (Texts{kNotUsed, "Kamera - Standard", "Kamera - Testbild", "Skanner - Standard", "Skanner - test:0",
                         "Skanner - test:1", "Fil", "Plugin - ePad"}));
        GrabSourceList(Combo(dialog, "cbFotoMetod"), "import_image_sources");
        // The stored signature scanner is also test:0, so this choice brings up the split page for
        // the next two grabs.
        Choose(Combo(dialog, "cbFotoMetod"), "Skanner - test:0");
        GrabPage(dialog, "tsSplit", "import_image_split_none");
        uitest::Child<QToolButton>(dialog, "btHorz")->click();
        GrabPage(dialog, "tsSplit", "import_image_split");
        GrabPage(dialog, "TabSheet2", "import_image_signature");
        Choose(Combo(dialog, "cbFotoMetod"), "Kamera - Testbild");
        QComboBox* formats = Combo(dialog, "cbDsFormatPhoto");
        ASSERT_GE(formats->count(), 2) << "the fake camera's formats";
        EXPECT_EQ(Current(formats), "(Standard)");
        // The fake camera decides what its formats are called, so the last one is taken from the
        // list. The check for at least two entries makes sure it is not "(Standard)".
        format = core::QStringToCp(formats->itemText(formats->count() - 1));
        Choose(formats, format);
        // setCurrentIndex also works on a disabled box, so the angle is set whether or not the
        // camera leaves the rotation box enabled, and 90 is expected in the result.
        Choose(Combo(dialog, "cbFotoAng"), core::Utf8ToCp("90°"));
        Choose(Combo(dialog, "cbSignMetod"), "Plugin - ePad");
        Choose(Combo(dialog, "cbDelay"), "3 sek");
        // Entered without a final slash; the stored folder is expected to have one,
        // "/srv/bilder/".
        uitest::Child<QLineEdit>(dialog, "edImageDir")->setText(QStringLiteral("/srv/bilder"));
        GrabPage(dialog, "TabSheet1", "import_image_photo");
        GrabPage(dialog, "tsImageDir", "import_image_folder");
        uitest::Child<QPushButton>(dialog, "btOK")->click();
    });
    ASSERT_TRUE(service.ShowImportImageSettings(true, true, true));
    // Starts from the same three texts the service was given and changes only what the lambda
    // changed. Values it did not touch, such as the proportion, must therefore come through the
    // dialog as they were.
    CaptureSettings expected = capture::LoadCaptureSettings(
        {"Split=1\tSplitPos=60", "Method=3\tProportion=35:45|300", "Method=2\tTwainDriver=test:0"});
    expected.split = false;  // the sides no longer share a scanner
    expected.delay = 3;
    expected.imageDir = "/srv/bilder/";
    expected.photo.method = 61;
    expected.photo.dsSource = "Testbild";
    expected.photo.dsFormat = format;
    expected.photo.angle = 90;
    expected.signature.method = 51;
    std::string common, photo, signature;
    service.SaveImportImageSettings(common, photo, signature);
    // Both sides are written by the same routine, so the comparison does not depend on how items
    // are ordered or which defaults are left out.
    const capture::CaptureSectionTexts want = capture::SaveCaptureSettings(expected);
    EXPECT_EQ(common, want.common);
    EXPECT_EQ(photo, want.photo);
    EXPECT_EQ(signature, want.signature);
    EXPECT_EQ(service.Sections().signature, want.signature) << "the sections were rebuilt on OK";
    // The service's working settings must have taken over the new source too, not just the saved
    // texts.
    EXPECT_EQ(service.WorkingSettings().photo.method, 61);
}

}  // namespace
