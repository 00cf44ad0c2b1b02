/*
 * Builds and runs the settings dialog for where photo and signature pictures come from, with tabs
 * for the two sources, for splitting one scan in two and for the image folder. The constructor
 * creates the controls, fills the source lists, selects the stored values and connects the list
 * signals last. From then on a changed source runs sourceChanged, which refreshes the split tab
 * and the option pages of both sides. A list entry's text and position stand for a method code, so
 * selecting and reading back must follow the same naming. ShowImportImageDialog copies the result
 * into the settings after OK.
 */
#include "capture/dialogs/ImportImageDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

#include "capture/dialogs/CaptureDialogIcons.h"
#include "capture/dialogs/SplitPicture.h"
#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/ShellFiles.h"
#include "core/ui/StatusWindow.h"
#include "core/ui/TranslateForm.h"
#include "core/ui/UiThread.h"

namespace capture {

namespace {

// Options notebook pages, by number.
enum OptionsPage : int {
    // The numbers follow the order in which buildSide adds the pages. The photo side has no pad
    // page, so index 3 is its file page, and followSide must not use kPagePad there.
    kPageNone = 0,
    kPageScanner = 1,
    kPageCamera = 2,
    kPagePad = 3,
};
// Split notebook pages.
enum SplitPage : int { kSplitNone = 0, kSplitHorz = 1, kSplitVert = 2 };

constexpr int kMethodNone = 4;  // the entry that takes no picture
constexpr std::string_view kNotUsedEntry = "{Anv\xE4nds ej}";
// The families of the list: "Kamera - <device>" (61) and "Kamera - Standard" (1, the first
// device); "Skanner - <device>" and "Skanner - Standard" (2, the default scanner).
constexpr std::string_view kCameraFamily = "Kamera";
constexpr std::string_view kScannerFamily = "Skanner";
constexpr std::string_view kStandardName = "Standard";
constexpr std::string_view kPadEntry = "Plugin - ePad";
constexpr std::string_view kFileEntry = "Fil";
// Entry 0 of the format list; it is stored as an empty format, not as this text.
constexpr std::string_view kStandardFormat = "(Standard)";
// A stored source this machine lacks stays in the list, so that OK keeps it.
constexpr std::string_view kNotHere = " (inte tillg\xE4nglig h\xE4r)";

// A prefix test under the comparison rules of IsSameText, so "Skanner - Standard" belongs to the
// family "Skanner".
bool StartsText(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && core::IsSameText(text.substr(0, word.size()), word);
}

/// "<Family> - <Name>".
std::string FamilyEntry(std::string_view family, std::string_view name) {
    return std::string(family) + " - " + std::string(name);
}

/// The entry of a stored source that no list entry offers here (the camera plug-ins, which take
/// no picture here, on the photo side; a video driver, of which there are none here); "" for a
/// source the lists offer or replace.
std::string MissingSourceEntry(const CaptureSideSettings& values, bool signature) {
    // Method 42 gives index 1, so the entry reads "Plugin - Canon PR" with the not-available
    // ending. On the signature side these methods get no entry of their own, and selectSource ends
    // on entry 0.
    if (!signature && values.method >= 41 && values.method <= 43) {
        static constexpr std::array<std::string_view, 3> kCameras = {"Plugin - Canon CD", "Plugin - Canon PR",
                                                                     "Plugin - Canon EOS"};
        return std::string(kCameras[static_cast<std::size_t>(values.method - 41)]) + std::string(kNotHere);
    }
    // Method 1 without a driver name is not missing: selectSource shows it as "Kamera - Standard".
    if (values.method == 1 && !values.videoDriver.empty())
        return "Video - " + values.videoDriver + std::string(kNotHere);
    return {};
}

/// The method of an entry of either list, the pad recognised.
int AnyEntryMethod(std::string_view entry, int index) {
    // Entry 0 means no picture whatever its text says.
    if (index == 0) return kMethodNone;
    // "Kamera - Standard" gives 1 and "Kamera - Desk" gives 61. A device that is itself called
    // "Standard" cannot be told from the first case, which is why selectSource does not select it
    // as a device.
    if (StartsText(entry, kCameraFamily)) return core::IsSameText(SourceEntryName(entry), kStandardName) ? 1 : 61;
    if (StartsText(entry, kScannerFamily)) return 2;
    if (StartsText(entry, kFileEntry)) return 3;
    if (core::IsSameText(entry, kPadEntry)) return 51;
    // The entries made by MissingSourceEntry end up here as well, since their texts match no
    // family. Callers therefore ask keptSelected first and use the kept method instead.
    return kMethodNone;
}

int OptionsPageOf(int method) {
    switch (method) {
        case 2:
            return kPageScanner;
        case 61:
            return kPageCamera;
        case 51:
            return kPagePad;
        // Method 1 belongs here too: the standard camera has no format to choose, and readSide
        // stores a format for method 61 alone.
        default:
            return kPageNone;
    }
}

QIcon SourceIcon(std::string_view entry, int index) {
    if (index == 0) return CaptureDialogIcon("none");
    if (StartsText(entry, kCameraFamily)) return CaptureDialogIcon("webcam");
    if (StartsText(entry, kScannerFamily)) return CaptureDialogIcon("scanner");
    if (core::IsSameText(entry, kPadEntry)) return CaptureDialogIcon("pad");
    return CaptureDialogIcon("file");
}

// Returns the widget so that a page can be created and named in one expression.
QWidget* Named(QWidget* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

QPushButton* SettingsButton(const char* name, QWidget* parent) {
    auto* button = new QPushButton(QStringLiteral("Inställn."), parent);
    button->setObjectName(QString::fromUtf8(name));
    return button;
}

void UseLightPanel(QWidget* page) {
    // A plain child widget paints no background by itself, so without the automatic fill the
    // Window colour set below would not show.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Light));
    page->setPalette(palette);
}

}  // namespace

int SourceEntryMethod(std::string_view entry, int index, bool signatureList) {
    const int method = AnyEntryMethod(entry, index);
    // The pad gives signatures, so its entry counts as none when the photo list is read.
    return !signatureList && method == 51 ? kMethodNone : method;
}

std::string SourceEntryName(std::string_view entry) {
    // The first " - " separates family and name, so later ones stay in the name: "Kamera - Desk -
    // Left" gives "Desk - Left". An entry without one, such as "Fil", gives an empty name.
    const std::size_t at = entry.find(" - ");
    return at == std::string_view::npos ? std::string() : std::string(entry.substr(at + 3));
}

std::string SizeSpecText(std::string_view spec, SizeSpecKind kind) {
    if (spec.empty()) return kind == SizeSpecKind::Photo ? "3:4" : "4:1";
    // A single item is a bare ratio such as "3:4" and is shown as it stands. With two items,
    // "35:45" and "300" become "35 x 45 mm  300 dpi", while "640:480" and "px" become "640 x 480
    // px".
    if (core::CountTabbedItems(spec) < 2) return core::RemoveTrailingTab(spec);
    std::string size = core::GetTabbedItem(0, spec);
    const std::size_t colon = size.find(':');
    if (colon != std::string::npos) size.replace(colon, 1, " x ");
    const std::string second = core::GetTabbedItem(1, spec);
    if (core::IsSameText(second, "px")) return size + " px";
    return size + " mm  " + second + " dpi";
}

// Compared as text, character by character, and strictly: "2.01" gives true, while "2.00" itself
// and an empty version give false.
bool PadVersionHasInformation(std::string_view version) { return version > std::string_view("2.00"); }

int DelayOfEntry(std::string_view entry) {
    std::int32_t delay = 0;
    // Takes the text before the first blank, so "7 sek" gives 7. "(Ingenting)" is no number and
    // gives 0, meaning that the user takes the picture.
    if (!core::TryStrToInt32(entry.substr(0, entry.find(' ')), &delay)) return 0;
    return delay;
}

// The controls and working state of one source tab, photo or signature. The widgets belong to
// their Qt parents; the struct just points to them. Note the two similar names: dsFormat is the
// remembered text, dsFormat_ the list that shows it.
struct ImportImageDialog::Side {
    bool signature = false;
    SizeSpecKind kind = SizeSpecKind::Photo;
    std::string dsFormat;  // the working format, selected when the format list is rebuilt
    int keptIndex = -1;    // the entry of a stored source this machine lacks
    int keptMethod = 0;    // and its method
    QComboBox* method = nullptr;
    QLabel* angleLabel = nullptr;
    QComboBox* angle = nullptr;
    QLineEdit* size = nullptr;
    QStackedWidget* options = nullptr;
    QCheckBox* hideUi = nullptr;
    QComboBox* dsFormat_ = nullptr;
    // Stays null on the photo side, which has no pad page; code that uses it must check for the
    // signature side first.
    QPushButton* padInfo = nullptr;

    /// Whether the entry of the stored source this machine lacks is the one selected.
    bool keptSelected() const { return keptIndex >= 0 && method->currentIndex() == keptIndex; }
};

// The order matters: build the pages, fill the lists, select the stored values, then connect the
// list signals. Connected earlier, each selection made here would query the devices again with the
// dialog half set up.
ImportImageDialog::ImportImageDialog(ImportImageSources& sources, const CaptureSettings& settings,
                                     const ImportImageOptions& options, QWidget* parent)
    : QDialog(parent), m_sources(sources), m_options(options), m_photo(new Side), m_signature(new Side) {
    setObjectName(QStringLiteral("dlgImportImageSettings"));
    setWindowTitle(QStringLiteral("Importera bild"));
    auto* outer = new QVBoxLayout(this);
    // A fixed border: the dialog takes the size its pages need, also when a page comes back.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcPage"));
    outer->addWidget(m_pages);

    auto* photoPage = Named(new QWidget(this), "TabSheet1");
    m_signaturePage = Named(new QWidget(this), "TabSheet2");
    m_splitPage = Named(new QWidget(this), "tsSplit");
    m_imageDirPage = Named(new QWidget(this), "tsImageDir");
    m_photo->signature = false;
    m_photo->kind = SizeSpecKind::Photo;
    m_signature->signature = true;
    m_signature->kind = SizeSpecKind::Signature;
    buildSide(*m_photo, photoPage, false);
    buildSide(*m_signature, m_signaturePage, true);
    buildSplitPage(m_splitPage);
    {
        auto* grid = new QGridLayout(m_imageDirPage);
        grid->addWidget(new QLabel(QStringLiteral("Sökväg"), m_imageDirPage), 0, 0);
        m_imageDir = new QLineEdit(m_imageDirPage);
        m_imageDir->setObjectName(QStringLiteral("edImageDir"));
        m_imageDir->setMinimumWidth(260);
        grid->addWidget(m_imageDir, 1, 0);
        auto* browse = new QPushButton(QStringLiteral("Bläddra..."), m_imageDirPage);
        browse->setObjectName(QStringLiteral("btBrowse"));
        grid->addWidget(browse, 1, 1);
        grid->setRowStretch(2, 1);
        connect(browse, &QPushButton::clicked, this, [this] {
            // The current text is passed in and replaced by the chosen folder; the field changes
            // only when the call reports success.
            std::string folder = core::QStringToCp(m_imageDir->text());
            if (core::BrowseForFolderTitled(folder, "")) m_imageDir->setText(core::CpToQString(folder));
        });
    }
    m_pages->addTab(photoPage, QStringLiteral("Foto"));
    m_pages->addTab(m_signaturePage, QStringLiteral("Signatur"));
    m_pages->addTab(m_splitPage, QStringLiteral("Dela"));
    m_pages->addTab(m_imageDirPage, QStringLiteral("Bildmapp"));
    if (m_options.lightPanels)
        for (QWidget* page : {photoPage, m_signaturePage, m_splitPage}) UseLightPanel(page);

    m_delayRow = Named(new QWidget(this), "paDelay");
    {
        auto* row = new QHBoxLayout(m_delayRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel(QStringLiteral("Fördröjning"), m_delayRow));
        m_delay = new QComboBox(m_delayRow);
        m_delay->setObjectName(QStringLiteral("cbDelay"));
        m_delay->addItem(QStringLiteral("(Ingenting)"));
        for (int i = 1; i <= 10; ++i) m_delay->addItem(QString::number(i) + QStringLiteral(" sek"));
        row->addWidget(m_delay);
        row->addStretch(1);
    }
    // Hidden rather than left out, so m_delay exists in every case; a hidden row takes no room in
    // the layout.
    m_delayRow->hide();
    outer->addWidget(m_delayRow);
    const core::DialogButtons buttons = core::AddDialogButtons(*this, outer);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);

    // Filling: the device lists under the status window.
    core::ShowStatus("Letar efter anslutna enheter...");
    // The photo list comes first, because the signature list is copied from it.
    fillSourceList(*m_photo);
    fillSourceList(*m_signature);
    // The stored formats must be in place before sourceChanged runs below, since rebuilding a
    // format list selects the entry from this text.
    m_photo->dsFormat = settings.photo.dsFormat;
    m_signature->dsFormat = settings.signature.dsFormat;
    selectSource(*m_photo, settings.photo);
    selectSource(*m_signature, settings.signature);

    // Just the picture of the stored direction gets the stored position. The other one takes over
    // a mirrored position when the user switches direction, see splitButton.
    const bool vertical = settings.splitVertical;
    (vertical ? m_vert : m_horz)->setChecked(true);
    (vertical ? m_vertPicture : m_horzPicture)->SetLine(settings.splitPos);
    m_splitBook->setCurrentIndex(vertical ? kSplitVert : kSplitHorz);
    showSplitLabel(settings.splitPos);
    updateSplitPage();
    // Comes after the direction's button was checked above, and moves the choice to no split. The
    // stored position remains in its picture, ready for when that direction is chosen.
    if (!settings.split) splitButton(kSplitNone);

    // The check box says "hide" and the setting says "show", so the value is inverted here and
    // again in readSide.
    m_photo->hideUi->setChecked(!settings.photo.showTwainDialog);
    m_signature->hideUi->setChecked(!settings.signature.showTwainDialog);
    // Called by hand because the signals are not connected yet; it fills the format lists and sets
    // the option pages for the initial selection.
    sourceChanged();
    for (auto [side, values] : {std::pair{m_photo, &settings.photo}, std::pair{m_signature, &settings.signature}}) {
        // The entries stand 90 degrees apart, so 270 selects index 3. Values outside the four,
        // such as 360 (index 4) or -90 (index -1), select 0 degrees, and an uneven 100 is cut down
        // to index 1.
        side->angle->setCurrentIndex(values->angle / 90 >= 0 && values->angle / 90 < 4 ? values->angle / 90 : 0);
        // The tool tip holds the size specification in its stored form, while the field shows a
        // readable version. showSizeText, editSize and readSide all take the value from the tool
        // tip, so it must not be used for help text.
        side->size->setToolTip(core::CpToQString(values->sizeSpec));
        showSizeText(*side);
    }
    if (m_options.delayRow) {
        m_delayRow->show();
        // A delay of 5 looks for "5 sek". The list ends at 10, so a larger value finds no entry
        // and falls back to entry 0.
        core::SelectComboItem(m_delay, std::to_string(settings.delay) + " sek", 0);
    }
    if (m_options.imageFolderPage)
        m_imageDir->setText(core::CpToQString(settings.imageDir));
    else
        m_pages->removeTab(m_pages->indexOf(m_imageDirPage));
    // removeTab takes the page out without deleting it, so the signature controls live on: they
    // still take part in the split test, and ReadBack still reads them.
    if (!m_options.signaturePage) m_pages->removeTab(m_pages->indexOf(m_signaturePage));
    m_pages->setCurrentIndex(0);
    connect(m_photo->method, &QComboBox::currentIndexChanged, this, &ImportImageDialog::sourceChanged);
    connect(m_signature->method, &QComboBox::currentIndexChanged, this, &ImportImageDialog::sourceChanged);
    core::CloseStatus();
    core::TranslateForm(this, "");
}

// The sides are plain structs outside Qt's ownership and are freed here; their widgets go with the
// dialog.
ImportImageDialog::~ImportImageDialog() {
    delete m_photo;
    delete m_signature;
}

// Builds the controls of one tab; the suffix keeps object names of the two sides apart. The slots
// keep a reference to side, so it must stay at the same address for the dialog's life, which the
// separate allocation in the constructor provides.
void ImportImageDialog::buildSide(Side& side, QWidget* page, bool signature) {
    const char* suffix = signature ? "Sign" : "Photo";
    auto name = [&](const char* stem) { return QString::fromUtf8(stem) + QString::fromUtf8(suffix); };
    auto* grid = new QGridLayout(page);
    side.method = new QComboBox(page);
    side.method->setObjectName(signature ? QStringLiteral("cbSignMetod") : QStringLiteral("cbFotoMetod"));
    side.method->setMinimumWidth(240);
    side.angle = new QComboBox(page);
    side.angle->setObjectName(signature ? QStringLiteral("cbSignAng") : QStringLiteral("cbFotoAng"));
    for (int i = 0; i < 4; ++i)
        side.angle->addItem(RotationIcon(i * 90), QString::number(i * 90) + QStringLiteral("°"));
    side.angleLabel = new QLabel(QStringLiteral("Rotera"), page);
    side.size = new QLineEdit(page);
    side.size->setObjectName(name("edImScale"));
    // The text is derived from the specification, so typing here would have no effect on what is
    // stored; changes go through editSize.
    side.size->setReadOnly(true);
    auto* sizeButton = new QPushButton(QStringLiteral("..."), page);
    sizeButton->setObjectName(name("btImScale"));
    sizeButton->setFixedWidth(32);
    grid->addWidget(new QLabel(QStringLiteral("Källa"), page), 0, 0);
    grid->addWidget(side.method, 0, 1, 1, 2);
    grid->addWidget(side.angleLabel, 1, 0);
    grid->addWidget(side.angle, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Format"), page), 2, 0);
    grid->addWidget(side.size, 2, 1);
    grid->addWidget(sizeButton, 2, 2);
    connect(sizeButton, &QPushButton::clicked, this, [this, &side] { editSize(side); });

    side.options = new QStackedWidget(page);
    side.options->setObjectName(signature ? QStringLiteral("nbSign") : QStringLiteral("nbPhoto"));
    grid->addWidget(side.options, 3, 0, 1, 3);
    grid->setRowStretch(4, 1);
    // Appends one page to the options stack and returns its layout. The order of the calls below
    // fixes the page indexes that OptionsPage names.
    auto addPage = [&](const char* pageName) {
        auto* optionsPage = new QWidget(side.options);
        optionsPage->setObjectName(QString::fromUtf8(pageName) + QString::fromUtf8(suffix));
        side.options->addWidget(optionsPage);
        auto* layout = new QHBoxLayout(optionsPage);
        layout->setContentsMargins(0, 0, 0, 0);
        return layout;
    };
    addPage("pgNone");
    side.hideUi = new QCheckBox(QStringLiteral("Dölj skannerns dialog"), page);
    side.hideUi->setObjectName(signature ? QStringLiteral("ckSignHideUI") : QStringLiteral("ckFotoHideUI"));
    // Adding the check box to this layout makes the options page its parent, so it appears and
    // disappears with that page although it was created on the tab.
    addPage("pgTwain")->addWidget(side.hideUi);
    auto* dsRow = addPage("pgDs");
    dsRow->addWidget(new QLabel(QStringLiteral("Upplösning"), page));
    side.dsFormat_ = new QComboBox(page);
    side.dsFormat_->setObjectName(name("cbDsFormat"));
    side.dsFormat_->setMinimumWidth(160);
    dsRow->addWidget(side.dsFormat_);
    // The format chosen is kept, so that a change of the other list, which rebuilds this one,
    // does not lose it.
    connect(side.dsFormat_, &QComboBox::currentIndexChanged, this, [this, &side](int index) {
        // Clearing and refilling the list also changes its index. Without the flag that would
        // overwrite the remembered format before followSide could select it again. Index 0 is the
        // standard format and is remembered as empty text.
        if (!m_fillingFormats) side.dsFormat = index > 0 ? core::ComboTextCp(side.dsFormat_) : std::string();
    });
    if (!signature) {
        auto* ds = SettingsButton("btDsSettingsPhoto", page);
        connect(ds, &QPushButton::clicked, this, [this] {
            // The device name is taken from the list at the moment of the click, so the button
            // follows later changes of the source.
            m_sources.ShowDirectShowSourceSettings(SourceEntryName(core::ComboTextCp(m_photo->method)));
        });
        dsRow->addWidget(ds);
    }
    dsRow->addStretch(1);
    if (signature) {
        // Added before the file page so that it gets index 3, the value of kPagePad.
        auto* padRow = addPage("pgPad");
        auto* padSettings = SettingsButton("btPadSettings", page);
        connect(padSettings, &QPushButton::clicked, this, [this] { m_sources.ShowePadSettings(); });
        side.padInfo = new QPushButton(QStringLiteral("Information"), page);
        side.padInfo->setObjectName(QStringLiteral("btPadInfo"));
        connect(side.padInfo, &QPushButton::clicked, this, [this] {
            std::string version;
            // The version text that comes back is dropped here; followSide makes its own request,
            // without display, for the tool tip.
            m_sources.GetePadVersion(true, version);
        });
        padRow->addWidget(padSettings);
        padRow->addWidget(side.padInfo);
        padRow->addStretch(1);
    }
    auto* fileButton = new QPushButton(page);
    fileButton->setObjectName(name("btFile"));
    fileButton->hide();
    addPage("pgFile")->addWidget(fileButton);
}

void ImportImageDialog::buildSplitPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout();
    auto* group = new QButtonGroup(page);
    // Checking one button unchecks the others. updateSplitPage and ReadBack depend on this, as
    // they read the split choice from the buttons.
    group->setExclusive(true);
    auto addButton = [&](const char* objectName, const char* icon, const QString& hint, int which) {
        auto* button = new QToolButton(page);
        button->setObjectName(QString::fromUtf8(objectName));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIcon(CaptureDialogIcon(icon));
        button->setIconSize(QSize(24, 24));
        button->setToolTip(hint);
        group->addButton(button);
        buttons->addWidget(button);
        // Uses clicked, which setChecked does not emit, so splitButton can check buttons in code
        // without being called again.
        connect(button, &QToolButton::clicked, this, [this, which] { splitButton(which); });
        return button;
    };
    m_horz = addButton("btHorz", "split_horizontal", QStringLiteral("Dela upp bilden horisontellt"), kSplitHorz);
    m_vert = addButton("btVert", "split_vertical", QStringLiteral("Dela upp bilden vertikalt"), kSplitVert);
    m_noSplit = addButton("btNoSplit", "split_none", QStringLiteral("Dela inte upp bilden"), kSplitNone);
    m_noSplit->setChecked(true);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    m_splitBook = new QStackedWidget(page);
    m_splitBook->setObjectName(QStringLiteral("nbSplit"));
    auto* noSplit = Named(new QWidget(m_splitBook), "NoSplit");
    auto* texts = new QVBoxLayout(noSplit);
    for (const QString& text : {QStringLiteral("En inskannad bild kan delas i två delar:"),
                                QStringLiteral("den första delen blir fotot och den andra signaturen."),
                                QStringLiteral("Välj horisontell eller vertikal delning med knapparna ovan"),
                                QStringLiteral("och dra i handtaget för att flytta delningslinjen.")})
        texts->addWidget(new QLabel(text, noSplit));
    texts->addStretch(1);
    m_splitBook->addWidget(noSplit);
    // Horizontal goes first: with the text page at 0, the two pictures land on kSplitHorz (1) and
    // kSplitVert (2).
    for (bool vertical : {false, true}) {
        auto* holder = Named(new QWidget(m_splitBook), vertical ? "Vert" : "Horz");
        auto* row = new QHBoxLayout(holder);
        auto* picture = new SplitPicture(vertical, holder);
        picture->setObjectName(vertical ? QStringLiteral("imVert") : QStringLiteral("imHorz"));
        row->addWidget(picture, 0, Qt::AlignTop);
        row->addStretch(1);
        // Moving the line updates the label at once; the position itself stays in the picture
        // until ReadBack asks for it.
        connect(picture, &SplitPicture::lineMoved, this, &ImportImageDialog::showSplitLabel);
        (vertical ? m_vertPicture : m_horzPicture) = picture;
        m_splitBook->addWidget(holder);
    }
    layout->addWidget(m_splitBook);
    m_labelPanel = Named(new QWidget(page), "paSplitLabel");
    auto* labelRow = new QHBoxLayout(m_labelPanel);
    labelRow->setContentsMargins(0, 0, 0, 0);
    m_splitLabel = new QLabel(QStringLiteral("Dela (70/30)"), m_labelPanel);
    m_splitLabel->setObjectName(QStringLiteral("laSplit"));
    labelRow->addWidget(m_splitLabel);
    labelRow->addStretch(1);
    layout->addWidget(m_labelPanel);
    layout->addStretch(1);
}

void ImportImageDialog::fillSourceList(Side& side) {
    if (!side.signature) {
        // Only sources that take a picture here: the video devices (the first as "Standard"), the
        // scanners and a picture file.
        std::vector<std::string> entries{std::string(kNotUsedEntry)};
        const auto addFamily = [&entries](std::string_view family, const std::string& list) {
            // The standard entry is added even when no device is found, so methods 1 and 2 can be
            // chosen on a machine without devices. A list of two cameras gives three camera
            // entries.
            entries.push_back(FamilyEntry(family, kStandardName));
            for (const std::string& name : core::NonEmptyTabbedItems(list))
                entries.push_back(FamilyEntry(family, name));
        };
        std::string list;
        m_sources.GetDirectShowSources(list);
        addFamily(kCameraFamily, list);
        // A source may leave the list untouched, as the service does when a route is not
        // installed. Without clearing, the cameras would then be listed again as scanners.
        list.clear();
        m_sources.GetTwainSourceList(list);
        addFamily(kScannerFamily, list);
        entries.push_back(std::string(kFileEntry));
        for (std::size_t i = 0; i < entries.size(); ++i)
            side.method->addItem(SourceIcon(entries[i], static_cast<int>(i)), core::CpToQString(entries[i]));
        return;
    }
    // The signature list is a copy of the photo list, and the pad.
    for (int i = 0; i < m_photo->method->count(); ++i)
        side.method->addItem(m_photo->method->itemIcon(i), m_photo->method->itemText(i));
    // The pad comes last, after the copied entries, so the copied ones have the same positions in
    // both lists.
    if (m_sources.PadAvailable())
        side.method->addItem(SourceIcon(kPadEntry, side.method->count()), core::CpToQString(kPadEntry));
}

void ImportImageDialog::selectSource(Side& side, const CaptureSideSettings& values) {
    QComboBox* combo = side.method;
    if (const std::string missing = MissingSourceEntry(values, side.signature); !missing.empty()) {
        // Both lists are filled by now, so an entry added for the photo side is not copied to the
        // signature side. At the end it also moves no other entry.
        combo->addItem(CaptureDialogIcon("none"), core::CpToQString(missing));
        side.keptIndex = combo->count() - 1;
        side.keptMethod = values.method;
        combo->setCurrentIndex(side.keptIndex);
        return;
    }
    switch (values.method) {
        case 61:
            // A device that is not listed (also one named as the standard entry) selects none.
            if (core::IsSameText(values.dsSource, kStandardName) ||
                !core::SelectComboItem(combo, FamilyEntry(kCameraFamily, values.dsSource), -1))
                combo->setCurrentIndex(0);
            return;
        case 1:
            // Only a method 1 without a driver name gets here, as one with a name was handled
            // above.
            core::SelectComboItem(combo, FamilyEntry(kCameraFamily, kStandardName), 0);
            return;
        case 2:
            // An empty name stands for the default scanner, and a scanner that is not listed also
            // falls back to it. An unlisted camera, by contrast, falls back to none.
            if (values.twainDriver.empty() ||
                !core::SelectComboItem(combo, FamilyEntry(kScannerFamily, values.twainDriver), -1))
                core::SelectComboItem(combo, FamilyEntry(kScannerFamily, kStandardName), 0);
            return;
        case 3:
            core::SelectComboItem(combo, kFileEntry, 0);
            return;
        case 51:
            // A pad stored on the photo side, or one that is not in the list now, goes on to entry
            // 0.
            if (side.signature && core::SelectComboItem(combo, kPadEntry, 0)) return;
            break;
        default:
            break;
    }
    combo->setCurrentIndex(0);
}

// Runs for a change in either list and follows both sides, since the split page depends on the two
// together. Each run asks again for the formats of every side that has a camera device selected.
void ImportImageDialog::sourceChanged() {
    updateSplitPage();
    followSide(*m_photo);
    followSide(*m_signature);
    raise();
}

void ImportImageDialog::followSide(Side& side) {
    const std::string entry = core::ComboTextCp(side.method);
    // A kept entry's text would read as none, so its stored method decides. A kept video driver,
    // method 1, thus still turns rotation off below.
    const int method = side.keptSelected() ? side.keptMethod : AnyEntryMethod(entry, side.method->currentIndex());
    const int page = OptionsPageOf(method);
    side.options->setCurrentIndex(page == kPagePad && !side.signature ? kPageNone : page);
    if (method == 61) {
        m_fillingFormats = true;
        side.dsFormat_->clear();
        side.dsFormat_->addItem(core::CpToQString(kStandardFormat));
        std::string formats;
        m_sources.GetDirectShowFormats(SourceEntryName(entry), formats);
        for (const std::string& format : core::NonEmptyTabbedItems(formats))
            side.dsFormat_->addItem(core::CpToQString(format));
        // A format the device does not offer shows as the standard entry, but side.dsFormat keeps
        // the text. Switching to another device and back therefore brings the chosen format back.
        core::SelectComboItem(side.dsFormat_, side.dsFormat, 0);
        m_fillingFormats = false;
    }
    // The two camera methods offer no rotation. This affects just the controls: readSide stores
    // the angle for every method.
    const bool rotates = method != 1 && method != 61;
    core::EnableComboBox(side.angle, rotates);
    side.angleLabel->setEnabled(rotates);
    if (side.signature && method == 51) {
        std::string record;
        // Asked while the pad is the selected source, not for other entries. The answer is a
        // tabbed parameter string: a Version of 2.10 shows the information button with the tool
        // tip "Ver. 2.10".
        m_sources.GetePadVersion(false, record);
        const std::string version = core::GetTabbedParam("Version", record);
        const bool information = PadVersionHasInformation(version);
        side.padInfo->setVisible(information);
        side.padInfo->setToolTip(information ? core::CpToQString("Ver. " + version) : QString());
    }
}

void ImportImageDialog::updateSplitPage() {
    const auto showPage = [this](bool shown) {
        // indexOf gives -1 once the tab is out, so the tests below keep a repeated call from
        // inserting or removing the page twice.
        const int at = m_pages->indexOf(m_splitPage);
        if (shown && at < 0) {
            // Back in its place: after the photo and (when shown) the signature page.
            const int before = m_pages->indexOf(m_signaturePage) >= 0 ? 2 : 1;
            m_pages->insertTab(before, m_splitPage, QStringLiteral("Dela"));
        } else if (!shown && at >= 0) {
            m_pages->removeTab(at);
        }
    };
    const std::string photo = core::ComboTextCp(m_photo->method);
    // Splitting needs one scan that serves both sides, so both lists must show the same scanner
    // entry. "Skanner - Standard" beside a named scanner does not count, even if both mean the
    // same device.
    const bool shown = m_options.splitAllowed && StartsText(photo, kScannerFamily) &&
                       core::IsSameText(photo, core::ComboTextCp(m_signature->method));
    showPage(shown);
    if (!shown) {
        // Turning the split off along with hiding the page keeps ReadBack from storing a split for
        // two different sources.
        splitButton(kSplitNone);
        return;
    }
    // The buttons hold the choice and the shown page follows them, which matters when the tab
    // returns after having been out.
    m_splitBook->setCurrentIndex(m_horz->isChecked() ? kSplitHorz : m_vert->isChecked() ? kSplitVert : kSplitNone);
    m_labelPanel->setVisible(!m_noSplit->isChecked());
}

void ImportImageDialog::splitButton(int which) {
    // Read before anything changes, because it tells whether the user comes from the other
    // direction or from no split.
    const int was = m_splitBook->currentIndex();
    if (which == kSplitNone) {
        m_noSplit->setChecked(true);
        m_splitBook->setCurrentIndex(kSplitNone);
        m_labelPanel->hide();
        return;
    }
    SplitPicture* to = which == kSplitVert ? m_vertPicture : m_horzPicture;
    SplitPicture* from = which == kSplitVert ? m_horzPicture : m_vertPicture;
    (which == kSplitVert ? m_vert : m_horz)->setChecked(true);
    // Switching direction mirrors the line: a line at Line() moves to kPicture minus Line().
    // Coming from the no-split page, or pressing the same button again, leaves the target
    // picture's line where it was.
    if (was == (which == kSplitVert ? kSplitHorz : kSplitVert)) to->SetLine(SplitPicture::kPicture - from->Line());
    showSplitLabel(to->Line());
    m_splitBook->setCurrentIndex(which);
    m_labelPanel->show();
}

void ImportImageDialog::showSplitLabel(int line) {
    // The two numbers are the parts before and after the line and add up to kPicture.
    m_splitLabel->setText(QStringLiteral("Dela (%1/%2)").arg(line).arg(SplitPicture::kPicture - line));
}

void ImportImageDialog::showSizeText(Side& side) {
    side.size->setText(core::CpToQString(SizeSpecText(core::QStringToCp(side.size->toolTip()), side.kind)));
}

void ImportImageDialog::editSize(Side& side) {
    const std::string answer = m_sources.EditPictureSizeSpec(core::QStringToCp(side.size->toolTip()), side.kind);
    // "-1" is the answer that leaves the size as it was. An empty answer is accepted and shows as
    // the default ratio, 3:4 for a photo and 4:1 for a signature.
    if (answer == "-1") return;
    side.size->setToolTip(core::CpToQString(answer));
    showSizeText(side);
}

// Writes just the fields that belong to the selected method and leaves the rest, so a scanner name
// survives while a camera is in use.
void ImportImageDialog::readSide(const Side& side, CaptureSideSettings& values) const {
    const std::string entry = core::ComboTextCp(side.method);
    const bool kept = side.keptSelected();
    // The kept method goes first, as SourceEntryMethod would turn the kept entry's text into none
    // and the stored source would be lost on OK.
    const int method = kept ? side.keptMethod : SourceEntryMethod(entry, side.method->currentIndex(), side.signature);
    values.method = method;
    if (kept) {
        // The stored source and its values stay as they were.
    } else if (method == 61) {
        values.dsSource = SourceEntryName(entry);
        values.dsFormat = side.dsFormat_->currentIndex() > 0 ? core::ComboTextCp(side.dsFormat_) : std::string();
    } else if (method == 1) {
        // With a driver name left in place, method 1 would be taken for a missing video driver the
        // next time the dialog opens.
        values.videoDriver.clear();
    } else if (method == 2) {
        std::string name = SourceEntryName(entry);
        // The default scanner is stored as an empty name, which selectSource turns back into
        // "Skanner - Standard".
        if (core::IsSameText(name, kStandardName)) name.clear();
        values.twainDriver = name;
    }
    values.showTwainDialog = !side.hideUi->isChecked();
    values.angle = side.angle->currentIndex() * 90;
    values.sizeSpec = core::QStringToCp(side.size->toolTip());
}

void ImportImageDialog::ReadBack(CaptureSettings& settings) const {
    readSide(*m_photo, settings.photo);
    readSide(*m_signature, settings.signature);
    settings.splitVertical = m_vert->isChecked();
    // Each picture has its own line, so the position must come from the one that matches the
    // direction just stored.
    settings.splitPos = settings.splitVertical ? m_vertPicture->Line() : m_horzPicture->Line();
    settings.split = !m_noSplit->isChecked();
    // When the row was not offered, its list still stands on the first entry; reading it would
    // reset the stored delay to 0.
    if (m_options.delayRow) settings.delay = DelayOfEntry(core::ComboTextCp(m_delay));
    if (m_options.imageFolderPage)
        settings.imageDir = core::AddTrailingBackslash(core::QStringToCp(m_imageDir->text()));
}

bool ShowImportImageDialog(ImportImageSources& sources, CaptureSettings& settings, bool loaded,
                           const ImportImageOptions& options) {
    // Qt widgets must be created on the UI thread; a call from another thread gets the same answer
    // as a cancelled dialog.
    if (!core::IsUiThread()) return false;
    ImportImageDialog dialog(sources, settings, options, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    // Settings change only after OK, and before the save below, which has to encode the new
    // values. The three texts are dropped here; the call is made for what the source itself keeps.
    dialog.ReadBack(settings);
    if (loaded) {
        std::string common;
        std::string photo;
        std::string signature;
        sources.SaveImportImageSettings(common, photo, signature);
    }
    return true;
}

}  // namespace capture
