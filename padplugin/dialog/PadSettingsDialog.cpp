/*
 * Builds the settings dialog at fixed pixel positions and converts between its lists and the
 * TAB-separated settings text. ShowPadSettingsDialog fills the lists through ShowSettings and the
 * preview through ShowBackground before running the dialog, and reads ChosenSettings only after
 * OK. The pen colour lives in the colour list's hint, which ShowSettings and PenColorChosen set
 * and ChosenSettings reads. The background picture takes another path: EditPadBackground writes it
 * to disk at once, so "Avbryt" discards list choices but not an edited background.
 */
#include "padplugin/dialog/PadSettingsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "core/Colours.h"
#include "core/Cp1252.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"
#include "layouteditor/ui/LayoutEditor.h"
#include "padplugin/render/PadBackground.h"
#include "padplugin/settings/PadSettings.h"
#include "printing/dialogs/ColorCombo.h"
#include "printing/engine/LayoutFonts.h"

using namespace core::literals;

namespace padplugin {

namespace {

// Size of the preview label and also the size asked of LoadPadBackgroundPreview; the panel sizes
// in the constructor are built around it.
constexpr int kPreviewWidth = 256;
constexpr int kPreviewHeight = 160;

// The text is Windows-1252. The label is sized at once because no layout manager does it later;
// its parent owns it.
QLabel* PlacedLabel(QWidget* parent, std::string_view text, int x, int y) {
    auto* label = new QLabel(core::CpToQString(text), parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// A drop-down list of Items at X, Y, 101 x 21, on its middle item ("Normal").
QComboBox* ChoiceList(QWidget* parent, const char* name, std::initializer_list<std::string_view> items, int x) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    for (const std::string_view item : items) list->addItem(core::CpToQString(item));
    // ChoiceIndex and ChoiceValue count on this order: 0 for the small end, 1 for "Normal", 2 for
    // the large end.
    list->setCurrentIndex(1);
    list->setGeometry(x, 28, 101, 21);
    return list;
}

// The list index of a stored value: Small (first item) or Large (last) ignoring case, else Normal.
int ChoiceIndex(const std::string& value, std::string_view first, std::string_view last) {
    if (core::IsSameText(value, first)) return 0;
    if (core::IsSameText(value, last)) return 2;
    return 1;
}

// The stored value of a list's choice; empty for the middle item.
std::string ChoiceValue(const QComboBox& list, std::string_view first, std::string_view last) {
    // The index links the Swedish label to the English stored word, so "Stor" is saved as "Large".
    // No selection (-1) also counts as the middle item.
    switch (list.currentIndex()) {
        case 0:
            return std::string(first);
        case 2:
            return std::string(last);
        default:
            return {};
    }
}

}  // namespace

std::string PadBackgroundLayoutPath() { return core::ResolveNoCase(core::ModuleFolder(), "Interlink_redist/back.qxb"); }

std::string PadBackgroundBitmapPath() { return core::ResolveNoCase(core::ModuleFolder(), "Interlink_redist/back.bmp"); }

// The window flags leave a title bar without a close button, so the user leaves by "OK", "Avbryt"
// or Escape. Child widgets belong to the dialog or its panels and go with it.
PadSettingsDialog::PadSettingsDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("PadSettingsDialog"));
    setWindowTitle(core::CpToQString("Inställningar ePad"_cp));
    printing::RegisterLayoutFonts();
    // Set before any label is made, since PlacedLabel measures its text in the font inherited from
    // the dialog.
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    PlacedLabel(this, "Storlek", 12, 12);
    m_cbSize = ChoiceList(this, "cbSize", {"Liten", "Normal", "Stor"}, 12);
    PlacedLabel(this, "Linjebredd", 120, 12);
    m_cbPenSize = ChoiceList(this, "cbPenSize", {"Fin", "Normal", "Fet"}, 120);
    PlacedLabel(this, "Linjefärg"_cp, 228, 12);
    m_cbPenColor = new printing::ColorCombo(this);
    m_cbPenColor->setObjectName(QStringLiteral("cbPenColor"));
    printing::FillColorCombo(*m_cbPenColor, "");
    m_cbPenColor->setMaxVisibleItems(24);
    m_cbPenColor->setCurrentIndex(0);
    m_cbPenColor->setGeometry(228, 28, 101, 21);
    // A choice made by the user (also "Välj..." chosen again), never one made by ShowSettings.
    connect(m_cbPenColor, &QComboBox::activated, this, [this] { PenColorChosen(); });

    PlacedLabel(this, "Bakgrundsbild", 12, 56);
    // Two framed panels around the preview, as 264 x 168 around the 256 x 160 picture.
    auto* panel3 = new QFrame(this);
    panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel3->setGeometry(12, 72, 264, 168);
    auto* panel4 = new QFrame(panel3);
    panel4->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel4->setGeometry(2, 2, 260, 164);
    m_image1 = new QLabel(panel4);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setGeometry(2, 2, kPreviewWidth, kPreviewHeight);
    m_image1->setScaledContents(true);

    m_btEditBack = new QPushButton(core::CpToQString("Ändra"_cp), this);
    m_btEditBack->setObjectName(QStringLiteral("btEditBack"));
    m_btEditBack->setGeometry(280, 72, 49, 21);
    // Without this, Enter would press this button when it has the focus; now it goes to "OK", the
    // default button. The same holds for "Avbryt".
    m_btEditBack->setAutoDefault(false);
    connect(m_btEditBack, &QPushButton::clicked, this, [this] { EditPadBackground(); });

    // The button bar: a line on top, 41 high, the buttons in its right 185 pixels.
    constexpr int kClientWidth = 341;
    constexpr int kClientHeight = 294;
    // The bar starts at 294 - 41 = 253 and its button area at 341 - 185 = 156, which puts "OK" at
    // x 172 and "Avbryt" at x 252, both at y 261.
    constexpr int kBarTop = kClientHeight - 41;
    constexpr int kBarLeft = kClientWidth - 185;
    auto* bevel1 = new QFrame(this);
    bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevel1->setGeometry(0, kBarTop, kClientWidth, 2);
    auto* button1 = new QPushButton(QStringLiteral("OK"), this);
    button1->setObjectName(QStringLiteral("Button1"));
    button1->setGeometry(kBarLeft + 16, kBarTop + 8, 75, 25);
    button1->setDefault(true);
    // ShowPadSettingsDialog takes 1 alone as acceptance. The 2 of "Avbryt" and the 0 that Escape
    // gives both count as cancelled.
    connect(button1, &QPushButton::clicked, this, [this] { done(1); });
    auto* button2 = new QPushButton(QStringLiteral("Avbryt"), this);
    button2->setObjectName(QStringLiteral("Button2"));
    button2->setGeometry(kBarLeft + 96, kBarTop + 8, 75, 25);
    button2->setAutoDefault(false);
    connect(button2, &QPushButton::clicked, this, [this] { done(2); });

    setFixedSize(kClientWidth, kClientHeight);
    // An explicit move keeps QDialog from placing itself over its parent when shown. With no
    // primary screen, the placing is left to Qt.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));
}

void PadSettingsDialog::ShowSettings(const std::string& settings) {
    // A value that matches neither end word selects "Normal", which ChosenSettings then leaves out
    // of the text.
    m_cbSize->setCurrentIndex(ChoiceIndex(core::GetTabbedParam("Size", settings), "Small", "Large"));
    m_cbPenSize->setCurrentIndex(ChoiceIndex(core::GetTabbedParam("PenSize", settings), "Fine", "Bold"));
    // An empty stored colour is no colour here but an unreadable one: "Välj..." on "FFFFFF".
    printing::SetColorCombo(*m_cbPenColor, core::HexToColor(core::GetTabbedParamDef("PenColor", settings, "000000")));
}

std::string PadSettingsDialog::ChosenSettings() const {
    // Large size, normal pen and colour "FF0000" give "Size=Large", TAB, "PenColor=FF0000", TAB;
    // all defaults give an empty text.
    std::string settings;
    if (const std::string size = ChoiceValue(*m_cbSize, "Small", "Large"); !size.empty())
        settings += "Size=" + size + "\t";
    if (const std::string pen = ChoiceValue(*m_cbPenSize, "Fine", "Bold"); !pen.empty())
        settings += "PenSize=" + pen + "\t";
    const std::string& colour = m_cbPenColor->hintHex();
    // Black is left out because ShowSettings falls back to "000000" when the key is missing.
    if (!colour.empty() && colour != "000000") settings += "PenColor=" + colour + "\t";
    return settings;
}

void PadSettingsDialog::PenColorChosen() {
    // "Välj..." starts on the kept colour and a cancelled dialog keeps it; black only when none
    // is kept.
    const std::string& kept = m_cbPenColor->hintHex();
    const int keptColour = kept.empty() ? -1 : core::HexToColor(kept);
    const int colour = printing::GetColorComboValue(*m_cbPenColor, keptColour >= 0 ? keptColour : 0);
    // Stored back as the hint, since ChosenSettings reads the hint and not the selected item.
    m_cbPenColor->setHintHex(core::ColorToHex(colour));
}

void PadSettingsDialog::ShowBackground() {
    const QImage preview = LoadPadBackgroundPreview(PadBackgroundBitmapPath(), QSize(kPreviewWidth, kPreviewHeight));
    // Clearing matters when the dialog already shows a picture: an unreadable file must not leave
    // the old one on view.
    if (preview.isNull())
        m_image1->clear();
    else
        m_image1->setPixmap(QPixmap::fromImage(preview));
    m_btEditBack->setEnabled(core::IsRegularFile(PadBackgroundLayoutPath()));
}

// Each step runs only if the one before succeeded: edit, render in memory, write, show. The bitmap
// file is not touched until the complete rendering is at hand.
void PadSettingsDialog::EditPadBackground() {
    const std::string layout = PadBackgroundLayoutPath();
    if (!layouteditor::OpenLayoutEditor(layout, layout, "", "", "", nullptr, nullptr)) return;
    const std::optional<std::vector<std::uint8_t>> bytes = RenderPadBackground(layout);
    if (!bytes) return;  // the renderer has shown why; the old picture stays
    const std::string bitmap = PadBackgroundBitmapPath();
    if (!WritePadBackground(bitmap, *bytes)) {
        core::ShowInfoBox("Kunde inte spara " + bitmap);
        return;
    }
    // Reads the picture back from disk, so the preview shows what was really written.
    ShowBackground();
}

std::optional<std::string> ShowPadSettingsDialog(const std::string& settings) {
    // Modal over the program's active window, in the middle of the screen all the same.
    PadSettingsDialog dialog(QApplication::activeWindow());
    // The constructor loads neither settings nor background, so both calls are needed before exec.
    dialog.ShowSettings(settings);
    dialog.ShowBackground();
    if (dialog.exec() != 1) return std::nullopt;
    return dialog.ChosenSettings();
}

// Only registers the function; a dialog is built each time the runner calls it.
void InstallPadSettingsDialog() { SetPadSettingsDialogRunner(&ShowPadSettingsDialog); }

}  // namespace padplugin
