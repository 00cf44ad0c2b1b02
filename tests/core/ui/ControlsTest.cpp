#include <gtest/gtest.h>

#include <QComboBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/TJovLabel.h"
#include "core/ui/TJovPanel.h"
#include "core/ui/TranslateForm.h"

using namespace core;
using namespace core::literals;

namespace {

void Fill(QComboBox& combo) {
    for (std::string_view item : {std::string_view("Alfa"), std::string_view("Beta"), "Åsa"_cp})
        combo.addItem(CpToQString(item));
}

TEST(Controls, SelectComboItem) {
    struct Row {
        const char* name;
        bool editable;
        std::string text;
        int defaultIndex;
        bool result;
        int index;
        const char* editText;
    };
    const Row rows[] = {
        {"found ignoring case", false, "bETA", 5, true, 1, "Beta"},
        {"found with Swedish folding", false, std::string("åSA"_cp), -1, true, 2, "Åsa"},
        {"not found: the default index", false, "Gamma", 0, false, 0, "Alfa"},
        {"not found, no default: cleared", false, "Gamma", -1, false, -1, ""},
        {"not found, default out of range: cleared", false, "Gamma", 3, false, -1, ""},
        {"editable: the text goes into the edit field", true, "Gamma", -1, false, -1, "Gamma"},
        {"editable and found", true, "alfa", -1, true, 0, "Alfa"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QComboBox combo;
        combo.setEditable(row.editable);
        Fill(combo);
        combo.setCurrentIndex(1);
        EXPECT_EQ(SelectComboItem(&combo, row.text, row.defaultIndex), row.result);
        EXPECT_EQ(combo.currentIndex(), row.index);
        EXPECT_EQ(combo.currentText(), QString::fromUtf8(row.editText));
    }
}

TEST(Controls, SelectListItem) {
    QListWidget list;
    list.addItems({QStringLiteral("Ett"), QStringLiteral("Tv\u00E5")});
    EXPECT_TRUE(SelectListItem(&list, "TVÅ"_cp, -1));
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_FALSE(SelectListItem(&list, "Tre", 0));
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_FALSE(SelectListItem(&list, "Tre", -1));
    EXPECT_EQ(list.currentRow(), -1);
    EXPECT_TRUE(list.selectedItems().isEmpty());
}

TEST(Controls, EnableEditAndComboSetTheBaseColour) {
    QLineEdit edit;
    QComboBox combo;
    const QPalette standard = QApplication::palette(&edit);
    EnableEdit(&edit, false);
    EXPECT_FALSE(edit.isEnabled());
    EXPECT_EQ(edit.palette().color(QPalette::Disabled, QPalette::Base), standard.color(QPalette::Button));
    EnableEdit(&edit, true);
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base), standard.color(QPalette::Base));
    EnableComboBox(&combo, false);
    EXPECT_FALSE(combo.isEnabled());
    EXPECT_EQ(combo.palette().color(QPalette::Disabled, QPalette::Base),
              QApplication::palette(&combo).color(QPalette::Button));
}

TEST(Controls, TransparentPanelLetsTheParentShowThrough) {
    QWidget parent;
    parent.resize(60, 40);
    QPalette red = parent.palette();
    red.setColor(QPalette::Window, Qt::red);
    parent.setPalette(red);
    parent.setAutoFillBackground(true);
    TJovPanel panel(&parent);
    panel.setGeometry(10, 10, 40, 20);
    QPalette grey = panel.palette();
    grey.setColor(QPalette::Window, Qt::gray);
    panel.setPalette(grey);
    EXPECT_FALSE(panel.Transparent());
    EXPECT_EQ(parent.grab().toImage().pixelColor(30, 20), QColor(Qt::gray));
    panel.SetTransparent(true);
    EXPECT_TRUE(panel.property("Transparent").toBool());
    EXPECT_EQ(parent.grab().toImage().pixelColor(30, 20), QColor(Qt::red));
}

TEST(Controls, EnterAndLeaveSignals) {
    TJovLabel label;
    TJovPanel panel;
    QSignalSpy labelEnter(&label, &TJovLabel::mouseEnter);
    QSignalSpy labelLeave(&label, &TJovLabel::mouseLeave);
    QSignalSpy panelEnter(&panel, &TJovPanel::mouseEnter);
    QSignalSpy panelLeave(&panel, &TJovPanel::mouseLeave);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &enter);
    QApplication::sendEvent(&label, &leave);
    QApplication::sendEvent(&panel, &enter);
    ASSERT_EQ(labelEnter.count(), 1);
    EXPECT_EQ(labelEnter.at(0).at(0).value<TJovLabel*>(), &label);
    EXPECT_EQ(labelLeave.count(), 1);
    EXPECT_EQ(panelEnter.count(), 1);
    EXPECT_EQ(panelLeave.count(), 0);
}

TEST(Controls, FindByNameAndByClass) {
    QWidget form;
    form.setObjectName(QStringLiteral("dlgForm"));
    auto* layout = new QVBoxLayout(&form);
    auto* name = new QLineEdit(&form);
    name->setObjectName(QStringLiteral("edName"));
    auto* panel = new TJovPanel(&form);
    panel->setObjectName(QStringLiteral("paInner"));
    auto* inner = new QLineEdit(panel);
    inner->setObjectName(QStringLiteral("edInner"));
    auto* button = new QPushButton(panel);
    button->setObjectName(CpToQString("btÖppna"_cp));
    auto* timer = new QTimer(&form);
    timer->setObjectName(QStringLiteral("timStart"));
    layout->addWidget(name);
    layout->addWidget(panel);

    EXPECT_EQ(FindComponentByName("EDNAME", &form), name);
    EXPECT_EQ(FindComponentByName("btöppna"_cp, &form), button);
    EXPECT_EQ(FindComponentByName("edInner", &form, panel), inner);
    EXPECT_EQ(FindComponentByName("edName", &form, panel), nullptr);
    EXPECT_EQ(FindComponentByName("timstart", &form), timer);
    EXPECT_EQ(FindComponentByName("saknas", &form), nullptr);
    EXPECT_EQ(FindComponentByName("edName", nullptr), nullptr);

    EXPECT_EQ(FindControlByClass(QLineEdit::staticMetaObject, &form), name);
    EXPECT_EQ(FindControlByClass(QLineEdit::staticMetaObject, &form, panel), inner);
    EXPECT_EQ(FindControlByClass(QAbstractButton::staticMetaObject, &form), button);  // derived class
    EXPECT_EQ(FindControlByClass(QFrame::staticMetaObject, &form), panel);
    EXPECT_EQ(FindControlByClass(QTimer::staticMetaObject, &form), nullptr);  // not a control
    EXPECT_FALSE(IsShiftDown());
}

TEST(Controls, TranslateFormChangesNothing) {
    QWidget form;
    form.setWindowTitle(QStringLiteral("Inst\u00E4llningar"));
    auto* button = new QPushButton(QStringLiteral("Avbryt"), &form);
    button->setToolTip(QStringLiteral("St\u00E4nger"));
    EXPECT_FALSE(TranslateForm(&form, "btCancel;Label1", false));
    EXPECT_FALSE(TranslateForm(nullptr, "", true));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Inst\u00E4llningar"));
    EXPECT_EQ(button->text(), QStringLiteral("Avbryt"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("St\u00E4nger"));
}

}  // namespace
