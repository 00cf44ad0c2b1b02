// "Ram": the frames drawn around the form (or the theme list), the language selector and the
// navigation buttons: their colours and opacity in the style sheet, and which of the three has
// one (the border key of their page calls, written by their own pages).
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/MessageBoxes.h"
#include "printing/dialogs/ColorCombo.h"
#include "printing/pictures/PictureColours.h"
#include "themes/CssLines.h"
#include "themes/PreviewDom.h"
#include "themes/editor/EditorPageSupport.h"
#include "themes/editor/ThemeEditorWindow.h"

namespace themes {

namespace {

// The opacity as the style sheet holds it: IE's filter, cut after "opacity=" and before ")".
std::string OpacityOfFilter(std::string filter) {
    const std::string lower = core::AnsiLowerCase(filter);
    const auto at = lower.find("opacity=");
    if (at == std::string::npos) return {};
    filter = filter.substr(at + 8);
    if (const auto close = filter.find(')'); close != std::string::npos) filter.resize(close);
    return filter;
}

class FramePage : public ThemeEditorPage {
public:
    FramePage(TdlgSettings& window, QWidget* tab) : m_window(window) { Build(NewSettingsPanel(tab, "paBorder")); }

    void pageChosen(const EditorPageContext& context) override {
        const QSignalBlocker block(m_objects);
        m_objects->item(0)->setText(context.frontPage ? QStringLiteral("Teman") : core::CpToQString("Formul\xE4r"));
    }

    void fill(const EditorPageContext& context) override {
        ShowColorComboCss(*m_lineColor, GetRuleStyleValue(".BorderLineClass", "backgroundColor", context.preview));
        ShowColorComboCss(*m_fillColor, GetRuleStyleValue(".BorderFillClass", "backgroundColor", context.preview));
        const std::string opacity = OpacityOfFilter(GetRuleStyleValue(".BorderFillClass", "filter", context.preview));
        core::SelectComboItem(m_opacity, opacity, m_opacity->count() - 1);
    }

private:
    void Build(QWidget* panel) {
        auto* grid = new QGridLayout(panel);
        grid->setContentsMargins(4, 4, 4, 2);
        grid->setVerticalSpacing(2);
        m_lineColor = new printing::ColorCombo(panel);
        m_lineColor->setObjectName(QStringLiteral("cbRamLineColor"));
        printing::FillColorCombo(*m_lineColor, "(Ingen)");
        m_fillColor = new printing::ColorCombo(panel);
        m_fillColor->setObjectName(QStringLiteral("cbRamFillColor"));
        printing::FillColorCombo(*m_fillColor, "(Ingen)");
        m_opacity = new QComboBox(panel);
        m_opacity->setObjectName(QStringLiteral("cbRamOpacity"));
        for (int value = 10; value <= 100; value += 10) m_opacity->addItem(QString::number(value));
        m_opacity->setCurrentIndex(m_opacity->count() - 1);
        m_objects = new QListWidget(panel);
        m_objects->setObjectName(QStringLiteral("cklbRamObject"));
        for (const char* entry : {"Formul\xE4r", "Spr\xE5k", "Navigering"}) {
            auto* item = new QListWidgetItem(core::CpToQString(entry), m_objects);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        grid->addWidget(new QLabel(core::CpToQString("Linjef\xE4rg"), panel), 0, 0);
        grid->addWidget(m_lineColor, 0, 1);
        grid->addWidget(new QLabel(core::CpToQString("Fyllf\xE4rg"), panel), 1, 0);
        grid->addWidget(m_fillColor, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Opacitet"), panel), 2, 0);
        grid->addWidget(m_opacity, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("Objekt"), panel), 3, 0, Qt::AlignTop);
        grid->addWidget(m_objects, 3, 1);
        grid->setRowStretch(4, 1);

        QObject::connect(m_lineColor, &QComboBox::activated, panel, [this] {
            WriteFrameColor(*m_lineColor, ".BorderLineClass", "Misslyckades att spara linjef\xE4rg");
        });
        // A fill colour that cannot be written is reported, as a line colour is.
        QObject::connect(m_fillColor, &QComboBox::activated, panel, [this] {
            WriteFrameColor(*m_fillColor, ".BorderFillClass", "Misslyckades att spara fyllf\xE4rg");
        });
        QObject::connect(m_opacity, &QComboBox::currentIndexChanged, panel, [this] { WriteOpacity(); });
        QObject::connect(m_objects, &QListWidget::itemChanged, panel,
                         [this](QListWidgetItem* item) { ObjectChecked(m_objects->row(item)); });
    }

    bool Quiet() const { return m_window.Loading() || m_window.SpecialTheme(); }

    // A frame colour goes to the file only, with the inner padding and position the frames need;
    // then the preview loads again.
    void WriteFrameColor(printing::ColorCombo& combo, std::string_view selector, std::string_view failText) {
        if (Quiet()) return;
        const std::string color = ColorComboCss(combo, printing::kClNone);
        const std::string& css = m_window.StyleCssPath();
        if (!SetCssFileValue(selector, "background-color", color, true, css)) {
            core::ShowInfoBox(failText);
            return;
        }
        SetCssFileValue(".BorderInnerClass", "padding", "4px", true, css);
        SetCssFileValue(".BorderInnerObject", "position", "relative", true, css);
        m_window.ReloadPreview();
    }

    // IE's filter as the themes store it, and beside it the standard opacity the browser shows
    // (written with a decimal point whatever the locale); "100" removes both.
    void WriteOpacity() {
        if (Quiet()) return;
        const std::string text = core::QStringToCp(m_opacity->currentText());
        if (text.empty() || text.size() > 3 || !core::IsDigitsOnly(text)) return;
        const int percent = std::stoi(text);
        std::string filter;
        std::string opacity;
        if (percent < 100) {
            filter = "Alpha(Opacity=" + text + ")";
            opacity = "0." + std::string(percent < 10 ? "0" : "") + std::to_string(percent);
            if (opacity.back() == '0') opacity.pop_back();
        }
        // Both go to the file; the browser sees them when the preview loads again.
        const std::string& css = m_window.StyleCssPath();
        if (!SetCssFileValue(".BorderFillClass", "filter", filter, true, css) ||
            !SetCssFileValue(".BorderFillClass", "opacity", opacity, true, css)) {
            core::ShowInfoBox("Misslyckades att spara opacitet");
            return;
        }
        m_window.ReloadPreview();
    }

    void ObjectChecked(int entry) {
        if (Quiet()) return;
        static constexpr EditorTab kWriters[] = {EditorTab::Form, EditorTab::Languages, EditorTab::Navigation};
        EditorTab tab = kWriters[std::clamp(entry, 0, 2)];
        if (entry == 0 && m_window.FrontPageShown()) tab = EditorTab::FrontPage;
        if (ThemeEditorPage* page = m_window.Page(tab)) page->save(true);
    }

    TdlgSettings& m_window;
    printing::ColorCombo* m_lineColor = nullptr;
    printing::ColorCombo* m_fillColor = nullptr;
    QComboBox* m_opacity = nullptr;
    QListWidget* m_objects = nullptr;
};

}  // namespace

std::unique_ptr<ThemeEditorPage> MakeFramePage(TdlgSettings& window, QWidget* tab) {
    return std::make_unique<FramePage>(window, tab);
}

}  // namespace themes
