// "Bakgrund": the page's background colour, IE's gradient (hidden: the browser drops it), the
// background picture of the System folder's "Background" and its placement, and the import of
// pictures into that folder.
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "core/Colours.h"
#include "core/Cp1252.h"
#include "core/FileHelpers.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/MessageBoxes.h"
#include "printing/dialogs/ColorCombo.h"
#include "printing/pictures/PictureColours.h"
#include "printing/pictures/PictureFiles.h"
#include "themes/CssLines.h"
#include "themes/PreviewDom.h"
#include "themes/StringListFile.h"
#include "themes/ThemeFolders.h"
#include "themes/editor/BackgroundText.h"
#include "themes/editor/EditorPageSupport.h"
#include "themes/editor/ThemeEditorWindow.h"

namespace themes {

namespace {

const char* const kNotUsed = "(Anv\xE4nds ej)";
constexpr int kWhite = 0xFFFFFF;
constexpr int kIconWidth = 16;
constexpr int kIconHeight = 15;

// The System folder's "Background", found ignoring case, with a final "/".
std::string BackgroundFolder() {
    return core::AddTrailingBackslash(core::ResolveNoCase(SystemFolderPath(), "Background"));
}

// A picture's icon: its top-left 16 x 15 pixels, drawn at its own size.
QIcon PictureIcon(const std::string& path) {
    QImage picture;
    if (path.empty() || !printing::LoadPictureToBitmap(path, picture) || picture.isNull()) return {};
    QPixmap icon(kIconWidth, kIconHeight);
    icon.fill(Qt::white);
    QPainter painter(&icon);
    painter.drawImage(0, 0, picture);
    return QIcon(icon);
}

class ImageCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override {
        if (beforePopup) beforePopup();
        QComboBox::showPopup();
    }
};

class BackgroundPage : public ThemeEditorPage {
public:
    BackgroundPage(TdlgSettings& window, QWidget* tab) : m_window(window) { Build(NewSettingsPanel(tab, "paWizBack")); }

    void opened() override {
        // The browser drops IE's gradient filter: its controls are hidden, as for newer IEs.
        const bool hide = m_window.BrowserVersionFlag();
        for (QWidget* control : {static_cast<QWidget*>(m_gradient), static_cast<QWidget*>(m_gradientLabel),
                                 static_cast<QWidget*>(m_gradientColor)}) {
            control->setVisible(!hide);
        }
    }

    void pageChosen(const EditorPageContext&) override {
        if (m_image->count() > 0) return;
        const bool wasLoading = m_window.Loading();
        m_window.SetLoading(true);
        m_image->addItem(core::CpToQString(kNotUsed));
        core::ListFiles(BackgroundFolder(), kPictureMasks);
        std::vector<std::string> names = core::FoundFiles();
        std::sort(names.begin(), names.end());
        std::string previous;
        for (const std::string& name : names) {
            if (!previous.empty() && core::IsSameText(name, previous)) continue;
            m_image->addItem(core::CpToQString(name));
            previous = name;
        }
        m_iconsMade = false;
        m_window.SetLoading(wasLoading);
    }

    void fill(const EditorPageContext& context) override {
        QWebEnginePage* page = context.preview;
        ShowColorComboCss(*m_color, GetRuleStyleValue("body", "backgroundColor", page));
        const GradientValue gradient = ReadGradientFilter(GetRuleStyleValue("body", "filter", page));
        m_gradient->setCurrentIndex(gradient.direction);
        printing::SetColorComboHex(*m_gradientColor, gradient.direction == kNoGradient ? "FFFFFF" : gradient.color);
        m_gradientColor->setEnabled(gradient.direction != kNoGradient);
        const std::string name = BackgroundNameOfValue(GetRuleStyleValue("body", "backgroundImage", page));
        if (name.empty() || !core::SelectComboItem(m_image, name, 0)) {
            if (name.empty()) m_image->setCurrentIndex(0);
        }
        MakeIcon(m_image->currentIndex());
        const bool centred = core::IsSameText(GetRuleStyleValue("body", "backgroundRepeat", page), "no-repeat");
        (centred ? m_center : m_tile)->setChecked(true);
    }

private:
    void Build(QWidget* panel) {
        auto* grid = new QGridLayout(panel);
        grid->setContentsMargins(4, 4, 4, 2);
        grid->setVerticalSpacing(2);
        m_color = new printing::ColorCombo(panel);
        m_color->setObjectName(QStringLiteral("cbBodyColor"));
        printing::FillColorCombo(*m_color, "");
        m_gradient = new QComboBox(panel);
        m_gradient->setObjectName(QStringLiteral("cbBodyGradientOri"));
        for (const char* item : {kNotUsed, "Ned\xE5t", "\xC5t v\xE4nster", "Upp\xE5t", "\xC5t h\xF6ger"})
            m_gradient->addItem(core::CpToQString(item));
        m_gradientLabel = new QLabel(QStringLiteral("Tona"), panel);
        m_gradientColor = new printing::ColorCombo(panel);
        m_gradientColor->setObjectName(QStringLiteral("cbBodyGradientColor"));
        printing::FillColorCombo(*m_gradientColor, "");
        m_image = new ImageCombo(panel);
        m_image->setObjectName(QStringLiteral("cbBodyImage"));
        m_image->setIconSize(QSize(kIconWidth, kIconHeight));
        m_image->beforePopup = [this] { MakeAllIcons(); };
        m_center = new QToolButton(panel);
        m_center->setObjectName(QStringLiteral("btCenter"));
        m_center->setText(QStringLiteral("Centrera"));
        m_center->setCheckable(true);
        m_tile = new QToolButton(panel);
        m_tile->setObjectName(QStringLiteral("btTile"));
        m_tile->setText(QStringLiteral("Sida vid sida"));
        m_tile->setCheckable(true);
        m_tile->setChecked(true);
        auto* group = new QButtonGroup(panel);
        group->addButton(m_center);
        group->addButton(m_tile);
        group->setExclusive(true);
        auto* placement = new QHBoxLayout;
        placement->setSpacing(2);
        placement->addWidget(m_center);
        placement->addWidget(m_tile);
        placement->addStretch(1);
        auto* import = new QPushButton(QStringLiteral("Importera"), panel);
        import->setObjectName(QStringLiteral("Button3"));

        grid->addWidget(new QLabel(core::CpToQString("Bakgrundsf\xE4rg"), panel), 0, 0);
        grid->addWidget(m_color, 0, 1);
        grid->addWidget(m_gradientLabel, 1, 0);
        grid->addWidget(m_gradient, 1, 1);
        grid->addWidget(m_gradientColor, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("Bakgrundsbild"), panel), 3, 0);
        grid->addWidget(m_image, 3, 1);
        grid->addLayout(placement, 4, 1);
        grid->addWidget(import, 5, 1);
        grid->setRowStretch(6, 1);

        QObject::connect(m_color, &QComboBox::activated, panel, [this] { ColorChosen(); });
        QObject::connect(m_gradient, &QComboBox::activated, panel, [this] { GradientChosen(); });
        QObject::connect(m_gradientColor, &QComboBox::activated, panel, [this] { GradientChosen(); });
        QObject::connect(m_image, &QComboBox::activated, panel, [this] { ImageChosen(); });
        QObject::connect(m_center, &QToolButton::clicked, panel, [this] { PlacementChosen(true); });
        QObject::connect(m_tile, &QToolButton::clicked, panel, [this] { PlacementChosen(false); });
        QObject::connect(import, &QPushButton::clicked, panel, [this] { Import(); });
    }

    bool Quiet() const { return m_window.Loading() || m_window.SpecialTheme(); }

    void ColorChosen() {
        if (Quiet()) return;
        const std::string color = ColorComboCss(*m_color, kWhite);
        const char* failText = "Misslyckades att spara bakgrundsf\xE4rg";
        if (!m_window.StyleWrite("body", "background-color", color, true, failText) &&
            !FileExists(m_window.StyleCssPath())) {
            return;
        }
        m_window.StyleWrite("body", "border-style", "none", true, failText);
    }

    void GradientChosen() {
        m_gradientColor->setEnabled(m_gradient->currentIndex() > 0);
        if (Quiet()) return;
        const int color = printing::GetColorComboValue(*m_gradientColor, printing::kClNone);
        const std::string hex = color == printing::kClNone ? std::string() : core::ColorToHex(color);
        m_window.StyleWrite("body", "filter",
                            GradientFilterText(static_cast<GradientDirection>(m_gradient->currentIndex()), hex), true,
                            "Misslyckades att spara toning");
    }

    std::string PicturePath(const std::string& name) const {
        if (name.empty()) return {};
        const std::string folder =
            m_window.IndexPath().empty() ? std::string() : core::GetFolderPart(m_window.IndexPath(), true);
        if (!folder.empty() && FileExists(folder + name)) return folder + name;
        const std::string background = BackgroundFolder() + name;
        return FileExists(background) ? background : std::string();
    }

    void MakeIcon(int index) {
        if (index <= 0 || index >= m_image->count()) return;
        if (!m_image->itemIcon(index).isNull()) return;
        m_image->setItemIcon(index, PictureIcon(PicturePath(core::QStringToCp(m_image->itemText(index)))));
    }

    void MakeAllIcons() {
        if (m_iconsMade) return;
        m_iconsMade = true;
        for (int i = 1; i < m_image->count(); ++i) MakeIcon(i);
    }

    void ImageChosen() {
        if (Quiet()) return;
        const std::string name = m_image->currentIndex() > 0 ? core::QStringToCp(m_image->currentText()) : "";
        const std::string folder = core::GetFolderPart(m_window.IndexPath(), true);
        const std::string ref =
            BackgroundImageRef(name, !name.empty() && FileExists(folder + name),
                               !name.empty() && FileExists(BackgroundFolder() + name), m_window.FrontPageShown());
        m_window.StyleWrite("body", "background-image", ref.empty() ? "" : "url(" + ref + ")", true,
                            "Misslyckades att spara bakgrundsbild");
    }

    // The preview first, then the file, as each of the two properties goes.
    void PlacementChosen(bool centre) {
        if (Quiet()) return;
        const std::pair<const char*, const char*> values[] = {{"backgroundRepeat", centre ? "no-repeat" : ""},
                                                              {"backgroundPosition", centre ? "50% 50%" : ""}};
        for (const auto& [domName, value] : values) {
            if (!SetRuleStyleValueWait("body", domName, value, m_window.Preview())) {
                core::ShowInfoBox("Misslyckades att \xE4ndra bakgrundsbild");
                return;
            }
            if (!SetCssFileValue("body", CssNameOf(domName), value, true, m_window.StyleCssPath())) {
                core::ShowInfoBox("Misslyckades att spara bakgrundsbild");
                return;
            }
        }
    }

    static std::string CssNameOf(std::string_view domName) {
        return domName == "backgroundRepeat" ? "background-repeat" : "background-position";
    }

    void Import() {
        const QString source = ChoosePictureFile(m_image->window());
        if (source.isEmpty()) return;
        const std::string folder = BackgroundFolder();
        if (!IsCp1252Text(source)) {
            core::ShowInfoBox("Kunde inte importera bilden till " + folder);
            return;
        }
        const std::string path = core::QStringToCp(source);
        const std::string name = core::GetFileNamePart(path, true);
        if (!core::FolderExists(folder)) core::ForceFolder(folder);
        if (!ImportPictureFile(path, folder + name)) {
            core::ShowInfoBox("Kunde inte importera bilden till " + folder);
            return;
        }
        int index = m_image->findText(core::CpToQString(name));
        if (index < 0) {
            m_image->addItem(core::CpToQString(name));
            index = m_image->count() - 1;
        }
        m_image->setItemIcon(index, QIcon());
        m_image->setCurrentIndex(index);
        MakeIcon(index);
        ImageChosen();
    }

    TdlgSettings& m_window;
    bool m_iconsMade = false;
    printing::ColorCombo* m_color = nullptr;
    QComboBox* m_gradient = nullptr;
    QLabel* m_gradientLabel = nullptr;
    printing::ColorCombo* m_gradientColor = nullptr;
    ImageCombo* m_image = nullptr;
    QToolButton* m_center = nullptr;
    QToolButton* m_tile = nullptr;
};

}  // namespace

std::unique_ptr<ThemeEditorPage> MakeBackgroundPage(TdlgSettings& window, QWidget* tab) {
    return std::make_unique<BackgroundPage>(window, tab);
}

}  // namespace themes
