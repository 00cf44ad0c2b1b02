// Helpers that the update wizard's source files share: names and sizes for the file list, file
// tests on the program home, and the guard that holds the buttons while a step runs.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <QPushButton>
#include <QString>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Paths.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "services/update/UpdateWizard.h"

namespace services {
namespace wizard {

constexpr int kFileRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;
constexpr std::string_view kDownloadFolderName = "Travenor update";
constexpr std::string_view kProxyFileName = "UpdateOnline.cfg";

inline QString Q(std::string_view text) { return core::CpToQString(text); }
inline std::string Cp(const QString& text) { return core::QStringToCp(text); }

inline bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(core::DiskPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

inline bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(core::DiskPath(path).c_str(), &st) == 0;
}

inline void Remove(const std::string& path) { ::unlink(core::DiskPath(path).c_str()); }

// The last part of a path.
inline std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The first ten characters (the date) of a date-and-time text.
inline std::string DatePart(const std::string& text) { return text.substr(0, 10); }

// A name for log lines: control bytes as "?".
inline std::string Printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return text;
}

inline std::string SizeText(const std::string& bytes, bool zeroWhenMissing) {
    if (core::IsInteger(bytes)) return core::FormatFileSizeKB(std::strtoll(bytes.c_str(), nullptr, 10));
    return zeroWhenMissing ? core::FormatFileSizeKB(0) : std::string();
}

}  // namespace wizard

// Disables Next and Previous while a step runs; a Cancel asked meanwhile closes the dialog after.
class UpdateWizard::Busy {
public:
    explicit Busy(UpdateWizard* wizard) : m_wizard(wizard) {
        m_wizard->m_busy = true;
        m_wizard->m_btNext->setEnabled(false);
        m_wizard->m_btPrior->setEnabled(false);
    }
    ~Busy() {
        m_wizard->m_busy = false;
        if (m_wizard->m_cancelAsked) m_wizard->reject();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    UpdateWizard* m_wizard;
};

}  // namespace services
