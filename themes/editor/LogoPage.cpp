// "Logo": the page's logo picture (the Logo call) and its import into the page's folder.
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include "core/FileHelpers.h"
#include "core/Paths.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/MessageBoxes.h"
#include "themes/PageCalls.h"
#include "themes/PreviewDom.h"
#include "themes/RecipientFilter.h"
#include "themes/ThemeFolders.h"
#include "themes/editor/EditorPageSupport.h"
#include "themes/editor/ThemeEditorWindow.h"
#include "themes/editor/ThemePageArgs.h"

namespace themes {

namespace {

// Windows-1252 bytes, so it must pass through CpToQString before it is shown. In such literals a
// letter a to f straight after the escape would be read as part of it.
const char* const kNoLogo = "(Anv\xE4nds ej)";
// Limits what the step buttons produce; a typed margin is not held to it.
constexpr int kMaxPadding = 9999;

// Keeps the call's arguments in m_hint and edits them through the controls. pageChosen() lists the
// pictures of the page's folder, so it has to run before fill() can select the stored file among
// them. Entry 0 of the file list means no logo, and the code tests for a real picture with an
// index above 0.
class LogoPage : public ThemeEditorPage {
public:
    LogoPage(TdlgSettings& window, QWidget* tab) : m_window(window) { Build(NewSettingsPanel(tab, "paLogo")); }

    void pageChosen(const EditorPageContext& context) override {
        if (!context.pathChanged) return;
        const bool wasLoading = m_window.Loading();
        // Clearing and refilling the list changes its current index, and the handler from Build()
        // would then write the page without its logo. The earlier flag is put back instead of
        // false, because the caller may be in the middle of a load of its own.
        m_window.SetLoading(true);
        m_file->clear();
        m_file->addItem(core::CpToQString(kNoLogo));
        if (!context.pageFolder.empty()) {
            core::ListFiles(context.pageFolder, kPictureMasks);
            for (const std::string& name : core::FoundFiles()) m_file->addItem(core::CpToQString(name));
        }
        m_window.SetLoading(wasLoading);
    }

    void fill(const EditorPageContext& context) override {
        m_hint = GetBodyCallArgs("Logo", context.preview, false);
        // Without a call the hint is what the defaults write (the margin is always written), so
        // a page switch adds no call.
        if (!BodyHasCall("Logo", context.preview)) m_hint = BuildLogoArgs("", LogoValues{});
        Show(ReadLogoArgs(m_hint));
        // Runs after Show() and replaces the height and width it took from the arguments with the
        // sizes the preview renders.
        TakeRenderedSize();
    }

    bool save(bool reload) override { return WriteLogo(reload); }

private:
    void Build(QWidget* panel) {
        auto* grid = new QGridLayout(panel);
        grid->setContentsMargins(4, 4, 4, 2);
        grid->setVerticalSpacing(2);
        m_file = new QComboBox(panel);
        m_file->setObjectName(QStringLiteral("cbLogo"));
        m_file->addItem(core::CpToQString(kNoLogo));
        m_size = new QComboBox(panel);
        m_size->setObjectName(QStringLiteral("cbLogoSize"));
        m_size->addItems(
            {QStringLiteral("Automatisk"), core::CpToQString("Fast h\xF6jd"), QStringLiteral("Fast bredd")});
        m_sizeLabel = new QLabel(QStringLiteral("Storlek"), panel);
        // Page 0 is blank, page 1 holds the height and page 2 the width. This order must match the
        // items of m_size and the values of LogoValues::Size, because the same index is used for
        // all three.
        m_boxes = new QStackedWidget(panel);
        m_boxes->addWidget(new QWidget(m_boxes));
        m_height = new QSpinBox(m_boxes);
        m_height->setObjectName(QStringLiteral("edLogoHeight"));
        m_height->setRange(0, 9999);
        m_width = new QSpinBox(m_boxes);
        m_width->setObjectName(QStringLiteral("edLogoWidth"));
        m_width->setRange(0, 9999);
        m_boxes->addWidget(m_height);
        m_boxes->addWidget(m_width);
        m_align = new QComboBox(panel);
        m_align->setObjectName(QStringLiteral("cbLogoAlign"));
        m_align->addItems({core::CpToQString("V\xE4nster"), core::CpToQString("H\xF6ger")});
        m_alignLabel = new QLabel(QStringLiteral("Justera"), panel);
        // The margin is written as typed ("8px" stays), so it is an edit with buttons of its own.
        m_padding = new QLineEdit(QStringLiteral("8"), panel);
        m_padding->setObjectName(QStringLiteral("edLogoPadding"));
        auto* up = new QToolButton(panel);
        up->setObjectName(QStringLiteral("udLogoPaddingUp"));
        up->setArrowType(Qt::UpArrow);
        auto* down = new QToolButton(panel);
        down->setObjectName(QStringLiteral("udLogoPaddingDown"));
        down->setArrowType(Qt::DownArrow);
        auto* paddingRow = new QHBoxLayout;
        paddingRow->setSpacing(1);
        paddingRow->addWidget(m_padding, 1);
        paddingRow->addWidget(up);
        paddingRow->addWidget(down);
        auto* import = new QPushButton(QStringLiteral("Importera"), panel);
        import->setObjectName(QStringLiteral("Button2"));

        grid->addWidget(new QLabel(QStringLiteral("Fil"), panel), 0, 0);
        grid->addWidget(m_file, 0, 1);
        grid->addWidget(m_sizeLabel, 1, 0);
        grid->addWidget(m_size, 1, 1);
        grid->addWidget(m_boxes, 2, 1);
        grid->addWidget(m_alignLabel, 3, 0);
        grid->addWidget(m_align, 3, 1);
        grid->addWidget(new QLabel(QStringLiteral("Marginal"), panel), 4, 0);
        grid->addLayout(paddingRow, 4, 1);
        grid->addWidget(import, 5, 1);
        grid->setRowStretch(6, 1);

        // UpdateEnabled() also runs during a load, so the controls follow a refilled list;
        // WriteLogo() does its own Loading() test.
        QObject::connect(m_file, &QComboBox::currentIndexChanged, panel, [this] {
            UpdateEnabled();
            WriteLogo(true);
        });
        QObject::connect(m_size, &QComboBox::currentIndexChanged, panel, [this] {
            // The visible box follows the choice even during a load. Only a change by the user
            // goes on to measure the preview and write, and the measuring comes first because
            // Current() reads the boxes.
            m_boxes->setCurrentIndex(m_size->currentIndex());
            if (m_window.Loading()) return;
            TakeRenderedSize();
            WriteLogo(true);
        });
        QObject::connect(m_align, &QComboBox::currentIndexChanged, panel, [this] { WriteLogo(true); });
        // Each change of the text writes the call and reloads the preview, including the text set
        // by StepPadding(), which therefore writes nothing itself. The height and width boxes have
        // no such connection; typed sizes are picked up by the next save().
        QObject::connect(m_padding, &QLineEdit::textChanged, panel, [this] { WriteLogo(true); });
        QObject::connect(up, &QToolButton::clicked, panel, [this] { StepPadding(1); });
        QObject::connect(down, &QToolButton::clicked, panel, [this] { StepPadding(-1); });
        QObject::connect(import, &QPushButton::clicked, panel, [this] { Import(); });
        UpdateEnabled();
    }

    // Size and alignment mean nothing without a picture. The margin stays enabled because it is
    // written without a logo too, and the import button because it can supply the first picture.
    void UpdateEnabled() {
        const bool logo = m_file->currentIndex() > 0;
        for (QWidget* control :
             {static_cast<QWidget*>(m_size), static_cast<QWidget*>(m_sizeLabel), static_cast<QWidget*>(m_boxes),
              static_cast<QWidget*>(m_align), static_cast<QWidget*>(m_alignLabel)}) {
            control->setEnabled(logo);
        }
    }

    void Show(const LogoValues& values) {
        // A stored file that is not in the list falls back to entry 0, the same as an empty name.
        if (values.file.empty() || !core::SelectComboItem(m_file, values.file, 0)) m_file->setCurrentIndex(0);
        m_align->setCurrentIndex(values.alignLeft ? 0 : 1);
        m_size->setCurrentIndex(static_cast<int>(values.size));
        m_boxes->setCurrentIndex(static_cast<int>(values.size));
        m_height->setValue(values.height);
        m_width->setValue(values.width);
        m_padding->setText(core::CpToQString(values.padding));
        UpdateEnabled();
    }

    LogoValues Current() const {
        LogoValues values;
        // Entry 0 gives an empty name, so its caption never ends up in the call as a file.
        values.file = m_file->currentIndex() > 0 ? core::QStringToCp(m_file->currentText()) : std::string();
        // An empty selection has index -1, which is no value of the enum; it is read as 0, the
        // automatic size.
        values.size = static_cast<LogoValues::Size>(std::max(0, m_size->currentIndex()));
        values.height = m_height->value();
        values.width = m_width->value();
        values.alignLeft = m_align->currentIndex() == 0;
        values.padding = core::QStringToCp(m_padding->text());
        return values;
    }

    void TakeRenderedSize() {
        m_height->setValue(GetElementHeightWait("imLogo", m_window.Preview()));
        m_width->setValue(GetElementWidthWait("imLogo", m_window.Preview()));
    }

    void StepPadding(int step) {
        const std::string text = core::QStringToCp(m_padding->text());
        // At most five digits are accepted, so std::stoi cannot overflow. Other text counts as 0:
        // a step up from "8" gives 9, but from "8px" it gives 1. The result is clamped, so 99999
        // stepped down becomes 9999, and 0 stepped down stays 0.
        const int value = core::IsDigitsOnly(text) && !text.empty() && text.size() < 6 ? std::stoi(text) : 0;
        m_padding->setText(QString::number(std::clamp(value + step, 0, kMaxPadding)));
    }

    bool WriteLogo(bool reload) {
        // With nothing to write the result is true, so callers do not take a load or a missing
        // page for a failed save.
        if (m_window.Loading() || m_window.SpecialTheme() || m_window.IndexPath().empty()) return true;
        // The callback restores the controls from m_hint.
        const bool written =
            WriteCheckedCall(m_window, "Logo", m_hint, BuildLogoArgs(m_hint, Current()),
                             "Misslyckades att spara logotyp", false, [this] { Show(ReadLogoArgs(m_hint)); });
        // The preview is reloaded whatever the result of the write.
        if (reload) m_window.ReloadPreview();
        return written;
    }

    // A logo's name goes into the page call: it must be one the call can carry.
    static bool RefuseName(const QString& path) {
        // The whole path is tested, not just the name, since Import() converts all of it to
        // Windows-1252 to find the source file.
        if (!IsCp1252Text(path)) {
            core::ShowInfoBox(ItemNameRefusedText(core::QStringToCp(path.section(QLatin1Char('/'), -1))));
            return true;
        }
        const std::string name = core::GetFileNamePart(core::QStringToCp(path), true);
        // Tested with its key in front, in the form "file=name".
        if (const char bad = ForbiddenPageCallChar("file=" + name)) {
            core::ShowInfoBox(ForbiddenCharMessage(bad));
            return true;
        }
        return false;
    }

    void Import() {
        // The picture is copied next to the page's index file, so there must be a page first.
        if (m_window.IndexPath().empty()) return;
        const QString chosen = ChoosePictureFile(m_file->window());
        if (chosen.isEmpty() || RefuseName(chosen)) return;
        const std::string source = core::QStringToCp(chosen);
        const std::string name = core::GetFileNamePart(source, true);
        const std::string folder = core::GetFolderPart(m_window.IndexPath(), true);
        if (!ImportPictureFile(source, folder + name)) {
            core::ShowInfoBox("Kunde inte importera bilden till " + folder);
            return;
        }
        // Import() writes no call of its own: the change of current item fires the handler from
        // Build(), which does. A name not yet listed is appended, so it sits at count() - 1; in a
        // list of three entries the new one gets index 3.
        if (!core::SelectComboItem(m_file, name, -1)) {
            m_file->addItem(core::CpToQString(name));
            m_file->setCurrentIndex(m_file->count() - 1);
        }
    }

    TdlgSettings& m_window;
    std::string m_hint;  // the Logo arguments as stored
    QComboBox* m_file = nullptr;
    QComboBox* m_size = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QStackedWidget* m_boxes = nullptr;
    QSpinBox* m_height = nullptr;
    QSpinBox* m_width = nullptr;
    QComboBox* m_align = nullptr;
    QLabel* m_alignLabel = nullptr;
    QLineEdit* m_padding = nullptr;
};

}  // namespace

std::unique_ptr<ThemeEditorPage> MakeLogoPage(TdlgSettings& window, QWidget* tab) {
    return std::make_unique<LogoPage>(window, tab);
}

}  // namespace themes
