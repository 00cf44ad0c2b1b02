// What the theme editor's settings pages share: the checked page-call write, the picture import,
// the frame objects of "Ram" that several page calls carry, the colour combos' values, and the
// pages' factories. Texts and paths are Windows-1252. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "themes/editor/ThemeEditorPage.h"

class QString;
class QWidget;

namespace printing {
class ColorCombo;
}

namespace themes {

class TdlgSettings;

/// The picture files a page offers and imports.
inline constexpr std::string_view kPictureMasks = "*.jpg;*.jpeg;*.gif;*.bmp;*.png";

/// Writes page call Name through the window's PageCallWrite, after checking NewArgs: a character
/// a page call cannot carry shows "Värdet får inte innehålla tecknet ..." , runs Revert (which
/// puts the hint's values back into the controls) and writes nothing (false).
bool WriteCheckedCall(TdlgSettings& window, std::string_view name, std::string& hint, const std::string& newArgs,
                      std::string_view failText, bool reload, const std::function<void()>& revert);

/// Asks for a picture file to import; empty when cancelled. The name as the file system gives it
/// (it may hold characters without a Windows-1252 form). Replaceable for tests (an empty
/// function brings back the file dialog).
using PictureFileChooser = std::function<QString(QWidget* parent)>;
PictureFileChooser SetPictureFileChooser(PictureFileChooser chooser);
QString ChoosePictureFile(QWidget* parent);
/// True when every character of Text has a Windows-1252 form.
bool IsCp1252Text(const QString& text);
/// Copies Source over Target through a temporary file beside it: Target is either the old file or
/// the whole new one. False when Source cannot be read or Target not written.
bool ImportPictureFile(std::string_view source, std::string_view target);

/// The check marks of "Objekt" on "Ram": entry 0 the form (front page: the themes), 1 the
/// languages, 2 the navigation buttons. False when the window has no frame page.
bool FrameObjectChecked(const TdlgSettings& window, int entry);
void SetFrameObjectChecked(TdlgSettings& window, int entry, bool checked);

/// The colour of a colour combo's selection as CSS text: "#" and the hex colour, "" for no
/// colour; DefaultColor starts the colour dialog of the "..." item.
std::string ColorComboCss(printing::ColorCombo& combo, int defaultColor);
/// Shows a CSS colour of the style sheet ("#" removed) in the combo.
void ShowColorComboCss(printing::ColorCombo& combo, std::string_view css);

/// A panel for a tab's controls, named Name, over the part of the tab left of the preview.
QWidget* NewSettingsPanel(QWidget* tab, const char* name);

// The pages.
std::unique_ptr<ThemeEditorPage> MakeFormPage(TdlgSettings& window, QWidget* tab);
std::unique_ptr<ThemeEditorPage> MakeThemesPage(TdlgSettings& window, QWidget* tab);
std::unique_ptr<ThemeEditorPage> MakeLanguagesPage(TdlgSettings& window, QWidget* tab);
std::unique_ptr<ThemeEditorPage> MakeNavigationPage(TdlgSettings& window, QWidget* tab);
std::unique_ptr<ThemeEditorPage> MakeLogoPage(TdlgSettings& window, QWidget* tab);
std::unique_ptr<ThemeEditorPage> MakeFramePage(TdlgSettings& window, QWidget* tab);
std::unique_ptr<ThemeEditorPage> MakeKeyboardPage(TdlgSettings& window, QWidget* tab);
std::unique_ptr<ThemeEditorPage> MakeBackgroundPage(TdlgSettings& window, QWidget* tab);
std::unique_ptr<ThemeEditorPage> MakeFontsPage(TdlgSettings& window, QWidget* tab);

/// Registers the pages above for every editor window made afterwards.
void RegisterThemeEditorPages();

}  // namespace themes
