/*
 * Checks how the three stored setting sections (common, photo, signature) become working values
 * and texts again. A table drives the pure load and save functions: each row is loaded, checked
 * and saved, and the saved texts are compared. A second test follows the capture service, which
 * holds the sections between loading and saving. Saving is not a plain copy: defaults and unknown
 * keys are left out and the order of keys is fixed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "capture/DefaultCaptureServices.h"
#include "capture/settings/CaptureSettings.h"

namespace {

using capture::CaptureSectionTexts;
using capture::CaptureSettings;

// One round trip. The saved texts often differ from the stored ones, since saving normalises them.
struct SettingsRow {
    const char* name;
    CaptureSectionTexts stored;
    std::function<void(const CaptureSettings&)> check;
    CaptureSectionTexts saved;
};

// The texts in each row are common, photo and signature, in that order. Within a text a TAB
// separates the key=value items.
const SettingsRow kSettingsRows[] = {
    {"defaults of every section save as empty texts",
     {"", "Method=3", "Method=4"},
     [](const CaptureSettings& s) {
         // The default method depends on the side, 3 for the photo and 4 for the signature, so the
         // same number can be dropped on one side and written on the other.
         EXPECT_EQ(s.photo.method, 3);
         EXPECT_EQ(s.signature.method, 4);
         EXPECT_TRUE(s.photo.showTwainDialog);
     },
     {"", "", ""}},
    {"a missing method is the side's default; the start-up photo section keeps method 4",
     {"", "Ds-Source=Cam 1", "Method=4"},
     [](const CaptureSettings& s) { EXPECT_EQ(s.photo.method, 3); },
     {"", "Ds-Source=Cam 1", ""}},
    {"methods that are not whole 32-bit numbers read as the default",
     {"", "Method=", "Method=-"},
     [](const CaptureSettings& s) {
         EXPECT_EQ(s.photo.method, 3);
         EXPECT_EQ(s.signature.method, 4);
     },
     {"", "", ""}},
    {"a method beyond 32 bits reads as the default; a method other than the default is written",
     {"", "Method=99999999999", "Method=51"},
     [](const CaptureSettings& s) {
         // 99999999999 is above 2147483647, the largest signed 32-bit number. It is neither
         // clipped nor wrapped, but replaced by the default 3.
         EXPECT_EQ(s.photo.method, 3);
         EXPECT_EQ(s.signature.method, 51);
     },
     {"", "", "Method=51"}},
    {"a size spec of two items loads with a TAB and saves with a pipe",
     {"", "Proportion=35:45|300", "Method=4\tProportion=300:400|px"},
     [](const CaptureSettings& s) {
         // A TAB inside the stored value would end the item early, so the text uses a pipe and the
         // working value a TAB.
         EXPECT_EQ(s.photo.sizeSpec, "35:45\t300");
         EXPECT_EQ(s.signature.sizeSpec, "300:400\tpx");
     },
     {"", "Proportion=35:45|300", "Proportion=300:400|px"}},
    {"TwainUI 0 hides the dialog; any other value shows it",
     {"", "TwainUI=0", "TwainUI=x"},
     [](const CaptureSettings& s) {
         // Only the hidden state is written back, as showing the dialog is the default.
         EXPECT_FALSE(s.photo.showTwainDialog);
         EXPECT_TRUE(s.signature.showTwainDialog);
     },
     {"", "TwainUI=0", ""}},
    {"Delay and Angle that are not whole numbers load as 0",
     {"Delay=x", "Angle=45x", "Angle=90"},
     [](const CaptureSettings& s) {
         EXPECT_EQ(s.delay, 0);
         // The leading digits of "45x" are not used; the whole value has to be a number. An angle
         // of 0 is then left out when saving.
         EXPECT_EQ(s.photo.angle, 0);
         EXPECT_EQ(s.signature.angle, 90);
     },
     {"", "", "Angle=90"}},
    {"every key comes back in the fixed order; unknown keys are dropped",
     {"ImageDir=C:\\Bilder\\\tDelay=3\tSplitVertical=1\tSplitPos=40\tSplit=1\tOld=1",
      "Angle=270\tProportion=2:3\tFileDir=F\tDs-Format=640*480  (YUY2)\tDs-Source=Cam 1\tTwainUI=0\t"
      "TwainDriver=Scan A\tVideoDriver=V\tMethod=61\tDriver=Old\tScanUI=0",
      "Split=0"},
     [](const CaptureSettings& s) {
         EXPECT_TRUE(s.split);
         EXPECT_EQ(s.splitPos, 40);
         EXPECT_TRUE(s.splitVertical);
         EXPECT_EQ(s.delay, 3);
         EXPECT_EQ(s.imageDir, "C:\\Bilder\\");
         EXPECT_EQ(s.photo.method, 61);
         // Driver=Old does not override TwainDriver when both are present, and the old key is
         // dropped on saving.
         EXPECT_EQ(s.photo.twainDriver, "Scan A");
         // The two spaces inside the format must survive, as the value is kept as it stands.
         EXPECT_EQ(s.photo.dsFormat, "640*480  (YUY2)");
     },
     {"Split=1\tSplitPos=40\tSplitVertical=1\tDelay=3\tImageDir=C:\\Bilder\\",
      "Method=61\tVideoDriver=V\tTwainDriver=Scan A\tTwainUI=0\tDs-Source=Cam 1\tDs-Format=640*480  (YUY2)\t"
      "FileDir=F\tProportion=2:3\tAngle=270",
      ""}},
};

TEST(CaptureSettings, SectionsToWorkingValuesAndBack) {
    for (const SettingsRow& row : kSettingsRows) {
        // Names the row in every failure message, including those from inside its check function.
        SCOPED_TRACE(row.name);
        const CaptureSettings settings = capture::LoadCaptureSettings(row.stored);
        row.check(settings);
        const CaptureSectionTexts saved = capture::SaveCaptureSettings(settings);
        EXPECT_EQ(saved.common, row.saved.common);
        EXPECT_EQ(saved.photo, row.saved.photo);
        EXPECT_EQ(saved.signature, row.saved.signature);
    }
}

TEST(CaptureSettings, ServiceKeepsSectionsUntilTheFirstSave) {
    capture::DefaultCaptureServices service;
    std::string common = "Delay=2";
    std::string photo = "Method=3\tDriver=Old";
    std::string signature = "Method=4";
    // Nothing is loaded: saving leaves the caller's texts alone and no method is set up.
    service.SaveImportImageSettings(common, photo, signature);
    EXPECT_EQ(common, "Delay=2");
    EXPECT_EQ(photo, "Method=3\tDriver=Old");
    // Before the first load the method is a marker of its own, not the side's default.
    EXPECT_EQ(service.PhotoMethod(), capture::kNoCaptureMethod);

    // The signature section is passed as a literal, so the local variable still says Method=4
    // until the save below overwrites it.
    service.LoadImportImageSettings(common, photo, "Method=51");
    EXPECT_EQ(service.PhotoMethod(), 3);
    EXPECT_EQ(service.SignatureMethod(), 51);
    EXPECT_EQ(service.Sections().photo, "Method=3\tDriver=Old");  // "Driver" survives loading

    // Changes the working values only; the section texts follow at the next save.
    service.WorkingSettings().photo.sizeSpec = "35:45\t300";
    service.SaveImportImageSettings(common, photo, signature);
    EXPECT_EQ(common, "Delay=2");
    EXPECT_EQ(photo, "Proportion=35:45|300");  // and is gone after the first save
    // 51 differs from the signature's default 4 and is written, while the photo's 3 is its default
    // and is missing above.
    EXPECT_EQ(signature, "Method=51");
    // Saving also renews the service's own copy, so it matches what the caller received.
    EXPECT_EQ(service.Sections().photo, photo);
}

}  // namespace
