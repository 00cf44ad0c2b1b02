#include "services/update/UpdateWizard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/FileHelpers.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/SafeFile.h"
#include "core/Settings.h"
#include "core/SystemInfo.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/Translate.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/MessageBoxes.h"
#include "core/ui/StatusWindow.h"
#include "core/ui/TranslateForm.h"
#include "services/update/PackageReader.h"
#include "services/update/PackageSettings.h"
#include "services/update/UpdateHttp.h"
#include "services/update/UpdateRunner.h"
#include "services/update/UpdateSignature.h"

using namespace core::literals;
namespace fs = std::filesystem;

namespace services {

namespace {

constexpr int kFileRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;
constexpr std::string_view kDownloadFolderName = "Travenor update";
constexpr std::string_view kProxyFileName = "UpdateOnline.cfg";

QString Q(std::string_view text) { return core::CpToQString(text); }
std::string Cp(const QString& text) { return core::QStringToCp(text); }

bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(core::DiskPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(core::DiskPath(path).c_str(), &st) == 0;
}

void Remove(const std::string& path) { ::unlink(core::DiskPath(path).c_str()); }

// The last part of a path.
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The first ten characters (the date) of a date-and-time text.
std::string DatePart(const std::string& text) { return text.substr(0, 10); }

// A name for log lines: control bytes as "?".
std::string Printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return text;
}

std::string SizeText(const std::string& bytes, bool zeroWhenMissing) {
    if (core::IsInteger(bytes)) return core::FormatFileSizeKB(std::strtoll(bytes.c_str(), nullptr, 10));
    return zeroWhenMissing ? core::FormatFileSizeKB(0) : std::string();
}

// The side panel's picture: a circle of two arrows around a downward arrow, in white.
QPixmap SidePicture() {
    QPixmap pixmap(96, 96);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawArc(QRectF(12, 12, 72, 72), 30 * 16, 150 * 16);
    painter.drawArc(QRectF(12, 12, 72, 72), 210 * 16, 150 * 16);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(QPolygonF({QPointF(84, 30), QPointF(72, 44), QPointF(90, 46)}));
    painter.drawPolygon(QPolygonF({QPointF(12, 66), QPointF(24, 52), QPointF(6, 50)}));
    painter.drawRect(QRectF(44, 30, 8, 22));
    painter.drawPolygon(QPolygonF({QPointF(36, 50), QPointF(60, 50), QPointF(48, 64)}));
    return pixmap;
}

}  // namespace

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

UpdateWizardContext ProgramUpdateContext(const std::string& params) {
    UpdateWizardContext context;
    context.programFile = core::ModuleFileName();
    context.programHome = core::ProgramFolder();
    context.programName = core::LowerCaseSwedish(core::ProgramBaseName());
    context.appHandle = core::GetTabbedParamInt("Apphandle", params, 0);
    context.appTitle = core::GetTabbedParam("apptitle", params);
    context.url = core::GetTabbedParam("url", params);
    context.fileBase = core::GetTabbedParam("fil", params);
    return context;
}

bool RunOnlineUpdate() {
    return RunUpdateWizard(static_cast<long long>(::getpid()), std::string(core::kApplicationTitle), "", "");
}

bool RunUpdateWizard(long long appHandle, const std::string& appTitle, const std::string& url,
                     const std::string& fileBase) {
    std::string params = core::SetTabbedParamInt("Apphandle", appHandle, "");
    if (!appTitle.empty()) params = core::SetTabbedParam("apptitle", appTitle, params);
    if (!url.empty()) params = core::SetTabbedParam("url", url, params);
    if (!fileBase.empty()) params = core::SetTabbedParam("fil", fileBase, params);
    return ShowUpdateWizard(params);
}

bool ShowUpdateWizard(const std::string& params) {
    UpdateWizard wizard(ProgramUpdateContext(params));
    const int result = wizard.exec();
    wizard.SaveProxySettings();
    return result == QDialog::Accepted;
}

UpdateWizard::UpdateWizard(UpdateWizardContext context, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)) {
    setObjectName(QStringLiteral("dlgGetUpdate"));
    m_settings = ReadUpdateSettings();
    m_keyUsable = IsUsableSigningKey(m_settings.signingPublicKey);
    BuildPages();
    core::TranslateForm(this, "");
    setWindowTitle(Q(core::TranslateText("Update", "Uppdatera") + " " + m_context.appTitle));
    m_fileBase = m_context.fileBase.empty() ? "auto_" + m_context.programName : m_context.fileBase;
    m_helpName = m_context.programName + ".chm";
    m_manualName = m_context.programName + ".pdf";
    m_addresses = MakeUpdateAddresses(m_settings, m_context.url);
    LoadProxySettings();
}

UpdateWizard::~UpdateWizard() = default;

void UpdateWizard::BuildPages() {
    setFixedSize(552, 280);
    auto* side = new QLabel(this);
    side->setObjectName(QStringLiteral("pnSide"));
    side->setAutoFillBackground(true);
    QPalette palette = side->palette();
    palette.setColor(QPalette::Window, QColor(51, 65, 148));
    side->setPalette(palette);
    side->setPixmap(SidePicture());
    side->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    side->setContentsMargins(0, 24, 0, 0);
    side->setFixedWidth(120);

    m_nb = new QStackedWidget(this);
    m_nb->setObjectName(QStringLiteral("nb"));
    const auto heading = [](const char* text) {
        auto* label = new QLabel(Q(core::Utf8ToCp(text)));
        QFont font = label->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.3);
        label->setFont(font);
        return label;
    };
    const auto page = [this](const char* name) {
        auto* widget = new QWidget;
        widget->setObjectName(QString::fromLatin1(name));
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(12, 8, 12, 4);
        m_nb->addWidget(widget);
        return layout;
    };
    const auto text = [](const char* utf8) {
        auto* label = new QLabel(Q(core::Utf8ToCp(utf8)));
        label->setWordWrap(true);
        return label;
    };

    // Start, with the proxy panel.
    QVBoxLayout* start = page("tsStart");
    start->addWidget(heading("Uppdatera online"));
    start->addWidget(text("Tryck på Nästa för att söka efter uppdateringar."));
    m_ckUseProxy = new QCheckBox(Q("Använd proxy"_cp));
    m_ckUseProxy->setObjectName(QStringLiteral("ckUseProxy"));
    start->addWidget(m_ckUseProxy);
    auto* grid = new QGridLayout;
    const auto field = [&](const char* name, const char* caption, int row, int column, QLabel** labelOut) {
        auto* label = new QLabel(Q(core::Utf8ToCp(caption)));
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        label->setBuddy(edit);
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
        m_proxyLabels.push_back(label);
        if (labelOut) *labelOut = label;
        return edit;
    };
    m_edProxyAdr = field("edProxyAdr", "Adress", 0, 0, &m_laProxyAdr);
    m_edProxyPort = field("edProxyPort", "Port", 0, 2, &m_laProxyPort);
    m_edProxyUserID = field("edProxyUserID", "AnvändarID", 1, 0, nullptr);
    m_edProxyPassword = field("edProxyPassword", "Lösenord", 1, 2, nullptr);
    m_edProxyPassword->setEchoMode(QLineEdit::Password);
    start->addLayout(grid);
    start->addStretch();

    QVBoxLayout* connect = page("tsAnslut");
    connect->addWidget(heading("Ansluter till server"));
    connect->addWidget(text("Var god vänta..."));
    connect->addStretch();

    QVBoxLayout* error = page("tsErr");
    m_laErr = heading("Kunde inte hitta någon uppdatering");
    m_laErr->setObjectName(QStringLiteral("laErr"));
    m_laErr->setWordWrap(true);
    error->addWidget(m_laErr);
    m_laErrReason = text("");
    m_laErrReason->setObjectName(QStringLiteral("laErrReason"));
    error->addWidget(m_laErrReason);
    error->addStretch();

    QVBoxLayout* found = page("tsFound");
    found->addWidget(heading("Uppdatering hittad"));
    m_lvFileList = new QTreeWidget;
    m_lvFileList->setObjectName(QStringLiteral("lvFileList"));
    m_lvFileList->setRootIsDecorated(false);
    m_lvFileList->setColumnCount(4);
    m_lvFileList->setHeaderLabels({Q("Filnamn"), Q("Storlek"), Q("Typ"), Q("Datum")});
    m_lvFileList->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    const int widths[] = {156, 55, 70, 111};
    for (int i = 0; i < 4; ++i) m_lvFileList->setColumnWidth(i, widths[i]);
    found->addWidget(m_lvFileList, 1);
    found->addWidget(text("Markera det du vill hämta och tryck på Nästa."));

    QVBoxLayout* download = page("tsDownload");
    download->addWidget(heading("Laddar hem uppdatering"));
    m_memo2 = new QPlainTextEdit;
    m_memo2->setObjectName(QStringLiteral("Memo2"));
    m_memo2->setReadOnly(true);
    download->addWidget(m_memo2, 1);
    m_laPG = new QLabel;
    m_laPG->setObjectName(QStringLiteral("laPG"));
    download->addWidget(m_laPG);
    m_pg = new QProgressBar;
    m_pg->setObjectName(QStringLiteral("pg"));
    m_pg->setRange(0, 100);
    m_pg->setValue(0);
    download->addWidget(m_pg);

    QVBoxLayout* install = page("tsInstallera");
    install->addWidget(heading("Nedladdning slutförd"));
    install->addWidget(text("Tryck på Slutför för att installera uppdateringen."));
    m_laWillRestart = new QLabel(Q("Programmet kommer att startas om"));
    m_laWillRestart->setObjectName(QStringLiteral("laWillRestart"));
    m_laWillRestart->setVisible(false);
    install->addWidget(m_laWillRestart);
    install->addStretch();

    m_btPrior = new QPushButton(Q("Föregående"_cp));
    m_btPrior->setObjectName(QStringLiteral("btPrior"));
    m_btPrior->setEnabled(false);
    m_btNext = new QPushButton(Q("Nästa"_cp));
    m_btNext->setObjectName(QStringLiteral("btNext"));
    m_btNext->setDefault(true);
    m_btCancel = new QPushButton(Q("Avbryt"));
    m_btCancel->setObjectName(QStringLiteral("btCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btPrior);
    buttons->addWidget(m_btNext);
    buttons->addWidget(m_btCancel);

    auto* right = new QVBoxLayout;
    right->addWidget(m_nb, 1);
    right->addLayout(buttons);
    right->setContentsMargins(0, 0, 8, 8);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(side);
    outer->addLayout(right, 1);

    QObject::connect(m_btNext, &QPushButton::clicked, this, [this] { btNextClick(); });
    QObject::connect(m_btPrior, &QPushButton::clicked, this, [this] { btPriorClick(); });
    QObject::connect(m_btCancel, &QPushButton::clicked, this, [this] { btCancelClick(); });
    QObject::connect(m_ckUseProxy, &QCheckBox::clicked, this, [this] { ckUseProxyClick(); });
    QObject::connect(m_lvFileList, &QTreeWidget::itemChanged, this, [this] { lvFileListChange(); });
    ShowPage(kStart);
    ckUseProxyClick();
}

UpdateWizard::Page UpdateWizard::CurrentPage() const { return static_cast<Page>(m_nb->currentIndex()); }

void UpdateWizard::ShowPage(Page page) { m_nb->setCurrentIndex(page); }

void UpdateWizard::btNextClick() {
    switch (CurrentPage()) {
        case kStart:
            Search();
            break;
        case kFound:
            Download();
            break;
        case kInstall:
            Install();
            break;
        default:
            break;
    }
}

void UpdateWizard::btPriorClick() {
    ShowPage(kStart);
    m_btNext->setText(Q("Nästa"_cp));
    m_btNext->setEnabled(true);
    m_btPrior->setEnabled(false);
}

void UpdateWizard::btCancelClick() { reject(); }

void UpdateWizard::reject() {
    if (m_busy)
        m_cancelAsked = true;  // the step ends its requests first
    else
        QDialog::reject();
}

void UpdateWizard::closeEvent(QCloseEvent* event) {
    if (m_busy) {
        m_cancelAsked = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void UpdateWizard::lvFileListChange() {
    if (CurrentPage() == kFound && !m_busy) m_btNext->setEnabled(AnyFileChecked());
}

bool UpdateWizard::AnyFileChecked() const {
    for (int i = 0; i < m_lvFileList->topLevelItemCount(); ++i)
        if (m_lvFileList->topLevelItem(i)->checkState(0) == Qt::Checked) return true;
    return false;
}

// --- Proxy panel ---

void UpdateWizard::ckUseProxyClick() {
    const bool on = m_ckUseProxy->isEnabled() && m_ckUseProxy->isChecked();
    for (QLineEdit* edit : {m_edProxyAdr, m_edProxyPort, m_edProxyUserID, m_edProxyPassword})
        core::EnableEdit(edit, on);
    for (QLabel* label : m_proxyLabels) label->setEnabled(on);
    if (m_loading || !m_ckUseProxy->isChecked()) return;
    const std::string port = Cp(m_edProxyPort->text());
    if (!m_edProxyAdr->text().isEmpty() || !(port.empty() || port == "80")) return;
    const std::string system = ReadSystemProxy();
    if (system.find(':') == std::string::npos) return;
    const std::string host = core::TextBefore(":", system);
    const std::string systemPort = core::TextAfter(":", system);
    if (host.empty() || host == Cp(m_edProxyAdr->text()) || systemPort == port) return;
    const std::string question =
        core::TranslateText("Proxy settings found in registry.", "Hittade proxyinställningar i registret."_cp) +
        "\r\n" + Cp(m_laProxyAdr->text()) + ": " + host + "  " + Cp(m_laProxyPort->text()) + ": " + systemPort +
        "\r\n" + core::TranslateText("Do you want to use these settings?", "Vill du använda dessa inställningar?"_cp);
    if (core::ShowMessageBoxButtons(question, core::MB_ICONQUESTION, core::MB_YESNO) == core::IDYES) {
        m_edProxyAdr->setText(Q(host));
        m_edProxyPort->setText(Q(systemPort));
    }
}

void UpdateWizard::LoadProxySettings() {
    ProxySettings settings;
    const std::optional<ProxySettings> file = LoadProxyFile(m_context.programHome + std::string(kProxyFileName));
    if (file) settings = *file;
    m_loading = true;
    m_ckUseProxy->setChecked(settings.useProxy);
    m_edProxyAdr->setText(Q(settings.address));
    m_edProxyPort->setText(Q(settings.port));
    m_edProxyUserID->setText(Q(settings.userId));
    m_edProxyPassword->setText(Q(settings.password));
    ckUseProxyClick();
    m_loading = false;
}

ProxySettings UpdateWizard::PanelValues() const {
    ProxySettings settings;
    settings.useProxy = m_ckUseProxy->isChecked();
    settings.address = Cp(m_edProxyAdr->text());
    settings.port = Cp(m_edProxyPort->text());
    settings.userId = Cp(m_edProxyUserID->text());
    settings.password = Cp(m_edProxyPassword->text());
    return settings;
}

void UpdateWizard::SaveProxySettings() {
    if (!SaveProxyFile(m_context.programHome + std::string(kProxyFileName), PanelValues()))
        core::LogMessage("Online update: \"UpdateOnline.cfg\" could not be written");
}

std::string UpdateWizard::RequestSettings() const { return PanelValues().RequestSettings(); }

// --- Requests: https only ---

// Only https addresses are requested; any other is logged and counts as a failed request.
bool UpdateWizard::HttpsOnly(const std::string& url) {
    if (IsHttpsUrl(url)) return true;
    core::LogMessage("Online update: not requested (no https address): " + Printable(url));
    return false;
}

bool UpdateWizard::Head(const std::string& url, std::string& headers, UpdateFailure* failure) const {
    return HttpsOnly(url) && HttpHeadUrl(url, headers, RequestSettings(), failure);
}

void UpdateWizard::ShowNothingFound(const std::string& programUrl, const UpdateFailure& failure) {
    std::string heading, reason;
    if (!IsHttpsUrl(programUrl)) {
        heading = "Uppdateringen är inte inställd"_cp;
        reason =
            "Ingen https-adress till uppdateringsservern är angiven (BaseUrl under [Update] i "
            "inställningsfilen)."_cp;
        core::LogMessage("Online update: not set up, no https address of the update service");
    } else if (failure.status == 0 || failure.status >= 500) {
        heading = "Kunde inte nå uppdateringsservern"_cp;
        reason = "Orsak: " + Printable(failure.reason);
        core::LogMessage("Online update: the update server could not be reached: " + Printable(failure.reason) + " (" +
                         Printable(programUrl) + ")");
    } else {
        heading = "Kunde inte hitta någon uppdatering"_cp;
        reason = "Servern har ingen ny version av programmet."_cp;
        core::LogMessage("Online update: no update found: " + Printable(failure.reason) + " (" + Printable(programUrl) +
                         ")");
    }
    m_laErr->setText(Q(heading));
    m_laErrReason->setText(Q(reason));
}

bool UpdateWizard::Get(const std::string& url, std::string& dest) const {
    return HttpsOnly(url) && HttpGetUrl(url, dest, RequestSettings());
}

bool UpdateWizard::GetFile(const std::string& url, const std::string& file) {
    std::string dest = file;
    return HttpsOnly(url) &&
           HttpGetUrl(url, dest, RequestSettings(), [this](int percent) { DownloadProgress(percent); });
}

bool UpdateWizard::FetchVerified(const std::string& url, const std::string& file) const {
    std::string signature;
    const bool ok = m_keyUsable && Get(url + ".sig", signature) &&
                    VerifyFileSignature(file, signature, m_settings.signingPublicKey);
    if (!ok) Remove(file);
    return ok;
}

void UpdateWizard::SendDeleteRequest(const std::string& fileName) const {
    const std::string url = DeleteRequestUrl(m_addresses.customerScript, fileName);
    std::string ignored;
    if (HttpsOnly(url)) HttpGetEncodedUrl(url, ignored, RequestSettings());
}

// --- Search ---

void UpdateWizard::AddEntry(const std::string& caption, const std::string& size, const std::string& type,
                            const std::string& date, const Entry& entry, bool ticked) {
    auto* item = new QTreeWidgetItem({Q(caption), Q(size), Q(type), Q(date)});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setData(0, kFileRole, Q(entry.fileName));
    item->setData(0, kFolderRole, Q(entry.folder));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    m_lvFileList->addTopLevelItem(item);
}

UpdateWizard::Entry UpdateWizard::EntryOf(const QTreeWidgetItem* item) const {
    return {Cp(item->data(0, kFileRole).toString()), Cp(item->data(0, kFolderRole).toString())};
}

void UpdateWizard::AddServiceFileEntry(const std::string& fileName, const std::string& typeKey,
                                       const std::string& typeText) {
    std::string headers;
    if (!Head(m_addresses.updates + fileName, headers)) return;
    const std::string date = HeaderLastModified(headers);
    const std::string local = m_context.programHome + fileName;
    const bool ticked = !IsFile(local) || DatePart(core::FileDateTimeText(local)) < DatePart(date);
    AddEntry(fileName, SizeText(HeaderContentLength(headers), true), core::TranslateText(typeKey, typeText), date,
             {fileName, m_addresses.updates}, ticked);
}

void UpdateWizard::Search() {
    {
        Busy busy(this);
        ShowPage(kConnect);
        m_lvFileList->clear();
        m_serverDate.clear();
        if (m_settings.baseUrl.empty())
            core::LogMessage("Online update: [Update] BaseUrl is not set, so no update service is known");
        const std::string program = m_addresses.programUpdate + m_fileBase;
        std::string headers;
        UpdateFailure failure;
        Page page = kError;
        if (Head(program, headers, &failure)) {
            page = kFound;
            m_serverDate = HeaderLastModified(headers);
            std::string info, version, date;
            if (Get(program + ".txt", info)) {
                for (const std::string& line : core::SplitLines(info)) {
                    const std::string name = core::TextBefore("=", line);
                    if (core::SameTextAscii(name, "Version")) version = core::TextAfter("=", line);
                    if (core::SameTextAscii(name, "Date")) date = core::TextAfter("=", line);
                }
            }
            AddEntry(core::TranslateText("Application update", "Programuppdatering"),
                     SizeText(HeaderContentLength(headers), false),
                     version.empty() ? core::TranslateText("Update", "Uppdatering") : "Ver " + version,
                     date.empty() ? m_serverDate : date, {m_fileBase, m_addresses.programUpdate}, true);
            if (!m_serverDate.empty() &&
                DatePart(core::FileDateTimeText(m_context.programFile)) >= DatePart(m_serverDate))
                m_lvFileList->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
            AddServiceFileEntry(m_helpName, "Help file", std::string("Hjälpfil"_cp));
            AddServiceFileEntry(m_manualName, "Manual", "Manual");
        }
        const std::string& customer = m_settings.customerNumber;
        ListCustomerFiles(customer, true);
        if (customer.size() == 8 && m_settings.groupFiles)
            ListCustomerFiles(m_settings.groupNumber.size() == 4 ? m_settings.groupNumber : customer.substr(0, 4),
                              false);
        if (page == kError && AnyFileChecked()) page = kFound;
        if (page == kError) ShowNothingFound(program, failure);
        ShowPage(page);
    }
    m_btPrior->setEnabled(true);
    m_btNext->setEnabled(AnyFileChecked());
}

void UpdateWizard::ListCustomerFiles(const std::string& owner, bool own) {
    const std::string url = CustomerListUrl(m_addresses.customerScript, owner);
    std::string list;
    if (!HttpsOnly(url) || !HttpGetEncodedUrl(url, list, RequestSettings())) return;
    const std::string& customer = m_settings.customerNumber;
    for (const std::string& line : core::SplitLines(list)) {
        const CustomerFileLine file = ReadCustomerFileLine(line);
        if (file.name.empty()) continue;
        if (core::IsSameText(file.name, owner + "-mess.txt")) {
            const std::string url = m_addresses.customerFiles + "/" + file.name;
            std::string message, signature;
            if (Get(url, message)) {
                // Shown only as the site's own key signed it: the service could say anything.
                if (m_keyUsable && Get(url + ".sig", signature) &&
                    VerifySignature(message, signature, m_settings.signingPublicKey))
                    core::ShowAppMessageBox(message, core::TranslateText("Client message", "Kundmeddelande"),
                                            core::MB_ICONINFORMATION);
                else
                    core::LogMessage(
                        "Online update: the customer message is not shown, its signature does not "
                        "verify: " +
                        Printable(file.name));
            }
            if (own) SendDeleteRequest(file.name);
            continue;
        }
        if (!IsAcceptableFileName(file.name)) {
            core::LogMessage("Online update: a customer file's name is refused: " + Printable(file.name));
            continue;
        }
        std::string caption = file.name;
        if (own && caption.size() > customer.size() && caption.compare(0, customer.size(), customer) == 0 &&
            (caption[customer.size()] == ' ' || caption[customer.size()] == '-'))
            caption.erase(0, customer.size() + 1);
        const std::string target = CustomerFileTarget(file.name);
        const bool ticked = target.empty() || !IsFile(target) || core::FileDateTimeText(target) < file.date;
        AddEntry(caption, SizeText(file.size, false), CustomerFileType(file.name), file.date,
                 {file.name, m_addresses.customerFiles}, ticked);
    }
}

std::string UpdateWizard::LayoutFolder() const {
    const std::string setting = core::ReadSettingString("Sökväg"_cp, "Layout", "");
    if (!setting.empty()) return core::AddTrailingBackslash(core::ExpandRelativePath(setting, m_context.programHome));
    return core::AddTrailingBackslash(core::ResolveNoCase(m_context.programHome, "layout"));
}

std::string UpdateWizard::CustomerFileTarget(const std::string& fileName) const {
    for (const char* ext : {"qxb", "qxc", "qxm"})
        if (core::HasFileExt(fileName, ext)) return core::PathInside(LayoutFolder(), fileName).value_or("");
    return {};
}

// --- Download ---

void UpdateWizard::StartProgressLine(const std::string& caption) {
    m_laPG->setText(Q(caption));
    m_pg->setValue(0);
}

void UpdateWizard::DownloadProgress(int percent) {
    std::string line = Cp(m_laPG->text());
    const std::size_t cut = line.find(" - ");
    if (cut != std::string::npos) line.erase(cut);
    line += " - " + std::to_string(percent) + " % " + core::TranslateText("downloaded", "nedladdat");
    if (Q(line) != m_laPG->text()) m_laPG->setText(Q(line));
    m_pg->setValue(std::clamp(percent, 0, 100));
}

void UpdateWizard::AddLog(const std::string& line) { m_memo2->appendPlainText(Q(line)); }

std::string UpdateWizard::ProgramDir() const {
    return m_context.programFile.substr(0, m_context.programFile.rfind('/') + 1);
}

bool UpdateWizard::DownloadFolderReady(std::string* folder) {
    *folder = core::AddTrailingBackslash(core::TempFolder() + std::string(kDownloadFolderName));
    const std::string disk = core::DiskPath(core::RemoveTrailingBackslashes(*folder));
    if (::mkdir(disk.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(disk.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        AddLog(core::TranslateFmt("The download folder %s is not this user's own: nothing is downloaded.",
                                  "Nedladdningsmappen %s tillhör inte den här användaren: inget hämtas."_cp,
                                  {*folder}));
        return false;
    }
    return ::chmod(disk.c_str(), 0700) == 0;
}

void UpdateWizard::Download() {
    bool anyDownloaded = false;
    {
        Busy busy(this);
        ShowPage(kDownload);
        m_memo2->clear();
        m_programDownloaded = false;
        m_customerDownloads.clear();
        m_otherDownloads.clear();
        const std::string ok = " " + core::TranslateText("downloaded OK", "nedladdad OK");
        const std::string failed = " " + core::TranslateText("failed to download", "misslyckades att ladda ner");
        const std::string unverified = " " + core::TranslateText("failed to verify", "misslyckades att verifiera");
        if (!m_keyUsable)
            AddLog(core::TranslateText("No key for the signatures is set: nothing is installed.",
                                       "Ingen nyckel för signaturerna är angiven: inget installeras."_cp));
        int first = 0;
        if (m_keyUsable && m_lvFileList->topLevelItemCount() > 0) {
            const QTreeWidgetItem* item = m_lvFileList->topLevelItem(0);
            const Entry entry = EntryOf(item);
            if (core::IsSameText(entry.folder, m_addresses.programUpdate) && item->checkState(0) == Qt::Checked) {
                first = 1;
                const std::string file = ProgramDir() + m_fileBase;
                Remove(file);
                StartProgressLine(Cp(item->text(0)));
                const std::string url = m_addresses.programUpdate + m_fileBase;
                const bool fetched = GetFile(url, file);
                const bool verified = fetched && FetchVerified(url, file);
                const std::string caption = Cp(windowTitle());
                if (verified && ::chmod(core::DiskPath(file).c_str(), 0700) == 0) {
                    anyDownloaded = m_programDownloaded = true;
                    AddLog(caption + ok);
                } else {
                    Remove(file);
                    AddLog(caption + (fetched ? unverified : failed));
                }
            }
        }
        std::string folder;
        bool folderChecked = false, folderReady = false;
        for (int i = first; m_keyUsable && i < m_lvFileList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = m_lvFileList->topLevelItem(i);
            if (item->checkState(0) != Qt::Checked) continue;
            if (!folderChecked) {
                folderChecked = true;
                folderReady = DownloadFolderReady(&folder);
            }
            if (!folderReady) break;
            const Entry entry = EntryOf(item);
            const std::optional<std::string> target = core::PathInside(folder, entry.fileName);
            const std::string caption = Cp(item->text(0));
            if (!target || !IsAcceptableFileName(entry.fileName)) {
                AddLog(caption + failed);
                continue;
            }
            Remove(*target);
            StartProgressLine(caption);
            const std::string url = entry.folder + entry.fileName;
            const bool fetched = GetFile(url, *target);
            if (fetched && FetchVerified(url, *target)) {
                (core::IsSameText(entry.folder, m_addresses.customerFiles) ? m_customerDownloads : m_otherDownloads)
                    .push_back(*target);
                anyDownloaded = true;
                AddLog(caption + ok);
            } else {
                AddLog(caption + (fetched ? unverified : failed));
            }
        }
        if (m_programDownloaded) RunUpdateProgram();
        m_laWillRestart->setVisible(m_programDownloaded);
        if (anyDownloaded) ShowPage(kInstall);
    }
    if (anyDownloaded) {
        m_btNext->setText(Q(core::TranslateText("Finnish", "Slutför"_cp)));
        m_btNext->setEnabled(true);
        m_btPrior->setEnabled(false);
    } else {
        m_btNext->setEnabled(false);
        m_btPrior->setEnabled(true);
    }
}

void UpdateWizard::RunUpdateProgram() {
    const std::string file = ProgramDir() + m_fileBase;
    core::ShowStatus(core::TranslateText("Extracting update", "Packar upp uppdatering"), false);
    const RunResult result = RunProgram(file, {}, true, m_context.updateProgramLimitMs);
    core::CloseStatus();
    Remove(file);
    if (result == RunResult::Ended) return;
    m_programDownloaded = false;
    core::LogMessage(result == RunResult::Killed
                         ? "Online update: the update program did not end in time and was killed"
                         : "Online update: the update program could not be started");
}

// --- Install ---

void UpdateWizard::Install() {
    {
        Busy busy(this);
        if (!m_customerDownloads.empty()) InstallCustomerFiles();
        if (!m_otherDownloads.empty()) InstallOtherFiles();
        if (m_programDownloaded) {
            InstallProgram();
            if (result() == QDialog::Accepted) return;
        }
    }
    done(QDialog::Rejected);
}

bool UpdateWizard::MoveIntoPlace(const std::string& source, const std::string& target, bool reportMoveFailure) {
    const std::string name = NameOf(target);
    const fs::path from(core::DiskPath(source));
    const fs::path to(core::DiskPath(target));
    if (Exists(target) && ::unlink(to.c_str()) != 0) {
        core::ShowInfoBoxFmt(core::TranslateText("Could not replace file %s", "Kunde inte ersätta filen %s"_cp),
                             {name});
        return false;
    }
    std::error_code error;
    fs::rename(from, to, error);
    if (error == std::errc::cross_device_link) {
        // Another file system: a copy that replaces the target whole, then the source goes.
        error.clear();
        std::error_code ignored;
        if (core::CopyFileReplacing(source, target))
            fs::remove(from, ignored);
        else
            error = std::make_error_code(std::errc::io_error);
    }
    if (!error) return true;
    if (reportMoveFailure)
        core::ShowInfoBoxFmt(core::TranslateText("Could not move file %s", "Kunde inte flytta filen %s"), {name});
    else
        core::LogMessage("Online update: could not move " + name + " into place");
    return false;
}

void UpdateWizard::InstallCustomerFiles() {
    const std::string& customer = m_settings.customerNumber;
    for (const std::string& file : m_customerDownloads) {
        const std::string name = NameOf(file);
        if (core::HasFileExt(name, "jov")) {
            InstallPackage(file);
            continue;
        }
        std::string folder = m_context.programHome;
        if (!CustomerFileTarget(name).empty()) {
            folder = LayoutFolder();
            core::ForceFolder(folder);
        }
        const std::optional<std::string> target = core::PathInside(folder, name);
        if (!target || !MoveIntoPlace(file, *target, true)) continue;
        if (name.size() > customer.size() && name.compare(0, customer.size(), customer) == 0 &&
            std::string_view("- .").find(name[customer.size()]) != std::string_view::npos)
            SendDeleteRequest(name);
    }
}

void UpdateWizard::InstallPackage(const std::string& file) {
    const PackageValues values = ReadPackageValues();
    PackageReader reader(values);
    const int count = reader.OpenPackage(file, values.passwordPrefix + m_settings.customerNumber, false);
    if (count <= 0) {
        core::ShowInfoBox(std::string("Misslyckades att öppna SafeJov-paket.\r\n"_cp) + PackageErrorText(count));
        return;
    }
    std::string errors;
    for (int index = 0; index < count; ++index) {
        std::string folder = m_context.programHome;
        const int result = reader.ExtractEntry(index, folder);
        if (result <= 0)
            errors = core::SetTabbedParamAllowEmpty(
                std::to_string(index), "Error: " + PackageErrorText(result) + " " + std::to_string(result), errors);
    }
    if (!errors.empty())
        core::ShowInfoBox(errors);
    else
        SendDeleteRequest(NameOf(file));
}

void UpdateWizard::InstallOtherFiles() {
    for (const std::string& file : m_otherDownloads) {
        const std::optional<std::string> target = core::PathInside(m_context.programHome, NameOf(file));
        if (target) MoveIntoPlace(file, *target, false);
    }
}

void UpdateWizard::InstallProgram() {
    const std::string dir = ProgramDir();
    std::string restart = core::ResolveNoCase(dir, "restart");
    bool haveRestart = IsFile(restart);
    const std::string restartUrl = m_addresses.programUpdate + "restart";
    // A restart program already here runs only when it is the one the service signed.
    std::string signature;
    if (haveRestart && !(m_keyUsable && Get(restartUrl + ".sig", signature) &&
                         VerifyFileSignature(restart, signature, m_settings.signingPublicKey))) {
        core::LogMessage("Online update: the restart program is not run, its signature does not verify: " + restart);
        haveRestart = false;
    }
    std::string headers;
    if (Head(restartUrl, headers) && !haveRestart) {
        core::ShowStatus(core::TranslateFmt("Downloading %s update", "Hämtar uppdatering av %s"_cp, {"restart"}));
        restart = dir + "restart";
        Remove(restart);
        haveRestart = GetFile(restartUrl, restart) && FetchVerified(restartUrl, restart) &&
                      ::chmod(core::DiskPath(restart).c_str(), 0700) == 0;
        core::CloseStatus();
        if (!haveRestart) Remove(restart);
    }
    const std::string newFile = dir + m_context.programName + "_new";
    if (haveRestart &&
        RunProgram(restart, {std::to_string(m_context.appHandle), newFile, m_context.programFile, m_context.appTitle},
                   false, 0) == RunResult::Started) {
        accept();
        return;
    }
    if (!IsFile(newFile)) return;
    const std::string oldFile = dir + m_context.programName + ".old";
    bool ok = true;
    if (Exists(oldFile) && ::unlink(core::DiskPath(oldFile).c_str()) != 0) ok = false;
    if (ok && std::rename(core::DiskPath(m_context.programFile).c_str(), core::DiskPath(oldFile).c_str()) != 0)
        ok = false;
    if (ok && std::rename(core::DiskPath(newFile).c_str(), core::DiskPath(m_context.programFile).c_str()) != 0)
        ok = false;
    core::ShowInfoBox(
        ok ? core::TranslateText("Update complete. Please restart application.",
                                 "Uppdateringen slutförd. Starta om programmet."_cp)
           : core::TranslateText("Failed to restart application.", "Misslyckades att köra omstartningsproceduren."_cp));
}

}  // namespace services
