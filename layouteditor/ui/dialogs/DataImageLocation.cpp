/*
 * Edits the location of a data image as three parts: a folder, a file name that may hold field
 * tokens in braces, and an extension. Load splits the given text over the three controls and
 * Location joins them again, so the two must stay each other's counterpart. Tokens are put into
 * the name from the context menu or the button beside it, and each change of the name renews the
 * highlighting. The caller's text is replaced only after OK.
 */
#include "layouteditor/ui/dialogs/DataImageLocation.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/ItemLists.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "layouteditor/ui/dialogs/FieldTokens.h"
#include "layouteditor/ui/dialogs/TokenTextEdit.h"
#include "padplugin/support/FileRoutines.h"

namespace layouteditor {
namespace {

const QString kAutomatic = QStringLiteral("(Automatisk)");

// Load is called once after construction and before exec; it fills only the parts it finds,
// relying on the other controls still being empty or at their first entry.
class DataImageLocationDialog final : public QDialog {
public:
    explicit DataImageLocationDialog(std::string_view fieldList) : m_fields(fieldList) {
        setObjectName(QStringLiteral("DataImageLocationDialog"));
        setWindowTitle(QStringLiteral("Databild - sökväg"));
        auto* layout = new QVBoxLayout(this);
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("Sökväg (lämna blankt för automatisk sökväg)"), this), 0, 0, 1, 2);
        m_dir = new QLineEdit(this);
        m_dir->setObjectName(QStringLiteral("edDir"));
        grid->addWidget(m_dir, 1, 0);
        auto* browse = new QPushButton(QStringLiteral("Bläddra..."), this);
        browse->setObjectName(QStringLiteral("btBrowse"));
        browse->setAutoDefault(false);
        grid->addWidget(browse, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Filnamn"), this), 2, 0, 1, 2);
        m_name = new TokenTextEdit(this);
        m_name->setObjectName(QStringLiteral("rePhotoData"));
        m_name->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_name->setFixedHeight(m_name->fontMetrics().height() + 12);
        m_name->setContextMenuPolicy(Qt::CustomContextMenu);
        grid->addWidget(m_name, 3, 0);
        auto* change = new QPushButton(QStringLiteral("Infoga/ändra"), this);
        change->setObjectName(QStringLiteral("btField"));
        change->setAutoDefault(false);
        grid->addWidget(change, 3, 1);
        grid->addWidget(new QLabel(QStringLiteral("Filändelse"), this), 4, 0, 1, 2);
        m_ext = new QComboBox(this);
        m_ext->setObjectName(QStringLiteral("cbExt"));
        // The automatic entry has to stay first: Load and Location recognise it by index 0, not by
        // its text.
        m_ext->addItems({kAutomatic, QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                         QStringLiteral(".emf"), QStringLiteral(".wmf")});
        grid->addWidget(m_ext, 5, 0);
        layout->addLayout(grid);

        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("pmFields"));
        AddFieldTokenActions(*m_menu, m_fields, *m_name);
        connect(m_name, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { m_menu->popup(m_name->viewport()->mapToGlobal(at)); });
        connect(m_name, &QTextEdit::textChanged, this, [this] { HighlightFieldTokens(*m_name); });
        connect(change, &QPushButton::clicked, this, [this] {
            const auto tokens = MakeTokenEdit(*m_name);
            EditFieldTokenAtCaret(m_fields, *tokens);
        });
        // The folder variable starts empty, so the edit is written only when the call has put a
        // different folder there.
        connect(browse, &QPushButton::clicked, this, [this] {
            const std::string start = core::QStringToCp(m_dir->text());
            std::string folder;
            padplugin::BrowseForFolder(start, folder);
            if (!folder.empty() && folder != start) m_dir->setText(core::CpToQString(folder));
        });
        const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
        connect(buttons.ok, &QPushButton::clicked, this, [this] { done(1); });
        core::TranslateForm(this, "", false);
    }

    // Example: "C:\Foton\{Nr}.jpg" has its brace at 9 and the last backslash before it at 8, so
    // the folder is "C:\Foton\", the name "{Nr}" and the extension ".jpg". Searching only before
    // the first brace keeps a backslash inside or after a token in the name.
    void Load(const QString& location) {
        const qsizetype brace = location.indexOf(u'{');
        const QString beforeFields = brace >= 0 ? location.left(brace) : location;
        // Without a backslash lastIndexOf gives -1, the length becomes 0 and the folder is empty.
        const QString folder = beforeFields.left(beforeFields.lastIndexOf(u'\\') + 1);
        QString name = location;
        // A location that is nothing but a folder is left whole in the name edit.
        if (!folder.isEmpty() && folder != location) {
            m_dir->setText(folder);
            name = location.mid(folder.size());
        }
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot >= 0) {
            // The match ignores case, so ".JPG" selects ".jpg" and is written back in lower case.
            // An ending that is not listed stays part of the name with the automatic entry
            // selected, and so survives unchanged.
            const int item = m_ext->findText(name.mid(dot), Qt::MatchFixedString);
            if (item > 0) {
                m_ext->setCurrentIndex(item);
                name.truncate(dot);
            }
        }
        m_name->setPlainText(name);
        HighlightFieldTokens(*m_name);
    }

    // The parts are joined as they stand, with no separator added, so the folder text has to bring
    // its own final backslash.
    QString Location() const {
        QString location = m_dir->text() + m_name->toPlainText();
        if (m_ext->currentIndex() > 0) location += m_ext->currentText();
        return location;
    }

private:
    // An own copy, because the button's handler reads it long after the constructor's view
    // argument was passed.
    std::string m_fields;
    QLineEdit* m_dir = nullptr;
    QTextEdit* m_name = nullptr;
    QComboBox* m_ext = nullptr;
    QMenu* m_menu = nullptr;
};

}  // namespace

// The bool is needed to tell a cancelled dialog from an accepted empty location; on false the
// caller's text is untouched.
bool ShowDataImageLocation(std::string& location, std::string_view fieldList) {
    DataImageLocationDialog dialog(fieldList);
    dialog.Load(core::CpToQString(location));
    if (dialog.exec() != 1) return false;
    location = core::QStringToCp(dialog.Location());
    return true;
}

}  // namespace layouteditor
