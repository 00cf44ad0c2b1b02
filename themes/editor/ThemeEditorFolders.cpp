// The theme editor's folder operations: copy, rename and delete of a theme folder, with the lists
// and the active themes following.
#include <fcntl.h>

#include <QDir>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <cstdio>

#include "core/FileHelpers.h"
#include "core/MessageSink.h"
#include "core/Paths.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/GenEditString.h"
#include "core/ui/MessageBoxes.h"
#include "core/ui/ShellFiles.h"
#include "themes/ThemeFolders.h"
#include "themes/editor/ThemeEditorHost.h"
#include "themes/editor/ThemeEditorListItems.h"
#include "themes/editor/ThemeEditorModel.h"
#include "themes/editor/ThemeEditorWindow.h"

namespace themes {

namespace {

std::string WithoutSlash(const std::string& folder) { return core::RemoveTrailingBackslashes(folder); }

// Renames a folder without replacing anything at the new name (a plain rename replaces an empty
// folder there).
bool RenameNoReplace(const std::string& from, const std::string& to) {
    const std::string diskFrom = core::DiskPath(WithoutSlash(from));
    const std::string diskTo = core::DiskPath(WithoutSlash(to));
    return ::renameat2(AT_FDCWD, diskFrom.c_str(), AT_FDCWD, diskTo.c_str(), RENAME_NOREPLACE) == 0;
}

}  // namespace

void TdlgSettings::CopyTheme() {
    const std::string name = SelectedTheme();
    if (name.empty()) return;
    const std::string sourceFolder = ThemeFolderPath(name);
    auto exists = [](const std::string& candidate) {
        const std::string folder = ThemeFolderPath(candidate);
        return !folder.empty() && core::FolderExists(folder);
    };
    std::string typed = ProposeCopyName(name, exists);
    if (!core::GenEditString("Kopiera tema", "Namn", typed)) return;
    const std::string newName = CleanItemName(typed);
    if (newName.empty()) return;
    if (!CheckItemName(newName)) {
        core::ShowInfoBox(ItemNameRefusedText(newName));
        return;
    }
    if (exists(newName)) {
        core::ShowInfoBox("Det finns redan ett tema med detta namn");
        return;
    }
    const std::string root = ThemesRootPath();
    const std::string newFolder = root + newName + "/";

    // The copy is made in a hidden folder and given its name only when whole: a failed or
    // cancelled copy leaves no half theme behind.
    const std::string tempFolder =
        root + ".kopia-" + std::to_string(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFull) + "/";
    if (!QDir().mkdir(core::CpToQString(core::DiskPath(WithoutSlash(tempFolder))))) {
        core::ShowInfoBoxFmt("Kunde inte skapa mappen %s.", {newFolder});
        return;
    }
    std::string files;
    core::ListFilePaths(sourceFolder, "*.*");
    for (const std::string& file : core::FoundFiles()) files += file + "\t";
    core::ListSubfolders(sourceFolder);
    for (const std::string& folder : core::FoundFolders()) files += sourceFolder + WithoutSlash(folder) + "\t";
    const bool copied = files.empty() || m_copyFiles(files, tempFolder, true);
    if (!copied || !RenameNoReplace(tempFolder, newFolder)) {
        QDir(core::CpToQString(core::DiskPath(tempFolder))).removeRecursively();
        core::ShowInfoBoxFmt("Kunde inte kopiera filer till mappen %s.", {newFolder});
        return;
    }
    {
        const QSignalBlocker block(m_themeList);
        m_themeList->addItem(NewCheckItem(newName, false));
        m_themeList->setCurrentRow(m_themeList->count() - 1);
    }
    ChoosePage(false);
}

void TdlgSettings::RenameTheme() {
    const int row = m_themeList->currentRow();
    const std::string name = SelectedTheme();
    if (name.empty()) return;
    std::string typed = name;
    if (!core::GenEditString("\xC4ndra namn p\xE5 tema", "Namn", typed)) return;
    const std::string newName = CleanItemName(typed);
    if (newName.empty() || newName == name) return;
    if (!CheckItemName(newName)) {
        core::ShowInfoBox(ItemNameRefusedText(newName));
        return;
    }
    const std::string oldFolder = ThemeFolderPath(name);
    // A folder of the new name counts ignoring case; only the theme's own (a change of letter
    // case) does not stand in the way.
    const std::string existing = ThemeFolderPath(newName);
    if (!existing.empty() && core::FolderExists(existing) && existing != oldFolder) {
        core::ShowInfoBox("Det finns redan ett projekt med detta namn");
        return;
    }
    const std::string newFolder = ThemesRootPath() + newName + "/";
    if (!RenameNoReplace(oldFolder, newFolder)) {
        core::ShowInfoBoxFmt("Det gick inte att byta namn p\xE5 projektet fr\xE5n %s till %s.",
                             {WithoutSlash(oldFolder), WithoutSlash(newFolder)});
        return;
    }
    {
        const QSignalBlocker block(m_themeList);
        m_themeList->item(row)->setText(core::CpToQString(newName));
    }
    {
        const QSignalBlocker block(m_activeThemes);
        for (int i = 0; i < m_activeThemes->count(); ++i) {
            QListWidgetItem* item = m_activeThemes->item(i);
            if (core::IsSameText(core::QStringToCp(item->text()), name)) {
                item->setText(core::CpToQString(newName));
                break;
            }
        }
    }
    if (ListHoldsName(m_host.ActiveThemes(), name)) WriteActiveThemes();
    FollowRename(oldFolder, newFolder);
}

void TdlgSettings::FollowRename(const std::string& oldFolder, const std::string& newFolder) {
    auto follow = [&](std::string& path) {
        if (!path.empty() && path.compare(0, oldFolder.size(), oldFolder) == 0)
            path = newFolder + path.substr(oldFolder.size());
    };
    follow(m_indexPath);
    follow(m_styleCssPath);
}

void TdlgSettings::DeleteTheme() {
    const int row = m_themeList->currentRow();
    const std::string name = SelectedTheme();
    if (name.empty()) return;
    const std::string folder = ThemeFolderPath(name);
    if (folder.empty()) return;
    if (!m_deleteFiles(WithoutSlash(folder), true, false, true, this)) {
        if (!core::ShellDeleteAborted) core::ShowInfoBox("Misslyckades att ta bort tema.");
        return;
    }
    {
        const QSignalBlocker block(m_themeList);
        delete m_themeList->takeItem(row);
        m_themeList->setCurrentRow(row < m_themeList->count() ? row : row - 1);
    }
    // The theme leaves the active themes too, and the main window's list at once: the front page
    // must not offer a theme whose pages are gone.
    {
        const QSignalBlocker block(m_activeThemes);
        for (int i = 0; i < m_activeThemes->count(); ++i) {
            if (core::IsSameText(core::QStringToCp(m_activeThemes->item(i)->text()), name)) {
                delete m_activeThemes->takeItem(i);
                break;
            }
        }
    }
    if (ListHoldsName(m_host.ActiveThemes(), name)) WriteActiveThemes();
    // The preview keeps the old page, but nothing writes into the deleted folder.
    if (!m_indexPath.empty() && m_indexPath.compare(0, folder.size(), folder) == 0) {
        m_indexPath.clear();
        m_styleCssPath.clear();
    }
    UpdateToolButtons();
}
}  // namespace themes
