#include "services/alerts/CheckListDialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdint>

#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"

namespace services {

namespace {

constexpr int kCheckListWidth = 691;
constexpr int kCheckListHeight = 444;

std::string KeyOf(std::string_view line) { return std::string(line.substr(0, line.find('\t'))); }

std::string ShownText(std::string_view line) { return core::ReplaceAll("\t", " - ", line); }

bool IsIntegerText(std::string_view text) {
    std::int32_t value = 0;
    return core::TryStrToInt32(text, &value);
}

std::vector<std::string> EntryLines(std::string_view entries) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < entries.size()) {
        std::size_t end = entries.find('\n', start);
        if (end == std::string_view::npos) end = entries.size();
        std::string line(entries.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The jump captions: "0" to "9", "A" to "Z", "Å", "Ä", "Ö".
std::vector<std::string> JumpCaptions() {
    std::vector<std::string> captions;
    for (char c = '0'; c <= '9'; ++c) captions.emplace_back(1, c);
    for (char c = 'A'; c <= 'Z'; ++c) captions.emplace_back(1, c);
    for (const char* c : {"\xC5", "\xC4", "\xD6"}) captions.emplace_back(c);
    return captions;
}

}  // namespace

int FindCheckListEntry(const std::vector<std::string>& lines, std::string_view sought) {
    if (sought.empty()) return -1;
    // An entry whose key is the text itself wins over one whose text only begins with it ("12"
    // is host 12, not host 123 listed before it).
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (core::IsSameText(KeyOf(lines[i]), sought)) return static_cast<int>(i);
    const bool number = IsIntegerText(sought);
    const std::string lowered = core::AnsiLowerCase(sought);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (number && core::AnsiLowerCase(ShownText(line)).rfind(lowered, 0) == 0) return static_cast<int>(i);
        const std::size_t tab = line.find('\t');
        if (sought.size() == 1 && tab != std::string::npos && tab + 1 < line.size() &&
            core::AnsiLowerChar(static_cast<unsigned char>(line[tab + 1])) ==
                core::AnsiLowerChar(static_cast<unsigned char>(sought[0])))
            return static_cast<int>(i);
    }
    return -1;
}

void SortCheckListLines(int column, std::vector<std::string>& lines) { core::SortByTabbedColumn(column, lines); }

CheckListDialog::CheckListDialog(std::string_view entries, std::string_view options, QWidget* parent)
    : QDialog(parent), m_lines(EntryLines(entries)) {
    setWindowTitle(core::CpToQString("V\xE4lj kunder"));
    setObjectName(QStringLiteral("dlgGenSelectClients"));
    auto* layout = new QVBoxLayout(this);

    // The bar may be cut on a narrow dialog rather than widen it.
    auto* barWidget = new QWidget(this);
    barWidget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* bar = new QHBoxLayout(barWidget);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    for (const std::string& caption : JumpCaptions()) {
        auto* button = new QToolButton(this);
        button->setText(core::CpToQString(caption));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFixedWidth(17);
        // A digit when some key starts with it; a letter when some description does.
        const bool digit = caption[0] >= '0' && caption[0] <= '9';
        bool used = false;
        for (const std::string& line : m_lines) {
            if (digit) {
                used = line[0] == caption[0];
            } else {
                const std::size_t tab = line.find('\t');
                used = tab != std::string::npos && tab + 1 < line.size() &&
                       core::LowerAsciiChar(static_cast<unsigned char>(line[tab + 1])) ==
                           core::LowerAsciiChar(static_cast<unsigned char>(caption[0]));
            }
            if (used) break;
        }
        button->setEnabled(used);
        connect(button, &QToolButton::toggled, this, [this, button](bool down) { JumpToggled(button, down); });
        m_jumpButtons.push_back(button);
        bar->addWidget(button);
    }
    bar->addStretch();
    layout->addWidget(barWidget);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("CheckListBox1"));
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list, 1);
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { ItemChanged(m_list->row(item)); });

    auto* foot = new QHBoxLayout;
    m_checkAll = new QPushButton(QStringLiteral("Markera alla"), this);
    m_checkNone = new QPushButton(QStringLiteral("Markera ingen"), this);
    m_status = new QLabel(this);
    foot->addWidget(m_checkAll);
    foot->addWidget(m_checkNone);
    foot->addWidget(m_status, 1);
    connect(m_checkAll, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(m_checkNone, &QPushButton::clicked, this, [this] { SetAll(false); });
    const core::DialogButtons buttons = core::AddDialogButtons(*this, foot);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(foot);

    resize(kCheckListWidth, kCheckListHeight);
    m_single = core::GetTabbedParam("single", options) == "1";
    m_checkAll->setEnabled(!m_single);
    m_checkNone->setEnabled(!m_single);
    if (core::HasTabbedParam("caption", options))
        setWindowTitle(core::CpToQString(core::GetTabbedParam("caption", options)));
    std::int32_t number = 0;
    const std::string width = core::GetTabbedParam("Width", options);
    const std::string height = core::GetTabbedParam("Height", options);
    QSize size = this->size();
    if (core::TryStrToInt32(width, &number) && number > 0) size.setWidth(number);
    if (core::TryStrToInt32(height, &number) && number > 0) size.setHeight(number);
    resize(size);
    if (core::TryStrToInt32(core::GetTabbedParam("Columns", options), &number) && number > 0) m_columns = number;
    Fill({});
}

QToolButton* CheckListDialog::JumpButton(std::string_view caption) const {
    for (QToolButton* button : m_jumpButtons)
        if (core::QStringToCp(button->text()) == caption) return button;
    return nullptr;
}

void CheckListDialog::Fill(const std::vector<std::string>& checkedKeys) {
    m_filling = true;
    m_list->clear();
    for (const std::string& line : m_lines) {
        auto* item = new QListWidgetItem(core::CpToQString(ShownText(line)), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        bool checked = false;
        for (const std::string& key : checkedKeys) checked = checked || key == KeyOf(line);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    UpdateGrid();
    UpdateStatus();
}

void CheckListDialog::SetSelected(std::string_view keys) {
    int first = -1;
    for (const std::string& key : core::NonEmptyTabbedItems(keys)) {
        const int row = FindCheckListEntry(m_lines, key);
        if (row < 0) continue;
        m_list->item(row)->setCheckState(Qt::Checked);
        if (first < 0) first = row;
    }
    if (first >= 0) {
        m_list->setCurrentRow(first);
        m_list->scrollToItem(m_list->item(first), QAbstractItemView::PositionAtTop);
    }
    UpdateStatus();
}

std::string CheckListDialog::Selected() const {
    std::string keys;
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->checkState() == Qt::Checked)
            keys += KeyOf(m_lines[static_cast<std::size_t>(row)]) + "\t";
    return keys;
}

void CheckListDialog::JumpToggled(QToolButton* button, bool down) {
    if (down) {
        m_jumpText = core::QStringToCp(button->text());
        QToolButton* previous = m_lastJump;
        m_lastJump = button;
        if (previous && previous != button && previous->isChecked()) previous->setChecked(false);
    } else if (button == m_lastJump) {
        m_jumpText.clear();
    } else {
        return;
    }
    const int column = !m_jumpText.empty() && !IsIntegerText(m_jumpText) ? 1 : 0;
    if (column != m_sortColumn) {
        std::vector<std::string> checked;
        for (const std::string& key : core::NonEmptyTabbedItems(Selected())) checked.push_back(key);
        m_sortColumn = column;
        SortCheckListLines(column, m_lines);
        Fill(checked);
    }
    if (m_jumpText.empty()) return;
    const int row = FindCheckListEntry(m_lines, m_jumpText);
    if (row < 0) return;
    m_list->setCurrentRow(row);
    m_list->scrollToItem(m_list->item(row), QAbstractItemView::PositionAtTop);
}

void CheckListDialog::ItemChanged(int row) {
    if (m_filling || row < 0) return;
    if (m_single && m_list->item(row)->checkState() == Qt::Checked) {
        m_filling = true;
        for (int other = 0; other < m_list->count(); ++other)
            if (other != row) m_list->item(other)->setCheckState(Qt::Unchecked);
        m_filling = false;
        m_list->setCurrentRow(row);
    }
    UpdateStatus();
}

void CheckListDialog::SetAll(bool checked) {
    m_filling = true;
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
    UpdateStatus();
}

void CheckListDialog::UpdateStatus() {
    int checked = 0;
    for (int row = 0; row < m_list->count(); ++row) checked += m_list->item(row)->checkState() == Qt::Checked;
    m_status->setText(QStringLiteral("%1 / %2 markerade").arg(checked).arg(m_list->count()));
}

void CheckListDialog::UpdateGrid() {
    // Columns of equal width across the list, as many rows as fit top to bottom.
    const int width = std::max(40, (m_list->viewport()->width() - 4) / std::max(1, m_columns));
    m_list->setGridSize(QSize(width, m_list->fontMetrics().height() + 6));
}

bool CheckListDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) UpdateGrid();
    return QDialog::eventFilter(watched, event);
}

bool SelectFromCheckList(std::string& selected, std::string_view entries, std::string_view options) {
    CheckListDialog dialog(entries, options);
    dialog.SetSelected(selected);
    if (dialog.exec() != QDialog::Accepted) return false;
    selected = dialog.Selected();
    return true;
}

}  // namespace services
