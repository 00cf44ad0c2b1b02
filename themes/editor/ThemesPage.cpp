// "Teman": the front page (the Themes call, the theme pictures' height and the chosen theme's
// colour), the active themes offered there and their pictures.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <cstdio>

#include "core/Paths.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/MessageBoxes.h"
#include "printing/dialogs/ColorCombo.h"
#include "printing/pictures/PictureColours.h"
#include "printing/pictures/PictureFiles.h"
#include "printing/pictures/PictureFit.h"
#include "themes/PreviewDom.h"
#include "themes/StringListFile.h"
#include "themes/ThemeFolders.h"
#include "themes/editor/EditorPageSupport.h"
#include "themes/editor/ThemeEditorWindow.h"
#include "themes/editor/ThemePageArgs.h"

namespace themes {

namespace {

// The size of the picture box and also the frame ShowPicture fits a theme picture into; one pair
// of numbers keeps the two equal.
constexpr int kPictureWidth = 96;
constexpr int kPictureHeight = 64;

// Values go round in a loop: fill reads the preview into m_hint and shows it, a control's signal
// leads to WriteThemes, and that compares the controls with m_hint to build new arguments. The
// height and colour boxes bypass m_hint and write style rules directly. The theme list belongs to
// the window and is saved by it, while this page handles selection, order and pictures.
class ThemesPage : public ThemeEditorPage {
public:
    ThemesPage(TdlgSettings& window, QWidget* tab) : m_window(window) { Build(NewSettingsPanel(tab, "paPre")); }

    // Brings the controls in line with the preview. It sets check boxes whose toggled signal leads
    // to WriteThemes, so it relies on the window reporting Loading() meanwhile; otherwise showing
    // a page would write to it.
    void fill(const EditorPageContext& context) override {
        // Any other page has nothing to read here, so the controls and m_hint keep what they had.
        if (!context.frontPage) return;
        if (BodyHasCall("Themes", context.preview)) {
            m_hint = GetBodyCallArgs("Themes", context.preview, false);
        } else {
            // Default values equal what an empty hint reads as, so this gives an empty text. The
            // first change the user makes then writes just its own key.
            m_hint = BuildThemesArgs("", ThemesValues{});
        }
        Show(ReadThemesArgs(m_hint));
        std::string height = GetRuleStyleValue(".ThemeImage", "height", context.preview);
        // The box lists bare numbers, so "64px" has to become "64" to be found.
        if (const auto px = height.find("px"); px != std::string::npos) height.erase(px, 2);
        if (height.empty()) {
            // Without a height in the rule the first entry, "Automatisk", applies.
            m_imHeight->setCurrentIndex(0);
        } else {
            core::SelectComboItem(m_imHeight, height, 0);
        }
        ShowColorComboCss(*m_color, GetRuleStyleValue(".ThemesActive", "backgroundColor", context.preview));
    }

    // Also the way orientation and width get stored when no check box has triggered a write, since
    // those two controls have no handler of their own.
    bool save(bool reload) override { return WriteThemes(reload); }

private:
    // The boxes are filled before their signals are connected, so building the page runs no
    // handler on half-made controls.
    void Build(QWidget* panel) {
        auto* grid = new QGridLayout(panel);
        grid->setContentsMargins(4, 4, 4, 2);
        grid->setVerticalSpacing(1);
        grid->setHorizontalSpacing(4);
        auto label = [&](const char* text, int row, int column) {
            grid->addWidget(new QLabel(core::CpToQString(text), panel), row, column);
        };
        m_ori = new QComboBox(panel);
        m_ori->setObjectName(QStringLiteral("cbPreOri"));
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // "e" of "ende" is one.
        m_ori->addItems({core::CpToQString("St\xE5"
                                           "ende"),
                         QStringLiteral("Liggande")});
        m_twidth = new QComboBox(panel);
        m_twidth->setObjectName(QStringLiteral("cbPreTWidth"));
        // Editable, so widths outside the list can be typed; Show and Current therefore work with
        // the text and not with an index.
        m_twidth->setEditable(true);
        for (const std::string& item : PercentItems()) m_twidth->addItem(core::CpToQString(item));
        m_keyInfo = new QCheckBox(QStringLiteral("Visa tangentinfo"), panel);
        m_keyInfo->setObjectName(QStringLiteral("ckPreKeyInfo"));
        m_themeText = new QCheckBox(QStringLiteral("Visa temanamn"), panel);
        m_themeText->setObjectName(QStringLiteral("ckPreThemeText"));
        m_imHeight = new QComboBox(panel);
        m_imHeight->setObjectName(QStringLiteral("cbThemeImHeight"));
        for (const char* item : {"Automatisk", "32", "64", "48", "64", "80", "96", "128", "192", "256"})
            m_imHeight->addItem(QString::fromLatin1(item));
        m_color = new printing::ColorCombo(panel);
        m_color->setObjectName(QStringLiteral("cbThemeColor"));
        printing::FillColorCombo(*m_color, "(Ingen)");

        // The list is made by the window and moved into this panel. Qt hides a widget when its
        // parent changes, hence the explicit show().
        m_themes = m_window.cklbThemes();
        m_themes->setParent(panel);
        m_themes->show();
        m_up = new QToolButton(panel);
        m_up->setObjectName(QStringLiteral("tbThemeUp"));
        m_up->setArrowType(Qt::UpArrow);
        m_down = new QToolButton(panel);
        m_down->setObjectName(QStringLiteral("tbThemeDown"));
        m_down->setArrowType(Qt::DownArrow);
        m_picture = new QLabel(panel);
        m_picture->setObjectName(QStringLiteral("imTheme"));
        m_picture->setFixedSize(kPictureWidth, kPictureHeight);
        m_picture->setAlignment(Qt::AlignCenter);
        m_add = new QPushButton(QStringLiteral("Importera bild"), panel);
        m_add->setObjectName(QStringLiteral("btThemeAdd"));
        m_delete = new QPushButton(QStringLiteral("Ta bort bild"), panel);
        m_delete->setObjectName(QStringLiteral("btThemeDelete"));

        label("Orientering", 0, 0);
        grid->addWidget(m_ori, 0, 1, 1, 2);
        label("Bredd", 1, 0);
        grid->addWidget(m_twidth, 1, 1, 1, 2);
        grid->addWidget(m_keyInfo, 2, 0);
        grid->addWidget(m_themeText, 2, 1, 1, 2);
        label("Bildh\xF6jd", 3, 0);
        grid->addWidget(m_imHeight, 3, 1, 1, 2);
        label("F\xE4rg", 4, 0);
        grid->addWidget(m_color, 4, 1, 1, 2);
        label("Aktiva teman", 5, 0);
        grid->addWidget(m_themes, 6, 0, 3, 1);
        grid->addWidget(m_up, 6, 1);
        grid->addWidget(m_down, 7, 1);
        grid->addWidget(m_picture, 6, 2, 2, 1);
        auto* buttons = new QVBoxLayout;
        buttons->setSpacing(1);
        buttons->addWidget(m_add);
        buttons->addWidget(m_delete);
        grid->addLayout(buttons, 8, 1, 1, 2);
        grid->setRowStretch(8, 1);

        // Each write takes the state of all controls through Current(), so toggling a check box
        // also stores a changed orientation or width.
        QObject::connect(m_keyInfo, &QCheckBox::toggled, panel, [this] { WriteThemes(true); });
        QObject::connect(m_themeText, &QCheckBox::toggled, panel, [this] { WriteThemes(true); });
        // activated is sent for a choice by the user and not for setCurrentIndex, so fill can set
        // this box and the colour box without causing a write.
        QObject::connect(m_imHeight, &QComboBox::activated, panel, [this] { ImageHeightChosen(); });
        QObject::connect(m_color, &QComboBox::activated, panel, [this] { ColorChosen(); });
        QObject::connect(m_themes, &QListWidget::currentRowChanged, panel, [this] { EntryChosen(); });
        QObject::connect(m_themes, &QListWidget::itemChanged, panel, [this] { ActiveThemesChanged(); });
        QObject::connect(m_up, &QToolButton::clicked, panel, [this] { Move(-1); });
        QObject::connect(m_down, &QToolButton::clicked, panel, [this] { Move(1); });
        QObject::connect(m_add, &QPushButton::clicked, panel, [this] { ImportPicture(); });
        QObject::connect(m_delete, &QPushButton::clicked, panel, [this] { DeletePicture(); });
        // Puts the arrow and picture buttons in the right state before any row has been chosen.
        EntryChosen();
    }

    // Current() is the reverse of this. A new control needs a line in both, or its value is lost
    // or shows as changed.
    void Show(const ThemesValues& values) {
        m_ori->setCurrentIndex(values.vertical ? 0 : 1);
        core::SelectComboItem(m_twidth, values.twidth, -1);
        // Selecting an item covers just the listed widths; setting the text as well makes a stored
        // "65%" appear as typed.
        m_twidth->setCurrentText(core::CpToQString(values.twidth));
        m_keyInfo->setChecked(values.keyLabels);
        m_themeText->setChecked(values.showThemeText);
        // The border box sits in the window's shared frame controls and not on this panel, so it
        // is reached through the window.
        SetFrameObjectChecked(m_window, 0, values.border);
    }

    ThemesValues Current() const {
        ThemesValues values;
        values.vertical = m_ori->currentIndex() == 0;
        values.twidth = core::QStringToCp(m_twidth->currentText());
        values.keyLabels = m_keyInfo->isChecked();
        values.showThemeText = m_themeText->isChecked();
        values.border = FrameObjectChecked(m_window, 0);
        return values;
    }

    // Returning true when there is nothing to write lets save() count as successful on other
    // pages, for special themes and while loading.
    bool WriteThemes(bool reload) {
        if (m_window.Loading() || m_window.SpecialTheme() || !m_window.FrontPageShown()) return true;
        // m_hint is the base of the comparison, and the closing callback sets the controls back to
        // what m_hint holds, dropping whatever was changed in them.
        return WriteCheckedCall(m_window, "Themes", m_hint, BuildThemesArgs(m_hint, Current()),
                                "Misslyckades att spara temainst\xE4llningar", reload,
                                [this] { Show(ReadThemesArgs(m_hint)); });
    }

    void ImageHeightChosen() {
        if (m_window.Loading() || m_window.SpecialTheme()) return;
        // "Automatisk" is stored as an empty value, the form fill() recognises as automatic.
        const std::string value = m_imHeight->currentIndex() == 0 ? "" : core::QStringToCp(m_imHeight->currentText());
        m_window.StyleWrite(".ThemeImage", "height", value, true, "Misslyckades att spara storlek f\xF6r temabilder");
    }

    // One choice colours two rules. fill() reads it back from ".ThemesActive" alone, so both must
    // be written together to stay equal.
    void ColorChosen() {
        if (m_window.Loading() || m_window.SpecialTheme()) return;
        const std::string color = ColorComboCss(*m_color, printing::kClNone);
        m_window.StyleWrite(".ThemesActive", "background-color", color, true, "Misslyckades att spara temaf\xE4rg");
        m_window.StyleWrite(".wizardback", "background-color", color, true, "Misslyckades att spara spr\xE5kf\xE4rg");
    }

    // An empty text stands for no selection; the picture functions test for that and not for a row
    // number.
    std::string SelectedTheme() const {
        const QListWidgetItem* item = m_themes->currentItem();
        return item ? core::QStringToCp(item->text()) : std::string();
    }

    void EntryChosen() {
        const int row = m_themes->currentRow();
        m_up->setEnabled(row > 0);
        // With three rows, row 0 can only go down and row 2 only up. Row -1, no selection,
        // disables both arrows.
        m_down->setEnabled(row >= 0 && row < m_themes->count() - 1);
        ShowPicture();
    }

    // Also updates the two picture buttons, so it has to run after any change of selection or of
    // picture files.
    void ShowPicture() {
        const std::string theme = SelectedTheme();
        const std::string path = theme.empty() ? std::string() : ThemePicturePath(theme);
        if (path.empty()) {
            m_picture->clear();
            m_pictureHint.clear();
        } else if (path != m_pictureHint) {
            m_pictureHint = path;
            QImage bitmap;
            if (printing::LoadPictureToBitmap(path, bitmap) && !bitmap.isNull()) {
                int width = kPictureWidth;
                int height = kPictureHeight;
                // Width and height go in as the box size and come out fitted to the picture, which
                // is why the scaling below can ignore the aspect ratio.
                printing::FitToAspectRatio(width, height, bitmap.width(), bitmap.height());
                m_picture->setPixmap(
                    QPixmap::fromImage(bitmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
            } else {
                m_picture->clear();
            }
        }
        m_add->setEnabled(!theme.empty());
        // Depends on a picture being displayed and not on a path: a file that cannot be loaded
        // leaves the label empty and the button disabled.
        m_delete->setEnabled(!m_picture->pixmap().isNull());
    }

    // Runs for a ticked or unticked theme and after a move. The list is written before the reload
    // so that the preview shows the new state.
    void ActiveThemesChanged() {
        m_window.WriteActiveThemes();
        m_window.ReloadPreview();
    }

    void Move(int step) {
        const int row = m_themes->currentRow();
        const int target = row + step;
        // Refuses a move without a selection or past either end, so takeItem gets a valid row.
        if (row < 0 || target < 0 || target >= m_themes->count()) return;
        {
            // Taking and inserting the item changes the current row several times. Blocking the
            // signals avoids handling those halfway states, and the two calls after the block do
            // the work once.
            const QSignalBlocker block(m_themes);
            // takeItem hands the item over to the caller, and insertItem gives it back to the
            // list; returning between them would leak it.
            QListWidgetItem* item = m_themes->takeItem(row);
            m_themes->insertItem(target, item);
            m_themes->setCurrentRow(target);
        }
        EntryChosen();
        ActiveThemesChanged();
    }

    void ImportPicture() {
        const std::string theme = SelectedTheme();
        if (theme.empty()) return;
        const QString chosen = ChoosePictureFile(m_picture->window());
        if (chosen.isEmpty()) return;
        const std::string source = core::QStringToCp(chosen);
        const std::string root = ThemesRootPath();
        const std::string ext = core::GetFileExtNoDot(source);
        // The picture is named after the theme and keeps the extension of its source: "bild.png"
        // for the theme "Sport" becomes "Sport.png" in the theme folder.
        const std::string extension = ext.empty() ? std::string() : "." + ext;
        if (!ImportPictureFile(source, root + theme + extension)) {
            core::ShowInfoBox("Kunde inte importera bilden till " + root);
        }
        m_pictureHint.clear();  // the same name may hold a new picture
        ShowPicture();
    }

    void DeletePicture() {
        // The path is the one last looked up by ShowPicture. Afterwards the lookup runs again:
        // with no picture left the label is cleared, and if the file could not be removed the path
        // is the same and the picture stays.
        if (!m_pictureHint.empty() && FileExists(m_pictureHint)) std::remove(core::DiskPath(m_pictureHint).c_str());
        ShowPicture();
    }

    // Held by reference and used by every handler, so the window has to outlive the page.
    TdlgSettings& m_window;
    std::string m_hint;         // the Themes arguments as stored
    std::string m_pictureHint;  // the theme picture shown
    // The controls are children of the panel and freed by Qt, so the page does not delete them.
    QComboBox* m_ori = nullptr;
    QComboBox* m_twidth = nullptr;
    QCheckBox* m_keyInfo = nullptr;
    QCheckBox* m_themeText = nullptr;
    QComboBox* m_imHeight = nullptr;
    printing::ColorCombo* m_color = nullptr;
    QListWidget* m_themes = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QLabel* m_picture = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
};

}  // namespace

// The class is local to this source, which makes this the way for other code to create the page.
std::unique_ptr<ThemeEditorPage> MakeThemesPage(TdlgSettings& window, QWidget* tab) {
    return std::make_unique<ThemesPage>(window, tab);
}

}  // namespace themes
