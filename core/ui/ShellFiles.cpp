#include "core/ui/ShellFiles.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMimeDatabase>
#include <QProgressDialog>
#include <QStandardPaths>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "core/ItemLists.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "core/qt/QtText.h"
#include "core/ui/UiThread.h"

using namespace core::literals;

namespace core {

bool ShellDeleteAborted = false;

namespace {

QString QtPath(std::string_view path) { return QString::fromUtf8(DiskPath(path)); }
std::string CpPath(const QString& path) { return QStringToCp(path); }

// The non-empty items of a TAB item list.
std::vector<std::string> TabItems(std::string_view list) {
    std::vector<std::string> items;
    const int count = CountTabbedItems(list);
    for (int i = 0; i < count; ++i)
        if (std::string item = GetTabbedItem(i, list); !item.empty()) items.push_back(std::move(item));
    return items;
}

QString Cleaned(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

bool IsInside(const QString& inner, const QString& outer) {
    const QString a = Cleaned(inner);
    const QString b = Cleaned(outer);
    return a == b || a.startsWith(b.endsWith(u'/') ? b : b + u'/');
}

qint64 CountFiles(const QStringList& sources) {
    qint64 count = 0;
    for (const QString& source : sources) {
        if (QFileInfo(source).isDir()) {
            QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                ++count;
            }
        } else {
            ++count;
        }
    }
    return count;
}

std::unique_ptr<QProgressDialog> MakeProgress(const QString& label, qint64 total, QWidget* owner) {
    auto progress = std::make_unique<QProgressDialog>(label, QStringLiteral("Avbryt"), 0,
                                                      static_cast<int>(std::max<qint64>(total, 1)), owner);
    progress->setObjectName(QStringLiteral("dlgShellProgress"));
    progress->setWindowTitle(CpToQString(kApplicationTitle));
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setMinimumDuration(0);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setValue(0);
    return progress;
}

enum class Step { Done, Skipped, Aborted, Failed };

class Copier {
public:
    Copier(bool confirm, QProgressDialog* progress) : m_confirm(confirm), m_progress(progress) {}

    /// Copies one item of the list (a file, or a folder with its contents) into TargetFolder.
    Step CopyList(const QString& source, const QString& targetFolder) {
        m_topLevel = true;
        return CopyItem(source, targetFolder);
    }

    Step CopyItem(const QString& source, const QString& targetFolder) {
        const QFileInfo info(source);
        const QString target = targetFolder + u'/' + info.fileName();
        if (!info.isDir()) return CopyFile(source, target);
        // A link to a folder inside a tree is copied as a link, so that a loop cannot recurse.
        if (info.isSymLink() && !m_topLevel)
            return QFile::link(info.symLinkTarget(), target) || QFileInfo(target).isSymLink() ? Step::Done
                                                                                              : Fail(target);
        m_topLevel = false;
        if (!QDir().mkpath(target)) return Fail(target);
        const QDir dir(source);
        for (const QFileInfo& entry :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
            const Step step = CopyItem(entry.filePath(), target);
            if (step == Step::Aborted || step == Step::Failed) return step;
        }
        return Step::Done;
    }

    const std::string& FailedName() const { return m_failed; }

private:
    Step CopyFile(const QString& source, const QString& target) {
        if (m_progress->wasCanceled()) return Step::Aborted;
        m_progress->setLabelText(CpToQString("Kopierar …"_cp) + u'\n' + QFileInfo(source).fileName());
        m_progress->setValue(++m_done);
        if (m_progress->wasCanceled()) return Step::Aborted;
        if (QFileInfo::exists(target) && m_confirm) {
            const std::string question = Format("Vill du ersätta filen \"%s\"?"_cp, {CpPath(target)});
            const int answer = ShowAppMessageBox(question, {}, MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDCANCEL) return Step::Aborted;
            if (answer == IDNO) return Step::Skipped;
        }
        if (m_progress->wasCanceled()) return Step::Aborted;
        return WriteBeside(source, target) ? Step::Done : Fail(target);
    }

    // Copies through the safe writer, with the source's mode. A name without a Windows-1252 form
    // is not the program's to write.
    static bool WriteBeside(const QString& source, const QString& target) {
        const std::optional<std::string> from = NameFromDisk(QFile::encodeName(source).toStdString());
        const std::optional<std::string> to = NameFromDisk(QFile::encodeName(target).toStdString());
        return from && to && CopyFileReplacing(*from, *to);
    }

    Step Fail(const QString& target) {
        m_failed = CpPath(target);
        return Step::Failed;
    }

    bool m_confirm;
    QProgressDialog* m_progress;
    int m_done = 0;
    bool m_topLevel = true;
    std::string m_failed;
};

void ShowFailure(std::string_view text) { ShowAppMessageBox(text, {}, MB_OK | MB_ICONERROR); }

bool RemoveForGood(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// Moves a file or folder into the freedesktop trash. Qt makes the trash folder only inside an
// existing data folder, so that folder is made first. When Qt finds no trash folder at all it
// moves the file into "files" below the working folder instead (Qt 6.4); such a move is undone
// and counts as a failure, so that the file stays where it was.
bool MoveToTrash(const QString& path) {
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash)) return false;
    QDir trash = QFileInfo(inTrash).dir();
    const bool inFiles = trash.dirName() == QStringLiteral("files") && trash.cdUp();
    const QString trashName = trash.dirName();
    const bool realTrash =
        inFiles && (trashName == QStringLiteral("Trash") || trashName.startsWith(QStringLiteral(".Trash-")) ||
                    QFileInfo(trash.absolutePath()).dir().dirName() == QStringLiteral(".Trash"));
    if (realTrash) return true;
    std::rename(QFile::encodeName(inTrash).constData(), QFile::encodeName(path).constData());
    const QString name = QFileInfo(inTrash).fileName();
    QFile::remove(trash.filePath(QStringLiteral("info/") + name + QStringLiteral(".trashinfo")));
    for (const char* folder : {"files", "info"}) trash.rmdir(QString::fromUtf8(folder));  // only when empty
    return false;
}

QString BrowseStart(std::string_view folder) {
    QString start = QtPath(folder);
    while (start.size() > 1 && (start.endsWith(u'/') || start.endsWith(u'\\'))) start.chop(1);
    return start;
}

// Runs the folder dialog; the chosen folder with a final "/" or no value.
std::optional<std::string> RunBrowseDialog(const QString& start, const QString& title, bool newStyle) {
    if (!IsUiThread()) return std::nullopt;
    QFileDialog dialog(nullptr, title, start);
    dialog.setObjectName(QStringLiteral("dlgBrowseFolder"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::ReadOnly, !newStyle);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (QFileInfo(start).isDir()) dialog.setDirectory(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().first();
    if (!QFileInfo(chosen).isDir()) return std::nullopt;
    return AddTrailingBackslash(CpPath(QDir::cleanPath(chosen)));
}

}  // namespace

bool CopyFilesShell(std::string_view files, std::string_view destination, bool confirm) {
    const std::vector<std::string> items = TabItems(files);
    if (items.empty() || !IsUiThread()) return false;
    const QString targetFolder = QDir::cleanPath(QtPath(destination));
    QStringList sources;
    for (const std::string& item : items) {
        const QString source = QDir::cleanPath(QtPath(item));
        if (!QFileInfo::exists(source)) {
            ShowFailure(Format("Kan inte kopiera: \"%s\" finns inte."_cp, {item}));
            return false;
        }
        if (QFileInfo(source).isDir() && IsInside(targetFolder, source)) {
            ShowFailure(Format("Kan inte kopiera \"%s\" till en katalog inuti sig själv."_cp, {item}));
            return false;
        }
        sources << source;
    }
    if (!QDir().mkpath(targetFolder)) {
        ShowFailure(Format("Kan inte skapa katalog \"%s\""_cp, {std::string(destination)}));
        return false;
    }
    auto progress = MakeProgress(CpToQString("Kopierar …"_cp), CountFiles(sources), nullptr);
    Copier copier(confirm, progress.get());
    for (const QString& source : sources) {
        const Step step = copier.CopyList(source, targetFolder);
        if (step == Step::Aborted) return false;
        if (step == Step::Failed) {
            progress->hide();
            ShowFailure(Format("Kan inte kopiera till \"%s\"."_cp, {copier.FailedName()}));
            return false;
        }
    }
    return true;
}

bool DeleteFilesShell(std::string_view files, bool confirm, bool silent, bool toRecycleBin, QWidget* owner) {
    if (!IsUiThread()) return false;
    ShellDeleteAborted = false;
    const std::vector<std::string> items = TabItems(files);
    if (items.empty()) return false;
    if (confirm) {
        const std::string question =
            toRecycleBin ? Format("Vill du flytta %d objekt till papperskorgen?"_cp, {static_cast<int>(items.size())})
                         : Format("Vill du ta bort %d objekt?"_cp, {static_cast<int>(items.size())});
        if (ShowAppMessageBox(question, {}, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            ShellDeleteAborted = true;
            return false;
        }
    }
    std::unique_ptr<QProgressDialog> progress;
    if (!silent) progress = MakeProgress(QStringLiteral("Tar bort …"), static_cast<qint64>(items.size()), owner);
    std::vector<std::string> failed;
    int done = 0;
    for (const std::string& item : items) {
        if (progress) {
            progress->setLabelText(QStringLiteral("Tar bort …\n") + QFileInfo(QtPath(item)).fileName());
            progress->setValue(++done);
            if (progress->wasCanceled()) {
                ShellDeleteAborted = true;
                return false;
            }
        }
        const QString path = QtPath(item);
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink()) {
            failed.push_back(item);
            continue;
        }
        // A file the trash cannot take stays where it is: never a silent permanent delete.
        const bool gone = toRecycleBin ? MoveToTrash(path) : RemoveForGood(path);
        if (!gone) failed.push_back(item);
    }
    if (progress) progress->hide();
    if (failed.empty()) return true;
    std::string names;
    for (const std::string& name : failed) names += "\r\n" + name;
    ShowFailure((toRecycleBin ? std::string("Kan inte flytta till papperskorgen:") : std::string("Kan inte ta bort:")) +
                names);
    return false;
}

std::string BrowseForFolder(std::string_view startFolder, bool newStyle) {
    const std::optional<std::string> chosen = RunBrowseDialog(BrowseStart(startFolder), QString(), newStyle);
    return chosen ? *chosen : std::string(startFolder);
}

bool BrowseForFolderTitled(std::string& folder, std::string_view params) {
    const std::optional<std::string> chosen =
        RunBrowseDialog(BrowseStart(folder), CpToQString(GetTabbedParam("Title", params)), false);
    if (!chosen) return false;
    folder = *chosen;
    return true;
}

std::string ShellFileTypeInfo(std::string_view fileName) {
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(QtPath(fileName), QMimeDatabase::MatchExtension);
    return "0\t" + QStringToCp(type.comment());
}

std::string ShortenPathToWidth(std::string_view path, const QFont& font, int maxWidth) {
    const QFontMetrics metrics(font);
    const auto fits = [&](const std::string& text) { return metrics.horizontalAdvance(CpToQString(text)) <= maxWidth; };
    std::string result(path);
    if (fits(result)) return result;
    const char sep = path.find('/') != std::string_view::npos ? '/' : '\\';
    const std::size_t lastSep = path.rfind(sep);
    const std::string name(lastSep == std::string_view::npos ? path : path.substr(lastSep + 1));
    std::string dir(lastSep == std::string_view::npos ? std::string_view() : path.substr(0, lastSep + 1));
    std::string drive;
    if (dir.size() >= 2 && dir[1] == ':') {
        drive = dir.substr(0, 2);
        dir.erase(0, 2);
    }
    const std::string ellipsis = std::string("...") + sep;
    const std::string rootEllipsis = std::string(1, sep) + ellipsis;
    while ((!dir.empty() || !drive.empty()) && !fits(result)) {
        if (dir == rootEllipsis) {
            drive.clear();
            dir = ellipsis;
        } else if (dir.empty()) {
            drive.clear();
        } else if (dir.size() == 1 && dir[0] == sep) {
            dir.clear();
        } else {
            // Cut the first folder (after the root and any "..." already there).
            const bool root = dir[0] == sep;
            if (root) dir.erase(0, 1);
            if (dir.rfind("...", 0) == 0) dir.erase(0, std::min<std::size_t>(4, dir.size()));
            const std::size_t next = dir.find(sep);
            dir = next == std::string::npos ? std::string() : ellipsis + dir.substr(next + 1);
            if (root) dir.insert(dir.begin(), sep);
        }
        result = drive + dir + name;
    }
    if (fits(result)) return result;
    return QStringToCp(metrics.elidedText(CpToQString(result), Qt::ElideRight, maxWidth));
}

}  // namespace core
