/*
 * Shows the layout files of a folder as thumbnails and returns the path of the chosen one. Showing
 * the window starts a one-shot timer, and its timeout runs Fill, which renders one file at a time
 * and lets events run in between. The user can therefore select, confirm or cancel before the list
 * is complete, and the closed flag tells Fill to stop. The file name travels in the item's
 * caption, so the code that writes captions and the code that reads them must agree.
 */
#include "printing/dialogs/LayoutPicker.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/FileHelpers.h"
#include "core/Paths.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "printing/engine/PrintEngine.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"

namespace printing {

namespace {
constexpr int kFillDelayMs = 300;

/// "(w x h mm)" from the card-size line as written; "" when line 0 is not one.
std::string CardSizeText(std::string_view firstLine) {
    // Text up to and including the first 0xFE byte is skipped; a line without that byte is used
    // whole.
    const std::size_t marker = firstLine.find('\xFE');
    if (marker != std::string_view::npos) firstLine = firstLine.substr(marker + 1);
    if (GetLayoutValue(layoutkey::kKind, firstLine) != layoutkind::kCardSize) return {};
    // The values are put in as written, with no conversion: width 86 and height 54 give "(86 x 54
    // mm)".
    return "(" + GetLayoutValue(layoutkey::kWidth, firstLine) + " x " + GetLayoutValue(layoutkey::kHeight, firstLine) +
           " mm)";
}
}  // namespace

LayoutPicker::LayoutPicker(std::string_view folder, std::string_view masks, QSize thumb, PrintEngine* engine,
                           QWidget* parent)
    : QDialog(parent), m_folder(core::AddTrailingBackslash(folder)), m_masks(masks), m_thumb(thumb), m_engine(engine) {
    // From here on m_engine is set in either case. A passed engine stays the caller's; one made
    // here lives as long as the picker.
    if (!m_engine) {
        m_ownEngine = std::make_unique<PrintEngine>();
        m_engine = m_ownEngine.get();
    }
    setObjectName(QStringLiteral("dlgPreViewLayouts"));
    // "Öppna layout" as designed; the folder while open.
    setWindowTitle(core::CpToQString(folder));
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lvLayouts"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(thumb);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lStat"));
    layout->addWidget(m_status);
    const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
    m_ok = buttons.ok;
    m_ok->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, &LayoutPicker::Accept);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &LayoutPicker::SelectionChanged);
    // Goes through the OK button, so a double-click does nothing while that button is disabled.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { m_ok->click(); });
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kFillDelayMs);
    connect(m_timer, &QTimer::timeout, this, &LayoutPicker::Fill);
}

// Defined here because the header only declares PrintEngine, and unique_ptr needs the complete
// type to delete it.
LayoutPicker::~LayoutPicker() = default;

void LayoutPicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Cleared at each showing, so a picker shown again after closing fills its list anew.
    m_closed = false;
    m_timer->start();
}

// Accepting and rejecting both end here. The flag stops a Fill in progress at its next check, and
// stopping the timer prevents one that hasn't begun.
void LayoutPicker::done(int result) {
    m_closed = true;
    m_timer->stop();
    QDialog::done(result);
}

void LayoutPicker::Fill() {
    m_list->clear();
    const int count = core::ListFilePaths(m_folder, m_masks);
    // Copied, since the events run inside the loop could start another listing and replace the
    // shared result.
    const std::vector<std::string> files = core::FoundFiles();
    const std::string total = std::to_string(count);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = core::GetFileNamePart(files[i], true);
        m_status->setText(core::CpToQString("\xD6ppnar (" + std::to_string(i + 1) + "/" + total + ") " + name));
        QApplication::processEvents();
        // The events just handled may have closed the window, so this is tested before the costly
        // rendering and again after the item is added.
        if (m_closed) return;
        QImage thumb(m_thumb, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the background must be set before drawing.
        thumb.fill(Qt::white);
        // Photo and signature are emptied for each file and not put back afterwards, which matters
        // to a caller that lends its own engine.
        m_engine->Pictures().photo.Clear();
        m_engine->Pictures().signature.Clear();
        m_engine->Pictures().photoFile.clear();
        m_engine->Pictures().signatureFile.clear();
        m_engine->RenderLayoutToBitmap(files[i], thumb);
        std::string caption = name;
        // Must follow the rendering, which loads the file whose first line is read here.
        const std::string size = CardSizeText(m_engine->GetFirstLoadedLayoutLine());
        // The file name has to stay the first line of the caption, because Accept takes it from
        // there.
        if (!size.empty()) caption += "\n" + size;
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumb)), core::CpToQString(caption));
        m_list->addItem(item);
        QApplication::processEvents();
        if (m_closed) return;
    }
    m_status->setText(core::CpToQString(total));
}

void LayoutPicker::SelectionChanged() {
    const int row = m_list->selectedItems().isEmpty() ? -1 : m_list->row(m_list->selectedItems().front());
    m_ok->setEnabled(row >= 0);
    // Counts from 1: the third of twelve items shows "3/12". During filling the total is the
    // number of items added so far.
    if (row >= 0) m_status->setText(core::CpToQString(std::to_string(row + 1) + "/" + std::to_string(m_list->count())));
}

void LayoutPicker::Accept() {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) return;
    // The caption's size line is cut off; the rest is the file name.
    const QString caption = selected.front()->text();
    // Without a size line indexOf gives -1, and QString::left returns the whole text for a
    // negative length. "kort.qxb" is thus kept whole, and "kort.qxb\n(86 x 54 mm)" is cut to the
    // same name.
    const std::string name = core::QStringToCp(caption.left(caption.indexOf(QLatin1Char('\n'))));
    m_chosen = m_folder + name;
    accept();
}

std::string ShowLayoutPicker(std::string_view folder, std::string_view masks, QSize thumb, PrintEngine* engine) {
    LayoutPicker picker(folder, masks, thumb, engine, QApplication::activeWindow());
    core::TranslateForm(&picker, "");
    if (picker.exec() != QDialog::Accepted) return {};
    // Returned by value, so the path is copied before the picker is destroyed.
    return picker.ChosenPath();
}

}  // namespace printing
