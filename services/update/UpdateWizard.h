// The online update wizard "Uppdatera": the search for a program update, help file, manual and the
// customer's files and messages on the update service; the proxy panel kept in "UpdateOnline.cfg";
// the download of what stays ticked; the installation of layouts, pictures, packages, help file
// and manual; and the hand-over to the restart program, or an in-place replacement of the program
// file.
//
// Two folders: the running program file's folder holds the update program ("auto_<name>"),
// "<name>_new", "<name>.old" and "restart"; everything else goes to the program home. Every file
// that is installed or run is accepted only with a valid detached signature (UpdateSignature.h),
// and only https addresses are requested. UI thread; the wizard runs modally.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "services/update/UpdateHttp.h"
#include "services/update/UpdateService.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace services {

/// Where the wizard works and what it hands to the restart program. Texts are Windows-1252.
struct UpdateWizardContext {
    std::string programFile;  // the running program file
    std::string programHome;  // ends in "/"
    std::string programName;  // "orvanta": the stem of every name beside the program file
    std::string appTitle;
    long long appHandle = 0;  // the program's process id, for the restart program
    std::string url;          // non-empty: replaces the program-update folder
    std::string fileBase;     // non-empty: replaces the update program's name "auto_<name>"
    int updateProgramLimitMs = 10 * 60 * 1000;
};

/// The context of the running program: its executable, the program home, the lower-cased base
/// name, and the parameter string's "Apphandle", "apptitle", "url" and "fil".
UpdateWizardContext ProgramUpdateContext(const std::string& params);

/// The wizard over the running program; true when it ended by starting the restart program (the
/// caller then closes the main window).
bool RunOnlineUpdate();
bool RunUpdateWizard(long long appHandle, const std::string& appTitle, const std::string& url,
                     const std::string& fileBase);
/// Params: "Apphandle", "apptitle", "url", "fil" (a tabbed parameter string).
bool ShowUpdateWizard(const std::string& params);

class UpdateWizard : public QDialog {
public:
    enum Page { kStart, kConnect, kError, kFound, kDownload, kInstall };

    explicit UpdateWizard(UpdateWizardContext context, QWidget* parent = nullptr);
    ~UpdateWizard() override;

    Page CurrentPage() const;
    /// The proxy panel from and to "UpdateOnline.cfg" in the program home.
    void LoadProxySettings();
    void SaveProxySettings();
    /// Kind 0 program-update folder, 1 customer-file folder, 2 updates folder, else the base.
    std::string GetUpdateFolder(int kind) const { return m_addresses.Folder(kind); }
    bool AnyFileChecked() const;
    /// The local layout a customer file replaces; "" for anything but a layout.
    std::string CustomerFileTarget(const std::string& fileName) const;
    /// The progress line and bar of the download page.
    void StartProgressLine(const std::string& caption);
    void DownloadProgress(int percent);

    /// Cancel, Escape and the close box: the dialog closes as soon as no step runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Entry {
        std::string fileName, folder;
    };
    class Busy;

    void BuildPages();
    QWidget* BuildStartPage();
    void ShowPage(Page page);
    void btNextClick();
    void btPriorClick();
    void btCancelClick();
    void ckUseProxyClick();
    void lvFileListChange();
    void FinishStep();

    // The steps.
    void Search();
    void Download();
    void Install();

    // Search.
    void AddEntry(const std::string& caption, const std::string& size, const std::string& type, const std::string& date,
                  const Entry& entry, bool ticked);
    void AddServiceFileEntry(const std::string& fileName, const std::string& typeKey, const std::string& typeText);
    void ListCustomerFiles(const std::string& owner, bool own);
    Entry EntryOf(const QTreeWidgetItem* item) const;

    // Download and install.
    ProxySettings PanelValues() const;
    std::string RequestSettings() const;
    static bool HttpsOnly(const std::string& url);
    bool Head(const std::string& url, std::string& headers, UpdateFailure* failure = nullptr) const;
    /// The Err page's text and a log line for why the search found nothing: no https address of
    /// the service, no answer from it (or a server error), or no update program there.
    void ShowNothingFound(const std::string& programUrl, const UpdateFailure& failure);
    bool Get(const std::string& url, std::string& dest) const;
    bool GetFile(const std::string& url, const std::string& file);
    bool FetchVerified(const std::string& url, const std::string& file) const;
    void SendDeleteRequest(const std::string& fileName) const;
    bool DownloadFolderReady(std::string* folder);
    void RunUpdateProgram();
    std::string LayoutFolder() const;
    void AddLog(const std::string& line);
    void InstallCustomerFiles();
    void InstallPackage(const std::string& file);
    void InstallOtherFiles();
    bool MoveIntoPlace(const std::string& source, const std::string& target, bool reportMoveFailure);
    void InstallProgram();
    std::string ProgramDir() const;

    UpdateWizardContext m_context;
    UpdateSettings m_settings;
    UpdateAddresses m_addresses;
    std::string m_fileBase, m_helpName, m_manualName;
    std::string m_serverDate;
    std::vector<std::string> m_customerDownloads, m_otherDownloads;
    bool m_programDownloaded = false;
    bool m_loading = false;
    bool m_busy = false;
    bool m_cancelAsked = false;
    bool m_keyUsable = false;

    QStackedWidget* m_nb = nullptr;
    QPushButton* m_btPrior = nullptr;
    QPushButton* m_btNext = nullptr;
    QPushButton* m_btCancel = nullptr;
    QCheckBox* m_ckUseProxy = nullptr;
    QLineEdit* m_edProxyAdr = nullptr;
    QLineEdit* m_edProxyPort = nullptr;
    QLineEdit* m_edProxyUserID = nullptr;
    QLineEdit* m_edProxyPassword = nullptr;
    std::vector<QLabel*> m_proxyLabels;
    QLabel* m_laProxyAdr = nullptr;
    QLabel* m_laProxyPort = nullptr;
    QTreeWidget* m_lvFileList = nullptr;
    QPlainTextEdit* m_memo2 = nullptr;
    QLabel* m_laPG = nullptr;
    QProgressBar* m_pg = nullptr;
    QLabel* m_laWillRestart = nullptr;
    QLabel* m_laErr = nullptr;
    QLabel* m_laErrReason = nullptr;
};

}  // namespace services
