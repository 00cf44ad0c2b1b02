#include "themes/editor/EditorPageSupport.h"

#include <QFileDialog>
#include <QListWidget>
#include <QSignalBlocker>

#include "core/Colours.h"
#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "printing/dialogs/ColorCombo.h"
#include "printing/pictures/PictureColours.h"
#include "themes/PageCalls.h"
#include "themes/RecipientFilter.h"
#include "themes/StringListFile.h"
#include "themes/editor/ThemeEditorWindow.h"

namespace themes {

namespace {

PictureFileChooser& Chooser() {
    static PictureFileChooser chooser;
    return chooser;
}

QListWidget* FrameObjects(const TdlgSettings& window) {
    return window.findChild<QListWidget*>(QStringLiteral("cklbRamObject"));
}

}  // namespace

bool WriteCheckedCall(TdlgSettings& window, std::string_view name, std::string& hint, const std::string& newArgs,
                      std::string_view failText, bool reload, const std::function<void()>& revert) {
    if (window.Loading() || window.SpecialTheme() || window.IndexPath().empty() || newArgs == hint) return true;
    if (const char bad = ForbiddenPageCallChar(newArgs)) {
        core::ShowInfoBox(ForbiddenCharMessage(bad));
        const bool wasLoading = window.Loading();
        window.SetLoading(true);
        if (revert) revert();
        window.SetLoading(wasLoading);
        return false;
    }
    return window.PageCallWrite(name, hint, newArgs, failText, reload);
}

PictureFileChooser SetPictureFileChooser(PictureFileChooser chooser) {
    PictureFileChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

QString ChoosePictureFile(QWidget* parent) {
    if (Chooser()) return Chooser()(parent);
    // Linux names keep their case: every pattern also in capitals.
    return QFileDialog::getOpenFileName(
        parent, QString(), QString(),
        core::CpToQString("Alla bildfiler (*.jp* *.bmp *.gif *.png *.JP* *.BMP *.GIF *.PNG)"));
}

bool IsCp1252Text(const QString& text) {
    for (const char32_t cp : text.toUcs4()) {
        if (core::CodePointToCp1252(cp) < 0) return false;
    }
    return true;
}

bool ImportPictureFile(std::string_view source, std::string_view target) {
    std::string bytes;
    return ReadWholeFile(source, bytes) && ReplaceWholeFile(target, bytes);
}

bool FrameObjectChecked(const TdlgSettings& window, int entry) {
    const QListWidget* list = FrameObjects(window);
    return list && entry < list->count() && list->item(entry)->checkState() == Qt::Checked;
}

void SetFrameObjectChecked(TdlgSettings& window, int entry, bool checked) {
    QListWidget* list = FrameObjects(window);
    if (!list || entry >= list->count()) return;
    const QSignalBlocker block(list);
    list->item(entry)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

std::string ColorComboCss(printing::ColorCombo& combo, int defaultColor) {
    const int color = printing::GetColorComboValue(combo, defaultColor);
    return color == printing::kClNone ? std::string() : "#" + core::ColorToHex(color);
}

void ShowColorComboCss(printing::ColorCombo& combo, std::string_view css) {
    std::string hex(css);
    std::erase(hex, '#');
    printing::SetColorComboHex(combo, hex);
}

QWidget* NewSettingsPanel(QWidget* tab, const char* name) {
    auto* panel = new QWidget(tab);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(0, 0, 250, 231);
    return panel;
}

void RegisterThemeEditorPages() {
    RegisterThemeEditorPage(EditorTab::Form, MakeFormPage);
    RegisterThemeEditorPage(EditorTab::FrontPage, MakeThemesPage);
    RegisterThemeEditorPage(EditorTab::Languages, MakeLanguagesPage);
    RegisterThemeEditorPage(EditorTab::Navigation, MakeNavigationPage);
    RegisterThemeEditorPage(EditorTab::Logo, MakeLogoPage);
    RegisterThemeEditorPage(EditorTab::Frame, MakeFramePage);
    RegisterThemeEditorPage(EditorTab::Keyboard, MakeKeyboardPage);
    RegisterThemeEditorPage(EditorTab::Background, MakeBackgroundPage);
    RegisterThemeEditorPage(EditorTab::Fonts, MakeFontsPage);
}

}  // namespace themes
