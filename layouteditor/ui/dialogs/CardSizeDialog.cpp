/*
 * Lets the user edit a layout's page properties: size, background picture, chip layout, print
 * template and back side. ShowCardProperties is the way through it: it fills the dialog from a
 * CardPageValues, runs it modally and copies the controls back when it was accepted. Inside the
 * dialog, changes to the controls lead to three refresh methods, for the size edits, the two side
 * previews and the background preview. Some setup is done with signals blocked, so the show event
 * brings the edits and side previews up to date.
 */
#include "layouteditor/ui/dialogs/CardSizeDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

#include "core/FileHelpers.h"
#include "core/NumberFormat.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "layouteditor/ui/dialogs/LayoutLists.h"
#include "layouteditor/ui/dialogs/PasteDialogs.h"
#include "padplugin/render/PadRenderer.h"
#include "printing/dialogs/LayoutPicker.h"
#include "printing/engine/PrintEngine.h"
#include "printing/layoutfile/LayoutPaths.h"
#include "printing/pictures/PictureFiles.h"
#include "printing/pictures/PictureFit.h"

namespace layouteditor {
namespace {

const QSize kSidePreview(128, 128);
const QSize kBackgroundPreview(141, 97);
const QColor kGreyText(0x80, 0x80, 0x80);

// Portrait sizes of the presets, in the order of the size list; landscape swaps them.
struct SizePreset {
    const char* width;
    const char* height;
};
// SetCardSize compares these with TwoDecimals' result as text, so each must be written exactly as
// that function writes it, with two decimals and the same decimal separator.
constexpr std::array<SizePreset, 3> kPresets{{{"210,00", "297,00"}, {"50,00", "82,00"}, {"54,00", "85,50"}}};
// The list item after the presets, so it must stay equal to their number.
constexpr int kOwnSize = 3;

// A millimetre text as "0.00"; a text that is not a number stays as it is.
std::string TwoDecimals(std::string_view text) {
    const std::optional<double> value = ReadNumber(text);
    return value ? core::FormatFloat("0.00", *value) : std::string(text);
}

// Picture fitted into the background preview's size at the top left, the bitmap cut to what was
// drawn; a null image when nothing was drawn.
template <class Graphic>
QImage FitBackground(const Graphic& picture) {
    QImage bitmap(kBackgroundPreview, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    const QSize drawn = printing::StretchDrawFit(picture, bitmap, std::nullopt, false);
    if (drawn.isEmpty()) return {};
    return bitmap.copy(QRect(QPoint(0, 0), drawn));
}

void SetTextColour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Text, colour);
    widget.setPalette(palette);
}

std::string FileNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

QLabel* PreviewLabel(QWidget* parent, const char* name, QSize size) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(size);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QToolButton* BrowseButton(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("..."));
    return button;
}

}  // namespace

// Builds the controls and connects their signals only after the fixed lists are filled, so no
// handler runs on a half-built form. A null engine is replaced by the library's engine, so
// m_engine can be used without a check. The controls have parent widgets, which delete them.
CardSizeDialog::CardSizeDialog(printing::PrintEngine* engine, QWidget* parent)
    : QDialog(parent), m_engine(engine ? engine : &padplugin::LibraryEngine()) {
    setObjectName(QStringLiteral("CardSizeDialog"));
    setWindowTitle(QStringLiteral("Layoutegenskaper"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    // Size: presets, orientation, the edits.
    auto* sizeGroup = new QGroupBox(QStringLiteral("Storlek"), this);
    sizeGroup->setObjectName(QStringLiteral("gbSize"));
    auto* sizeGrid = new QGridLayout(sizeGroup);
    m_size = new QComboBox(sizeGroup);
    m_size->setObjectName(QStringLiteral("cbSize"));
    m_size->addItems(
        {QStringLiteral("A4"), QStringLiteral("Kortinlaga"), QStringLiteral("CR80"), QStringLiteral("Egen")});
    sizeGrid->addWidget(m_size, 0, 0, 1, 3);
    m_port = new QRadioButton(QStringLiteral("Stående"), sizeGroup);
    m_port->setObjectName(QStringLiteral("rbPort"));
    m_port->setChecked(true);
    m_land = new QRadioButton(QStringLiteral("Liggande"), sizeGroup);
    m_land->setObjectName(QStringLiteral("rbLand"));
    sizeGrid->addWidget(m_port, 1, 0);
    sizeGrid->addWidget(m_land, 1, 2);
    m_width = new QLineEdit(sizeGroup);
    m_width->setObjectName(QStringLiteral("eWidth"));
    m_height = new QLineEdit(sizeGroup);
    m_height->setObjectName(QStringLiteral("eHeight"));
    for (QLineEdit* edit : {m_width, m_height}) edit->setMaximumWidth(70);
    sizeGrid->addWidget(m_width, 2, 0);
    sizeGrid->addWidget(new QLabel(QStringLiteral("x"), sizeGroup), 2, 1, Qt::AlignCenter);
    sizeGrid->addWidget(m_height, 2, 2);
    sizeGrid->addWidget(new QLabel(QStringLiteral("Värden i milimeter"), sizeGroup), 3, 0, 1, 3);
    auto* orientLabel = new QLabel(QStringLiteral("Orientering"), sizeGroup);
    orientLabel->setObjectName(QStringLiteral("laOrient"));
    orientLabel->hide();
    m_orient = new QComboBox(sizeGroup);
    m_orient->setObjectName(QStringLiteral("cbOrient"));
    m_orient->addItems({QStringLiteral("Skrivare"), QStringLiteral("Stående"), QStringLiteral("Liggande")});
    // Hidden but still in use: ShowCardProperties puts the stored orientation into this list and
    // reads it back, so the value survives the dialog.
    m_orient->hide();
    grid->addWidget(sizeGroup, 0, 0, 2, 1);

    // Background picture: name, browse, "Spara i layout", the preview.
    auto* bgGroup = new QGroupBox(QStringLiteral("Bakgrund (skrivs inte ut)"), this);
    bgGroup->setObjectName(QStringLiteral("gbBG"));
    auto* bgRow = new QHBoxLayout(bgGroup);
    auto* bgLeft = new QVBoxLayout;
    auto* bgNameRow = new QHBoxLayout;
    m_bgName = new QLineEdit(bgGroup);
    m_bgName->setObjectName(QStringLiteral("eBG"));
    bgNameRow->addWidget(m_bgName);
    QToolButton* bgBrowse = BrowseButton(bgGroup, "btBG");
    bgNameRow->addWidget(bgBrowse);
    bgLeft->addLayout(bgNameRow);
    m_bgInLayout = new QCheckBox(QStringLiteral("Spara i layout"), bgGroup);
    m_bgInLayout->setObjectName(QStringLiteral("ckBGInLay"));
    bgLeft->addWidget(m_bgInLayout);
    bgLeft->addStretch(1);
    bgRow->addLayout(bgLeft);
    auto* bgPanel = new QFrame(bgGroup);
    bgPanel->setObjectName(QStringLiteral("paBG"));
    bgPanel->setFrameShape(QFrame::StyledPanel);
    auto* bgPanelLayout = new QHBoxLayout(bgPanel);
    bgPanelLayout->setContentsMargins(1, 1, 1, 1);
    m_bgPreview = PreviewLabel(bgPanel, "ImBG", kBackgroundPreview);
    bgPanelLayout->addWidget(m_bgPreview);
    bgRow->addWidget(bgPanel);
    grid->addWidget(bgGroup, 0, 1);

    auto* chipGroup = new QGroupBox(QStringLiteral("Chiplayout"), this);
    chipGroup->setObjectName(QStringLiteral("gbChip"));
    auto* chipRow = new QHBoxLayout(chipGroup);
    m_chip = new QComboBox(chipGroup);
    m_chip->setObjectName(QStringLiteral("cbChipLayout"));
    // ShowCardProperties reads this text back and keeps it as the first item when it refills the
    // list.
    m_chip->addItem(QStringLiteral("(Använs ej)"));
    chipRow->addWidget(m_chip);
    grid->addWidget(chipGroup, 1, 1);

    // Print template and back side, each with its rendered preview.
    const auto sideGroup = [this](const QString& title, const char* group, const char* combo, const char* button,
                                  const char* preview, QComboBox*& names, QLabel*& image) {
        auto* box = new QGroupBox(title, this);
        box->setObjectName(QString::fromLatin1(group));
        auto* column = new QVBoxLayout(box);
        auto* row = new QHBoxLayout;
        // names and image are references to the members passed in, so the lambda itself sets
        // m_mould, m_back and their preview labels, which RefreshPreviews relies on.
        names = new QComboBox(box);
        names->setObjectName(QString::fromLatin1(combo));
        names->setEditable(true);
        names->setInsertPolicy(QComboBox::NoInsert);
        row->addWidget(names, 1);
        QToolButton* browse = BrowseButton(box, button);
        row->addWidget(browse);
        column->addLayout(row);
        image = PreviewLabel(box, preview, kSidePreview);
        column->addWidget(image, 0, Qt::AlignHCenter);
        return std::pair{box, browse};
    };
    const auto [mouldGroup, mouldBrowse] =
        sideGroup(QStringLiteral("Utskriftsmall"), "gbMould", "cbMould", "btMould", "imMall", m_mould, m_mouldPreview);
    const auto [backGroup, backBrowse] =
        sideGroup(QStringLiteral("Baksida"), "gbBack", "cbBack", "btBack", "imBak", m_back, m_backPreview);
    m_mouldGroup = mouldGroup;
    m_backGroup = backGroup;
    grid->addWidget(m_mouldGroup, 2, 0);
    grid->addWidget(m_backGroup, 2, 1);

    // The table: filled and read back, but the form never shows it.
    auto* tableGroup = new QGroupBox(QStringLiteral("Tabell"), this);
    tableGroup->setObjectName(QStringLiteral("gbTable"));
    auto* tableRow = new QHBoxLayout(tableGroup);
    m_table = new QComboBox(tableGroup);
    m_table->setObjectName(QStringLiteral("cbTable"));
    m_table->setEditable(true);
    m_table->setInsertPolicy(QComboBox::NoInsert);
    tableRow->addWidget(m_table);
    tableGroup->hide();
    grid->addWidget(tableGroup, 3, 0, 1, 2);

    const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
    // 1 is the result that ShowCardProperties takes as acceptance.
    connect(buttons.ok, &QPushButton::clicked, this, [this] { done(1); });

    connect(m_size, &QComboBox::currentIndexChanged, this, [this] { ApplySizePreset(); });
    // clicked fires for the user's action and not for setChecked, so SetCardSize can choose an
    // orientation without running ApplySizePreset.
    connect(m_port, &QRadioButton::clicked, this, [this] { ApplySizePreset(); });
    connect(m_land, &QRadioButton::clicked, this, [this] { ApplySizePreset(); });
    connect(m_mould, &QComboBox::currentTextChanged, this, [this] { RefreshPreviews(); });
    connect(m_back, &QComboBox::currentTextChanged, this, [this] { RefreshPreviews(); });
    connect(mouldBrowse, &QToolButton::clicked, this, [this] { PickLayout(*m_mould, "*.qxm"); });
    connect(backBrowse, &QToolButton::clicked, this, [this] { PickLayout(*m_back, "*.qxc"); });
    connect(bgBrowse, &QToolButton::clicked, this, [this] { PickBackground(); });
    connect(m_bgName, &QLineEdit::textChanged, this, [this] { BackgroundChanged(); });
    core::TranslateForm(this, "", false);
}

void CardSizeDialog::SetCardSize(std::string_view width, std::string_view height) {
    const std::string w = TwoDecimals(width);
    const std::string h = TwoDecimals(height);
    // Keeps the index change from running ApplySizePreset. For a preset the edits are therefore
    // not filled here; showEvent does that when the dialog opens.
    const QSignalBlocker block(m_size);
    for (std::size_t i = 0; i < kPresets.size(); ++i) {
        // 85.5 by 54 becomes "85,50" and "54,00", the third preset on its side, so m_land is
        // checked and item 2 selected.
        const bool portrait = w == kPresets[i].width && h == kPresets[i].height;
        const bool landscape = w == kPresets[i].height && h == kPresets[i].width;
        if (!portrait && !landscape) continue;
        (portrait ? m_port : m_land)->setChecked(true);
        m_size->setCurrentIndex(static_cast<int>(i));
        return;
    }
    // No preset fits: the edits take the texts directly, including one that is not a number, and
    // the own-size item is selected.
    m_width->setText(core::CpToQString(w));
    m_height->setText(core::CpToQString(h));
    m_size->setCurrentIndex(kOwnSize);
}

std::string CardSizeDialog::CardWidth() const { return core::QStringToCp(m_width->text()); }
std::string CardSizeDialog::CardHeight() const { return core::QStringToCp(m_height->text()); }

void CardSizeDialog::ApplySizePreset() {
    const int preset = m_size->currentIndex();
    // No selection (-1) counts as an own size: the edits are open, the orientation is locked and
    // the texts are left alone.
    const bool own = preset < 0 || preset >= static_cast<int>(kPresets.size());
    core::EnableEdit(m_width, own);
    core::EnableEdit(m_height, own);
    m_port->setEnabled(!own);
    m_land->setEnabled(!own);
    if (own) return;
    // The swap below needs an orientation; portrait is the default.
    if (!m_port->isChecked() && !m_land->isChecked()) m_port->setChecked(true);
    const SizePreset& size = kPresets[static_cast<std::size_t>(preset)];
    const bool landscape = m_land->isChecked();
    // A4 on its side gets width "297,00" and height "210,00".
    m_width->setText(QString::fromLatin1(landscape ? size.height : size.width));
    m_height->setText(QString::fromLatin1(landscape ? size.width : size.height));
}

void CardSizeDialog::RefreshPreviews() {
    // Runs on a change in either list; the name check in RefreshPreview keeps the other side from
    // being rendered again.
    RefreshPreview(*m_mould, *m_mouldPreview, m_mouldRendered, ".qxm");
    RefreshPreview(*m_back, *m_backPreview, m_backRendered, ".qxc");
}

void CardSizeDialog::RefreshPreview(QComboBox& names, QLabel& preview, std::string& rendered, const char* extension) {
    const std::string name = core::QStringToCp(names.currentText());
    // rendered holds the last name handled, whether its file was found or not. Only the name
    // counts, so a file that changes under the same name is not drawn again.
    if (core::IsSameText(name, rendered)) return;
    QImage bitmap(kSidePreview, QImage::Format_RGB32);
    // The window colour makes the preview look empty when there is no file to render.
    bitmap.fill(palette().color(QPalette::Window));
    // Typed names are bare file names of the layout folder: anything else counts as missing.
    std::optional<std::string> file;
    if (const std::optional<std::string> path = core::PathInside(m_folder, name + extension))
        file = printing::FindExistingFile(*path);
    // Grey marks a name with no file behind it, and is taken back once the name matches a file.
    SetTextColour(names, file ? palette().color(QPalette::WindowText) : kGreyText);
    if (file) m_engine->RenderLayoutToBitmap(*file, bitmap);
    preview.setPixmap(QPixmap::fromImage(bitmap));
    rendered = name;
}

void CardSizeDialog::PickLayout(QComboBox& names, const char* mask) {
    const std::string path = printing::ShowLayoutPicker(m_folder, mask, kSidePreview, m_engine);
    if (path.empty()) return;
    std::string name = FileNameOf(path);
    // The lists hold names without extension, and RefreshPreview adds it. find gives npos when
    // there is no dot, so min then keeps the whole name.
    name.resize(std::min(name.size(), name.find('.')));
    core::SelectComboItem(&names, name, -1);
    // Returns early if the selection above already fired currentTextChanged, since the name then
    // equals the rendered one.
    RefreshPreviews();
}

void CardSizeDialog::PickBackground() {
    const bool current = !m_backgroundPath.empty() && printing::FindExistingFile(m_backgroundPath).has_value();
    const std::optional<QString> chosen =
        ChoosePictureFile(this, core::CpToQString(current ? m_backgroundPath : m_folder));
    if (!chosen) return;
    m_backgroundPath = core::QStringToCp(*chosen);
    // BackgroundChanged is called by hand instead, exactly once. The signal would not do: a file
    // of the same name in another folder leaves the text equal, and textChanged stays silent.
    const QSignalBlocker block(m_bgName);
    m_bgName->setText(core::CpToQString(FileNameOf(m_backgroundPath)));
    BackgroundChanged();
}

// The text only decides whether there is a background at all; the picture comes from
// m_backgroundPath, which typing does not change. With a text but no file found, the name turns
// grey and the current preview stays.
void CardSizeDialog::BackgroundChanged() {
    if (m_bgName->text().isEmpty()) {
        m_bgPreview->setPixmap(QPixmap());
        return;
    }
    const std::optional<std::string> file =
        m_backgroundPath.empty() ? std::nullopt : printing::FindExistingFile(m_backgroundPath);
    printing::LayoutImage image;
    const bool loaded = file && printing::LoadPictureToImage(image, *file);
    SetTextColour(*m_bgName, loaded ? palette().color(QPalette::WindowText) : kGreyText);
    // A file that is there but holds no picture leaves no old preview behind.
    if (file) m_bgPreview->setPixmap(loaded ? QPixmap::fromImage(FitBackground(image.picture)) : QPixmap());
}

void CardSizeDialog::ShowBackgroundPreview(const QImage& picture) {
    // A null picture leaves the current preview in place, so a layout without an embedded one
    // keeps what BackgroundChanged loaded.
    if (picture.width() <= 0) return;
    const QImage fitted = FitBackground(picture);
    if (!fitted.isNull()) m_bgPreview->setPixmap(QPixmap::fromImage(fitted));
}

void CardSizeDialog::HideSideGroups() {
    m_mouldGroup->hide();
    m_backGroup->hide();
    setFixedHeight(207);
}

void CardSizeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Fills what SetCardSize left open, the edits of a preset and the enabled state, and renders
    // sides whose selection fired no signal. Show events can come more than once, so both calls
    // must be repeatable; an own size typed by the user is not overwritten.
    ApplySizePreset();
    RefreshPreviews();
}

// Works in three stages: fill the dialog from values and setting, run it, and copy the controls
// back. Empty names in values stand for "none" and are shown as the none item, then turned back
// into empty strings on the way out. Returns false when the dialog was not accepted; the copying
// back is then skipped.
bool ShowCardProperties(CardPageValues& values, const CardPageSetting& setting, printing::PrintEngine* engine) {
    CardSizeDialog dialog(engine);
    dialog.SetCardSize(values.width, values.height);
    dialog.OrientationList()->setCurrentIndex(values.orientation);
    // Must come before the template and back lists get their selection, because a changed text
    // renders a preview from this folder.
    dialog.SetLayoutFolder(setting.layoutFolder);
    if (setting.hideSideGroups) dialog.HideSideGroups();

    const auto fill = [](QComboBox& list, const std::vector<std::string>& first,
                         const std::vector<std::string>& names) {
        // Clearing a list and adding its first item both change the current text, which would
        // render previews for passing values. The blocker ends with the lambda, so the selections
        // made afterwards do signal.
        const QSignalBlocker block(&list);
        list.clear();
        for (const std::string& name : first) list.addItem(core::CpToQString(name));
        for (const std::string& name : names) list.addItem(core::CpToQString(name));
    };
    QComboBox& mould = *dialog.MouldList();
    fill(mould, {setting.noneItem, setting.bothSidesItem}, ListLayoutNames(setting.layoutFolder, "*.qxm"));
    // values stores the two-sided choice as this fixed word, while the list shows the setting's
    // own text for it. The copying back at the end reverses the mapping.
    if (core::IsSameText(values.mouldName, "BacksideNewPage"))
        core::SelectComboItem(&mould, setting.bothSidesItem, -1);
    else
        core::SelectComboItem(&mould, values.mouldName.empty() ? setting.noneItem : values.mouldName, -1);
    QComboBox& back = *dialog.BackList();
    fill(back, {setting.noneItem}, ListLayoutNames(setting.layoutFolder, "*.qxc"));
    core::SelectComboItem(&back, values.backName.empty() ? setting.noneItem : values.backName, -1);

    // Chip layouts: the form's one item ("not used") stays first.
    QComboBox& chip = *dialog.ChipList();
    const QString unused = chip.count() == 1 ? chip.itemText(0) : QStringLiteral("(Använs ej)");
    // ListFiles leaves its result to be fetched through FoundFiles, so the two calls belong
    // together with no other listing in between.
    core::ListFiles(setting.chipFolder, setting.xmlChipLayouts ? "*.qxx;*.xml" : "*.qxx");
    fill(chip, {core::QStringToCp(unused)}, core::FoundFiles());
    // The stored name may lack its extension, so "Chip1" is tried as it stands, then as
    // "Chip1.qxx" and "Chip1.xml". Only the last try passes item 0, the "not used" entry, as the
    // fallback.
    if (!core::SelectComboItem(&chip, values.chipLayoutName, -1) &&
        !core::SelectComboItem(&chip, values.chipLayoutName + ".qxx", -1))
        core::SelectComboItem(&chip, values.chipLayoutName + ".xml", 0);

    dialog.BackgroundInLayout()->setChecked(values.backgroundAsObject);
    // The path goes first because setting the text fires BackgroundChanged, which loads the
    // picture from that path. The picture supplied in setting is drawn last and so replaces the
    // one loaded from the file.
    dialog.SetBackgroundPath(values.backgroundPath);
    dialog.BackgroundEdit()->setText(core::CpToQString(values.backgroundName));
    if (!values.backgroundName.empty()) dialog.ShowBackgroundPreview(setting.background);

    // Tables: the program home's field lists, else those of its "Sys/" folder.
    std::vector<std::string> tables = ListLayoutNames(core::ProgramFolder(), "*.tab");
    if (tables.empty()) tables = ListLayoutNames(core::ResolveNoCase(core::ProgramFolder(), "Sys") + "/", "*.tab");
    fill(*dialog.TableList(), {setting.noneItem}, tables);
    if (setting.newLayout) {
        // A file of the program home (Sub "") or of its "Sys/" folder, case ignored.
        const auto exists = [](std::string_view sub, std::string_view name) {
            const std::optional<std::string> path = core::PathInside(core::ProgramFolder() + std::string(sub), name);
            return path && printing::FindExistingFile(*path).has_value();
        };
        // The candidates stand in order of preference and the first hit wins; without a hit the
        // table name passed in stays. The name goes into values before the dialog opens, so it is
        // kept after a cancel too.
        if (exists("", "quorvex.exe") && exists("", "quorvex.tab"))
            values.tableName = "Quorvex";
        else if (!setting.requestedTable.empty() && exists("Sys/", setting.requestedTable + ".tab"))
            values.tableName = setting.requestedTable;
        else if (exists("Sys/", "quorvexn.tab"))
            values.tableName = "QuorvexN";
    }
    ShowTableItem(*dialog.TableList(), values.tableName);

    if (dialog.exec() != 1) return false;
    const auto chosen = [&setting](const QComboBox& list) {
        const std::string text = core::QStringToCp(list.currentText());
        // Compared by text and not by index, because these lists are editable and the user may
        // type the none item's text.
        return core::IsSameText(text, setting.noneItem) ? std::string() : text;
    };
    values.width = dialog.CardWidth();
    values.height = dialog.CardHeight();
    values.orientation = dialog.OrientationList()->currentIndex();
    // Tested before the general rule, which would return the display text and not the stored word.
    values.mouldName = core::IsSameText(core::QStringToCp(mould.currentText()), setting.bothSidesItem)
                           ? std::string("BacksideNewPage")
                           : chosen(mould);
    values.backName = chosen(back);
    // Decided by position, since item 0 means "not used" whatever its text; no selection (-1)
    // gives an empty name as well.
    values.chipLayoutName = chip.currentIndex() > 0 ? core::QStringToCp(chip.currentText()) : std::string();
    values.tableName = chosen(*dialog.TableList());
    values.backgroundAsObject = dialog.BackgroundInLayout()->isChecked();
    // Path and name go back separately: a name typed in the edit changes only the name.
    values.backgroundPath = dialog.BackgroundPath();
    values.backgroundName = core::QStringToCp(dialog.BackgroundEdit()->text());
    return true;
}

}  // namespace layouteditor
