/*
 * Turns folder searches, field-list files and typed numbers into plain values, and builds the
 * sheet-size controls, for the dialogs that call it. Bad input comes back as an empty optional
 * rather than an exception, so a dialog can keep what it had or show NotANumberMessage.
 * SheetSizeGroup works in two steps: Build creates the widgets, then Chosen brings texts and
 * enabled states in line with the checked choice.
 */
#include "layouteditor/ui/dialogs/LayoutLists.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "core/FileHelpers.h"
#include "core/ItemLists.h"
#include "core/ui/ControlHelpers.h"
#include "layouteditor/model/LayoutFirstLine.h"
#include "padplugin/support/FileRoutines.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutNumberError.h"
#include "printing/layoutfile/LayoutPaths.h"

namespace layouteditor {

std::vector<std::string> ListLayoutNames(std::string_view folder, std::string_view mask) {
    padplugin::ListFileDetails(folder, mask);
    std::vector<std::string> names = core::FoundFiles();
    // Sorting comes before the cut, while column 0 is still the full name up to the TAB.
    core::SortByTabbedColumn(0, names);
    // Each line is the name, a TAB and the details: the name ends at its first "." or at the TAB.
    for (std::string& name : names) name.resize(std::min(name.size(), name.find_first_of(".\t")));
    return names;
}

std::optional<std::vector<std::string>> ReadTableFields(std::string_view table) {
    if (table.empty()) return std::nullopt;
    const std::string path = TableFieldListFile(std::string(table));
    std::string bytes;
    // No file gives nullopt, while an empty file gives a list; the list dialog keeps its earlier
    // fields in the first case and replaces them in the second.
    if (path.empty() || !printing::ReadWholeFile(path, &bytes)) return std::nullopt;
    return printing::SplitLayoutText(bytes);
}

void ShowTableItem(QComboBox& tables, std::string_view table) {
    if (!table.empty()) {
        core::SelectComboItem(&tables, table, -1);
        return;
    }
    // With the items "none", A and B this shows A; with "none" and A it stays on "none".
    tables.setCurrentIndex(tables.count() < 3 ? 0 : 1);
}

void SheetSizeGroup::Build(QWidget* parent, bool choiceSetsOrientation) {
    m_setsOrientation = choiceSetsOrientation;
    group = new QGroupBox(QStringLiteral("Arkstorlek"), parent);
    group->setObjectName(QStringLiteral("gbSheet"));
    auto* grid = new QGridLayout(group);
    const auto radio = [this](const QString& text, const char16_t* name) {
        auto* button = new QRadioButton(text, group);
        button->setObjectName(QString::fromUtf16(name));
        // The lambda holds this, so the struct must stay at its address while the group lives.
        // clicked is not sent by setChecked: code that checks a choice must call Chosen itself.
        QObject::connect(button, &QRadioButton::clicked, group, [this] { Chosen(); });
        return button;
    };
    a4Portrait = radio(QStringLiteral("A4 stående (210 x 297)"), u"rbA4Port");
    a4Landscape = radio(QStringLiteral("A4 liggande (297 x 210)"), u"rbA4Land");
    other = radio(QStringLiteral("Annan"), u"rbOther");
    a4Portrait->setChecked(true);
    grid->addWidget(a4Portrait, 0, 0, 1, 2);
    grid->addWidget(a4Landscape, 1, 0, 1, 2);
    grid->addWidget(other, 2, 0, 1, 2);
    labels = {new QLabel(QStringLiteral("Bredd"), group), new QLabel(QStringLiteral("Höjd"), group),
              new QLabel(QStringLiteral("Värden i milimeter"), group),
              new QLabel(QStringLiteral("Orientering"), group)};
    const auto edit = [this](const char16_t* name) {
        auto* line = new QLineEdit(group);
        line->setObjectName(QString::fromUtf16(name));
        line->setMaximumWidth(70);
        return line;
    };
    width = edit(u"eWidth");
    height = edit(u"eHeight");
    grid->addWidget(labels[0], 3, 0);
    grid->addWidget(width, 3, 1);
    grid->addWidget(labels[1], 4, 0);
    grid->addWidget(height, 4, 1);
    grid->addWidget(labels[2], 5, 0, 1, 2);
    orientation = new QComboBox(group);
    orientation->setObjectName(QStringLiteral("cbOrient"));
    orientation->addItems({QStringLiteral("Skrivare"), QStringLiteral("Stående"), QStringLiteral("Liggande")});
    grid->addWidget(labels[3], 6, 0);
    grid->addWidget(orientation, 6, 1);
}

void SheetSizeGroup::Chosen() {
    if (!other->isChecked()) {
        const bool portrait = a4Portrait->isChecked();
        width->setText(portrait ? QStringLiteral("210") : QStringLiteral("297"));
        height->setText(portrait ? QStringLiteral("297") : QStringLiteral("210"));
        // Index 0 is "Skrivare", so portrait is 1 and landscape 2.
        if (m_setsOrientation) orientation->setCurrentIndex(portrait ? 1 : 2);
    }
    const bool own = other->isChecked();
    for (QLabel* label : labels) label->setEnabled(own);
    core::EnableEdit(width, own);
    core::EnableEdit(height, own);
    core::EnableComboBox(orientation, own);
}

std::optional<double> ReadNumber(std::string_view text) {
    // Empty or all-space text is settled before parsing.
    if (text.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
    try {
        const double value = printing::ParseLayoutNumber(text);
        // Infinity and NaN are refused, so callers can round and compare the result.
        if (!std::isfinite(value)) return std::nullopt;
        return value;
    } catch (const printing::LayoutNumberError&) {
        return std::nullopt;
    }
}

// The exception object is built for its text alone and is not thrown.
std::string NotANumberMessage(std::string_view text) { return printing::LayoutNumberError(text).what(); }

}  // namespace layouteditor
