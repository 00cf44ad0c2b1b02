// "Tecken": the fonts of the page's text classes (family, weight and style, size, colour), each
// written to its rule and left out where it equals the body's, so that the rule inherits it.
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <algorithm>

#include "core/Colours.h"
#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "printing/dialogs/ColorCombo.h"
#include "themes/CssLines.h"
#include "themes/PageCalls.h"
#include "themes/PreviewDom.h"
#include "themes/editor/BackgroundText.h"
#include "themes/editor/EditorPageSupport.h"
#include "themes/editor/ThemeEditorWindow.h"

namespace themes {

namespace {

constexpr int kTextColorDefault = 0x999999;
const char* const kKeyboardEntry = "Tangentb.";
// The entries of the list after "Normal", "Rubrik1" and "Rubrik2": those of a theme's pages or of
// the front page (Windows-1252).
const char* const kFontThemeEntries[] = {"Aktivt f\xE4lt", "Inaktivt f\xE4lt", "Infof\xE4lt"};
const char* const kFontFrontEntries[] = {"Aktivt tema", "Inaktivt tema"};

class FontsPage : public ThemeEditorPage {
public:
    FontsPage(TdlgSettings& window, QWidget* tab) : m_window(window) { Build(NewSettingsPanel(tab, "paFonts")); }

    void opened() override {
        m_name->clear();
        QStringList families = QFontDatabase::families();
        families.sort();
        for (const QString& family : families) {
            if (IsCp1252Text(family)) m_name->addItem(family);
        }
        if (m_name->count() > 0) m_name->setCurrentIndex(0);
    }

    void pageChosen(const EditorPageContext& context) override {
        const bool keyboard = HasKeyboardEntry();
        while (m_list->count() > 3) delete m_list->takeItem(3);
        if (context.frontPage) {
            for (const char* entry : kFontFrontEntries) m_list->addItem(core::CpToQString(entry));
        } else {
            for (const char* entry : kFontThemeEntries) m_list->addItem(core::CpToQString(entry));
        }
        if (keyboard) m_list->addItem(QString::fromLatin1(kKeyboardEntry));
    }

    void tabShown() override {
        const auto* height = m_window.findChild<QComboBox*>(QStringLiteral("cbKeyboardHeight"));
        const bool keyboard = height && height->isEnabled() && height->currentIndex() > 0;
        if (keyboard && !HasKeyboardEntry()) m_list->addItem(QString::fromLatin1(kKeyboardEntry));
        if (!keyboard && HasKeyboardEntry()) delete m_list->takeItem(m_list->count() - 1);
        m_list->setCurrentRow(0);
        EntryChosen();
    }

    void fill(const EditorPageContext&) override {
        if (m_window.pcSettings()->currentWidget() == m_window.Tab(EditorTab::Fonts)) EntryChosen();
    }

private:
    void Build(QWidget* panel) {
        auto* grid = new QGridLayout(panel);
        grid->setContentsMargins(4, 4, 4, 2);
        grid->setVerticalSpacing(2);
        m_list = new QListWidget(panel);
        m_list->setObjectName(QStringLiteral("lbxFontList"));
        for (const char* entry : {"Normal", "Rubrik1", "Rubrik2"}) m_list->addItem(QString::fromLatin1(entry));
        // Wide enough for the longest entry any page gives it.
        int widest = m_list->fontMetrics().horizontalAdvance(QString::fromLatin1(kKeyboardEntry));
        const auto widen = [&](const char* entry) {
            widest = std::max(widest, m_list->fontMetrics().horizontalAdvance(core::CpToQString(entry)));
        };
        for (const char* entry : kFontThemeEntries) widen(entry);
        for (const char* entry : kFontFrontEntries) widen(entry);
        m_list->setMinimumWidth(widest + 2 * m_list->frameWidth() + m_list->verticalScrollBar()->sizeHint().width() +
                                4 * m_list->spacing() + 12);
        m_name = new QComboBox(panel);
        m_name->setObjectName(QStringLiteral("cbxFontName"));
        m_name->setEditable(true);
        m_name->setInsertPolicy(QComboBox::NoInsert);
        m_size = new QComboBox(panel);
        m_size->setObjectName(QStringLiteral("cbxFontSize"));
        m_size->setEditable(true);
        m_size->setInsertPolicy(QComboBox::NoInsert);
        // A size is kept as typed: no completion from the list ("40" is not "400%").
        m_size->setCompleter(nullptr);
        for (const char* size :
             {"8",  "9",  "10", "11",  "12",  "14",  "16",   "18",   "20",   "22",   "24",   "26",  "28",
              "36", "48", "72", "25%", "50%", "75%", "100%", "125%", "150%", "200%", "300%", "400%"})
            m_size->addItem(QString::fromLatin1(size));
        m_style = new QComboBox(panel);
        m_style->setObjectName(QStringLiteral("cbxFontStyle"));
        m_style->addItems(
            {QStringLiteral("Normal"), QStringLiteral("Fet"), QStringLiteral("Kursiv"), QStringLiteral("Fet kursiv")});
        m_color = new printing::ColorCombo(panel);
        m_color->setObjectName(QStringLiteral("cbxFontColor"));
        printing::FillColorCombo(*m_color, "");

        grid->addWidget(m_list, 0, 0, 5, 1);
        grid->addWidget(new QLabel(QStringLiteral("Typsnitt"), panel), 0, 1);
        grid->addWidget(m_name, 1, 1);
        auto* row = new QGridLayout;
        row->addWidget(new QLabel(QStringLiteral("Stil"), panel), 0, 0);
        row->addWidget(m_style, 1, 0);
        row->addWidget(new QLabel(QStringLiteral("Storlek"), panel), 0, 1);
        row->addWidget(m_size, 1, 1);
        grid->addLayout(row, 2, 1);
        grid->addWidget(new QLabel(core::CpToQString("Textf\xE4rg"), panel), 3, 1);
        grid->addWidget(m_color, 4, 1);
        grid->setRowStretch(5, 1);
        grid->setColumnStretch(1, 1);

        QObject::connect(m_list, &QListWidget::currentRowChanged, panel, [this] { EntryChosen(); });
        QObject::connect(m_name, &QComboBox::activated, panel, [this] { NameChanged(); });
        QObject::connect(m_name->lineEdit(), &QLineEdit::editingFinished, panel, [this] { NameChanged(); });
        QObject::connect(m_style, &QComboBox::activated, panel, [this] { StyleChanged(); });
        QObject::connect(m_size, &QComboBox::activated, panel, [this] { SizeChanged(); });
        QObject::connect(m_size->lineEdit(), &QLineEdit::editingFinished, panel, [this] { SizeChanged(); });
        QObject::connect(m_color, &QComboBox::activated, panel, [this] { ColorChanged(false); });
    }

    bool HasKeyboardEntry() const {
        return m_list->count() > 0 && m_list->item(m_list->count() - 1)->text() == QString::fromLatin1(kKeyboardEntry);
    }

    std::string Selector() const {
        const int row = m_list->currentRow();
        const bool front = m_window.FrontPageShown();
        if (row >= 0 && m_list->item(row)->text() == QString::fromLatin1(kKeyboardEntry)) return ".Keyboard button";
        switch (row) {
            case 0:
                return "body";
            case 1:
                return ".Header1";
            case 2:
                return ".Header2";
            case 3:
                return front ? ".ThemesActive a" : ".current td";
            case 4:
                return front ? ".ThemesNotActive a" : ".notcurrent td";
            case 5:
                return front ? "" : ".FieldInfo";
            default:
                return "";
        }
    }

    std::string Body(std::string_view key) const { return core::GetTabbedParam(key, m_window.BodyFontParams()); }

    void EntryChosen() {
        const std::string selector = Selector();
        if (selector.empty()) return;
        const bool wasLoading = m_window.Loading();
        m_window.SetLoading(true);
        std::string params =
            selector == "body" ? m_window.BodyFontParams() : GetFontParams(selector, m_window.Preview());
        std::string older;
        if (params.empty() && (selector == ".Header1" || selector == ".Header2")) {
            older = selector == ".Header1" ? "Welkara" : "Welcome";
            params = GetFontParams("." + older, m_window.Preview());
            if (params.empty()) older.clear();
        }
        auto value = [&](std::string_view key) {
            const std::string own = core::GetTabbedParam(key, params);
            return own.empty() ? Body(key) : own;
        };
        const std::string name = value("Name");
        if (!core::SelectComboItem(m_name, name, -1)) m_name->setCurrentText(core::CpToQString(name));
        m_style->setCurrentIndex(FontStyleItemOf(value("Weight"), value("Style")));
        const std::string size = value("Size");
        if (!core::SelectComboItem(m_size, size, -1)) m_size->setCurrentText(core::CpToQString(size));
        printing::SetColorComboHex(*m_color, value("Color"));
        m_window.SetLoading(wasLoading);

        if (!older.empty() && !m_window.Loading() && !m_window.SpecialTheme()) {
            const std::string& index = m_window.IndexPath();
            const bool renamed = RenameClassInFile(older, selector.substr(1), index);
            const bool cleaned = RenameClassInFile("Input_data", "", index);
            if (renamed || cleaned) {
                NameChanged();
                StyleChanged();
                SizeChanged();
                ColorChanged(true);
            }
        }
    }

    bool Quiet() const { return m_window.Loading() || m_window.SpecialTheme() || Selector().empty(); }

    void NameChanged() {
        if (Quiet()) return;
        std::string name = core::QStringToCp(m_name->currentText());
        if (name == Body("Name")) name.clear();
        m_window.StyleWrite(Selector(), "font-family", name, false, "Misslyckades att spara teckensnitt");
    }

    void StyleChanged() {
        if (Quiet()) return;
        const FontWeightStyle values = FontWeightStyleOf(
            static_cast<FontStyleItem>(std::max(0, m_style->currentIndex())), Body("Weight"), Body("Style"));
        bool live = m_window.StyleWrite(Selector(), "font-weight", values.weight, false,
                                        "Misslyckades att spara teckenstil w", false);
        live = m_window.StyleWrite(Selector(), "font-style", values.style, false, "Misslyckades att spara teckenstil s",
                                   false) &&
               live;
        if (!live) m_window.ReloadPreview();
    }

    void SizeChanged() {
        if (Quiet()) return;
        QLineEdit* edit = m_size->lineEdit();
        const int cursor = edit->cursorPosition();
        const int selStart = edit->selectionStart();
        const int selLength = edit->selectedText().size();
        std::string size = core::QStringToCp(m_size->currentText());
        if (size == Body("Size")) size.clear();
        if (core::IsInteger(size)) size += "pt";
        m_window.StyleWrite(Selector(), "font-size", size, false, "Misslyckades att spara teckenstorlek");
        if (selStart >= 0) {
            edit->setSelection(selStart, selLength);
        } else {
            edit->setCursorPosition(cursor);
        }
    }

    void ColorChanged(bool fromHint) {
        if (Quiet()) return;
        const std::string color =
            "#" + (fromHint ? m_color->hintHex()
                            : core::ColorToHex(printing::GetColorComboValue(*m_color, kTextColorDefault)));
        const std::string selector = Selector();
        m_window.StyleWrite(selector, "color", color, false, "Misslyckades att spara textf\xE4rg");
        // The fields' inputs and lists take the colour of their cells; errors there are not told.
        for (const char* row : {".current", ".notcurrent"}) {
            if (selector != std::string(row) + " td") continue;
            for (const char* element : {" input", " select"}) {
                const std::string other = std::string(row) + element;
                if (SetCssFileValue(other, "color", color, false, m_window.StyleCssPath()))
                    SetRuleStyleValueWait(other, "color", color, m_window.Preview());
            }
        }
    }

    TdlgSettings& m_window;
    QListWidget* m_list = nullptr;
    QComboBox* m_name = nullptr;
    QComboBox* m_size = nullptr;
    QComboBox* m_style = nullptr;
    printing::ColorCombo* m_color = nullptr;
};

}  // namespace

std::unique_ptr<ThemeEditorPage> MakeFontsPage(TdlgSettings& window, QWidget* tab) {
    return std::make_unique<FontsPage>(window, tab);
}

}  // namespace themes
