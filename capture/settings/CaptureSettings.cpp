/*
 * Converts the capture settings between three tabbed parameter texts and the structs that hold
 * their working values. Loading looks up each key by name, with LoadSide serving both the photo
 * and the signature section. Saving passes a growing text through one setter after another and
 * strips the last TAB. The two directions must agree on keys and defaults, because a value equal
 * to its default is left out of the text and comes back as whatever default the loader uses.
 */
#include "capture/settings/CaptureSettings.h"

#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/TextUtils.h"

namespace capture {

namespace {

int IntValue(const char* name, const std::string& section, int defaultValue) {
    return static_cast<int>(core::GetTabbedParamInt(name, section, defaultValue));
}

// The sides differ in their default method alone: without "Method" a photo section loads 3 and a
// signature section 4.
CaptureSideSettings LoadSide(const std::string& section, int defaultMethod) {
    CaptureSideSettings side(IntValue("Method", section, defaultMethod));
    side.videoDriver = core::GetTabbedParam("VideoDriver", section);
    side.twainDriver = core::GetTabbedParam("TwainDriver", section);
    side.showTwainDialog = core::GetTabbedParamBoolDef("TwainUI", section, true);
    side.dsSource = core::GetTabbedParam("Ds-Source", section);
    side.dsFormat = core::GetTabbedParam("Ds-Format", section);
    side.fileDir = core::GetTabbedParam("FileDir", section);
    side.angle = IntValue("Angle", section, 0);
    // TAB separates the parameters of a section, so the spec is stored with another sign between
    // its items: "a|b" loads as a, TAB, b.
    side.sizeSpec = core::ReplaceAll("|", "\t", core::GetTabbedParam("Proportion", section));
    return side;
}

// Needs the same defaultMethod as LoadSide. With 3 for saving and 4 for loading, a saved method 3
// would come back as 4.
std::string SaveSide(const CaptureSideSettings& side, int defaultMethod) {
    std::string text = core::SetTabbedParamIntDef("Method", side.method, "", defaultMethod);
    text = core::SetTabbedParam("VideoDriver", side.videoDriver, text);
    text = core::SetTabbedParam("TwainDriver", side.twainDriver, text);
    text = core::SetTabbedParamBoolDef("TwainUI", side.showTwainDialog, text, true);
    text = core::SetTabbedParam("Ds-Source", side.dsSource, text);
    text = core::SetTabbedParam("Ds-Format", side.dsFormat, text);
    text = core::SetTabbedParam("FileDir", side.fileDir, text);
    // The reverse of LoadSide's replacement; a TAB left in the spec would end the parameter early.
    // A "|" that was already in the spec becomes a TAB at the next load.
    text = core::SetTabbedParam("Proportion", core::ReplaceAll("\t", "|", side.sizeSpec), text);
    text = core::SetTabbedParamIntDef("Angle", side.angle, text, 0);
    return core::RemoveTrailingTab(text);
}

}  // namespace

CaptureSettings LoadCaptureSettings(const CaptureSectionTexts& sections) {
    CaptureSettings settings;
    settings.split = core::GetTabbedParamBoolDef("Split", sections.common, false);
    settings.splitPos = IntValue("SplitPos", sections.common, 0);
    settings.splitVertical = core::GetTabbedParamBoolDef("SplitVertical", sections.common, false);
    settings.delay = IntValue("Delay", sections.common, 0);
    settings.imageDir = core::GetTabbedParam("ImageDir", sections.common);
    settings.photo = LoadSide(sections.photo, kPhotoDefaultMethod);
    settings.signature = LoadSide(sections.signature, kSignatureDefaultMethod);
    return settings;
}

CaptureSectionTexts SaveCaptureSettings(const CaptureSettings& settings) {
    // Starts from an empty text, and each later call takes the text built so far.
    std::string common = core::SetTabbedParamBoolDef("Split", settings.split, "", false);
    common = core::SetTabbedParamIntDef("SplitPos", settings.splitPos, common, 0);
    common = core::SetTabbedParamBoolDef("SplitVertical", settings.splitVertical, common, false);
    common = core::SetTabbedParamIntDef("Delay", settings.delay, common, 0);
    common = core::SetTabbedParam("ImageDir", settings.imageDir, common);
    // The order must follow the fields of CaptureSectionTexts: common, photo, signature. All three
    // are strings, so swapped ones would still compile.
    return {core::RemoveTrailingTab(common), SaveSide(settings.photo, kPhotoDefaultMethod),
            SaveSide(settings.signature, kSignatureDefaultMethod)};
}

}  // namespace capture
