// Helpers of the printing dialogs' tests: a fixed printer list, a layout folder, and answering a
// dialog that a call opens modally.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "printing/dialogs/PrintTargets.h"
#include "printing/dialogs/ShortPathEdit.h"
#include "tests/core/ui/UiTestSupport.h"
#include "tests/support/TestSupport.h"

namespace dialogtest {

/// Two local names and one shared from a Windows server (a network name by its form).
inline std::vector<std::string> FixedPrinterNames() { return {"Kort", "\\\\srv\\Kort2", "TestCard"}; }

/// The dialogs list Names as the installed printers while it lives.
class FixedPrinters {
public:
    explicit FixedPrinters(std::vector<std::string> names = FixedPrinterNames()) {
        m_previous = printing::SetPrinterNameSource([names] { return names; });
    }
    ~FixedPrinters() { printing::SetPrinterNameSource(std::move(m_previous)); }
    FixedPrinters(const FixedPrinters&) = delete;
    FixedPrinters& operator=(const FixedPrinters&) = delete;

private:
    printing::PrinterNameSource m_previous;
};

/// Arms Act for the next modal dialog, then runs Call (which opens it) and returns its result.
/// Act must close the dialog, e.g. with Ok or Cancel.
template <typename CallFn>
auto Answer(std::function<void(QWidget*)> act, CallFn call) {
    uitest::WhenModal(std::move(act));
    return call();
}

inline void Ok(QWidget* dialog) { uitest::Child<QPushButton>(dialog, "btOK")->click(); }
inline void Cancel(QWidget* dialog) { uitest::Child<QPushButton>(dialog, "btCancel")->click(); }

// The controls the dialogs share, by their object names.
inline QComboBox* PrinterList(QWidget* d) { return uitest::Child<QComboBox>(d, "cbPrinter"); }
inline QLineEdit* Left(QWidget* d) { return uitest::Child<QLineEdit>(d, "edLeft"); }
inline QLineEdit* Top(QWidget* d) { return uitest::Child<QLineEdit>(d, "edTop"); }
inline QListWidget* Orientation(QWidget* d) { return uitest::Child<QListWidget>(d, "lbOrientation"); }
inline printing::ShortPathEdit* PathEdit(QWidget* d) { return uitest::Child<printing::ShortPathEdit>(d, "edPath"); }
inline QToolButton* Choose(QWidget* d) { return uitest::Child<QToolButton>(d, "btChoose"); }

inline QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

}  // namespace dialogtest
