/*
 * Runs the modal update dialog from its entry functions to its close, with the page flow and the
 * proxy panel. The entry functions pack their arguments into a tabbed parameter string,
 * ProgramUpdateContext turns that into a context, and the constructor builds the pages before it
 * loads the proxy values into them. The page index is the wizard's state: Next picks Search,
 * Download or Install by it. While m_busy is set, a request to close only sets m_cancelAsked.
 * Requests take their proxy from the panel as it stands, and the panel is saved after the dialog
 * has ended.
 */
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
#include "services/update/UpdateWizardShared.h"

using namespace core::literals;
namespace fs = std::filesystem;

namespace services {

namespace {

// The side panel's picture: a circle of two arrows around a downward arrow, in white.
QPixmap SidePicture() {
    QPixmap pixmap(96, 96);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arcs
    // run from 30 to 180 and from 210 to 360 degrees, which leaves two gaps of 30 degrees for the
    // arrowheads below.
    painter.drawArc(QRectF(12, 12, 72, 72), 30 * 16, 150 * 16);
    painter.drawArc(QRectF(12, 12, 72, 72), 210 * 16, 150 * 16);
    painter.setBrush(Qt::white);
    // The arrowheads and the downward arrow are filled shapes; with the 6 pixel pen still set they
    // would grow by 3 pixels on each side.
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(QPolygonF({QPointF(84, 30), QPointF(72, 44), QPointF(90, 46)}));
    painter.drawPolygon(QPolygonF({QPointF(12, 66), QPointF(24, 52), QPointF(6, 50)}));
    // The shaft ends at y 52 and the head starts at y 50, so the two overlap and no seam shows
    // between them.
    painter.drawRect(QRectF(44, 30, 8, 22));
    painter.drawPolygon(QPolygonF({QPointF(36, 50), QPointF(60, 50), QPointF(48, 64)}));
    return pixmap;
}

}  // namespace

// Only appHandle has an explicit fallback here, 0. An empty url or fileBase is kept as it is,
// since the constructor reads an empty value as "use the default".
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
    // The program's own process id goes along as the handle, because the restart program is
    // started with it as its first argument. The two empty texts select the default folder and
    // file name.
    return RunUpdateWizard(static_cast<long long>(::getpid()), std::string(core::kApplicationTitle), "", "");
}

// Empty texts are left out of the parameter string rather than stored as empty parameters. The
// handle is written even when it is 0.
bool RunUpdateWizard(long long appHandle, const std::string& appTitle, const std::string& url,
                     const std::string& fileBase) {
    std::string params = core::SetTabbedParamInt("Apphandle", appHandle, "");
    if (!appTitle.empty()) params = core::SetTabbedParam("apptitle", appTitle, params);
    if (!url.empty()) params = core::SetTabbedParam("url", url, params);
    if (!fileBase.empty()) params = core::SetTabbedParam("fil", fileBase, params);
    return ShowUpdateWizard(params);
}

// The proxy panel is saved whether the wizard was accepted or cancelled, and while the dialog
// object still exists, since the values are read from its fields. Accepted means that
// InstallProgram has started the restart program.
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
    // Worked out once for the wizard's life. Without a usable key Download fetches nothing,
    // because no signature could be checked.
    m_keyUsable = IsUsableSigningKey(m_settings.signingPublicKey);
    // The pages must exist before TranslateForm can translate them and before LoadProxySettings
    // can fill them.
    BuildPages();
    core::TranslateForm(this, "");
    // Set after TranslateForm so that the title built here is the one that stays. Download also
    // uses it as the program's name in its log lines.
    setWindowTitle(wizard::Q(core::TranslateText("Update", "Uppdatera") + " " + m_context.appTitle));
    // For a program named "orvanta" the default is "auto_orvanta", with "orvanta.chm" and
    // "orvanta.pdf" as help file and manual. A "fil" parameter replaces the first name but not the
    // other two.
    m_fileBase = m_context.fileBase.empty() ? "auto_" + m_context.programName : m_context.fileBase;
    m_helpName = m_context.programName + ".chm";
    m_manualName = m_context.programName + ".pdf";
    m_addresses = MakeUpdateAddresses(m_settings, m_context.url);
    LoadProxySettings();
}

UpdateWizard::~UpdateWizard() = default;

// Builds the pages in the order of the Page enum. ShowPage and CurrentPage cast between the enum
// and the stack index, so a page added, removed or moved here needs the same change in the enum.
void UpdateWizard::BuildPages() {
    setFixedSize(552, 280);
    auto* side = new QLabel(this);
    side->setObjectName(QStringLiteral("pnSide"));
    // A label does not paint its palette's window colour by itself; without this the panel would
    // stay in the dialog's colour.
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
    // The source literals are UTF-8 while wizard::Q is given Windows-1252 text throughout, hence
    // the conversion first.
    const auto heading = [](const char* text) {
        auto* label = new QLabel(wizard::Q(core::Utf8ToCp(text)));
        QFont font = label->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.3);
        label->setFont(font);
        return label;
    };
    // The stack takes ownership of the page when it is added, and the returned layout gives its
    // parent to whatever is put in it later.
    const auto page = [this](const char* name) {
        auto* widget = new QWidget;
        widget->setObjectName(QString::fromLatin1(name));
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(12, 8, 12, 4);
        m_nb->addWidget(widget);
        return layout;
    };
    const auto text = [](const char* utf8) {
        auto* label = new QLabel(wizard::Q(core::Utf8ToCp(utf8)));
        label->setWordWrap(true);
        return label;
    };

    // Start, with the proxy panel.
    QVBoxLayout* start = page("tsStart");
    start->addWidget(heading("Uppdatera online"));
    start->addWidget(text("Tryck på Nästa för att söka efter uppdateringar."));
    m_ckUseProxy = new QCheckBox(wizard::Q("Använd proxy"_cp));
    m_ckUseProxy->setObjectName(QStringLiteral("ckUseProxy"));
    start->addWidget(m_ckUseProxy);
    auto* grid = new QGridLayout;
    // Puts a caption in the given column and its edit field in the next one, so the callers pass
    // column 0 or 2. The caption also joins m_proxyLabels, which ckUseProxyClick greys together
    // with the fields. labelOut keeps the captions that are needed again in the question about the
    // system's proxy.
    const auto field = [&](const char* name, const char* caption, int row, int column, QLabel** labelOut) {
        auto* label = new QLabel(wizard::Q(core::Utf8ToCp(caption)));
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
    // The heading and the reason below it are kept as members because their texts depend on how
    // the search failed.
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
    m_lvFileList->setHeaderLabels({wizard::Q("Filnamn"), wizard::Q("Storlek"), wizard::Q("Typ"), wizard::Q("Datum")});
    m_lvFileList->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // The widths add up to 392 pixels, within the 432 that the fixed width of 552 leaves beside
    // the side panel of 120.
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
    m_laWillRestart = new QLabel(wizard::Q("Programmet kommer att startas om"));
    m_laWillRestart->setObjectName(QStringLiteral("laWillRestart"));
    // Hidden until Download knows whether a program update is waiting to be installed.
    m_laWillRestart->setVisible(false);
    install->addWidget(m_laWillRestart);
    install->addStretch();

    m_btPrior = new QPushButton(wizard::Q("Föregående"_cp));
    m_btPrior->setObjectName(QStringLiteral("btPrior"));
    m_btPrior->setEnabled(false);
    m_btNext = new QPushButton(wizard::Q("Nästa"_cp));
    m_btNext->setObjectName(QStringLiteral("btNext"));
    // Enter presses Next, whatever step it stands for at the moment.
    m_btNext->setDefault(true);
    m_btCancel = new QPushButton(wizard::Q("Avbryt"));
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
    // This signal follows changes to an item's text as well as its tick, including those made
    // while the list is being filled; lvFileListChange sorts out which ones matter.
    QObject::connect(m_lvFileList, &QTreeWidget::itemChanged, this, [this] { lvFileListChange(); });
    ShowPage(kStart);
    // Comes last because it goes through the four fields and their captions. The box is still
    // unticked here, so they are greyed and no question is asked.
    ckUseProxyClick();
}

// Valid only while the stack holds its pages in enum order.
UpdateWizard::Page UpdateWizard::CurrentPage() const { return static_cast<Page>(m_nb->currentIndex()); }

void UpdateWizard::ShowPage(Page page) { m_nb->setCurrentIndex(page); }

// Starts the step that belongs to the page shown. The connect, error and download pages have no
// step of their own, so a click there does nothing.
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

// Goes straight to the start page from wherever it is pressed, not one page back, and puts the
// buttons in their state for a new search.
void UpdateWizard::btPriorClick() {
    ShowPage(kStart);
    m_btNext->setText(wizard::Q("Nästa"_cp));
    m_btNext->setEnabled(true);
    m_btPrior->setEnabled(false);
}

void UpdateWizard::btCancelClick() { reject(); }

// Reached from the Cancel button, from Escape and, through QDialog::closeEvent, from the close
// box. During a step the dialog must stay, since the step still uses its widgets and members.
void UpdateWizard::reject() {
    if (m_busy)
        m_cancelAsked = true;  // the step ends its requests first
    else
        QDialog::reject();
}

// The event has to be ignored explicitly while a step runs, or the window would close under it.
void UpdateWizard::closeEvent(QCloseEvent* event) {
    if (m_busy) {
        m_cancelAsked = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void UpdateWizard::lvFileListChange() {
    // The page and busy tests keep item changes made while a step runs from enabling Next too
    // early.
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
    // LoadProxySettings sets m_loading, so opening the wizard with a saved proxy never brings up
    // the question.
    if (m_loading || !m_ckUseProxy->isChecked()) return;
    const std::string port = wizard::Cp(m_edProxyPort->text());
    // Port 80 counts as not filled in. Any address, or another port such as 8080, is the user's
    // own choice and is left alone.
    if (!m_edProxyAdr->text().isEmpty() || !(port.empty() || port == "80")) return;
    const std::string system = ReadSystemProxy();
    // A value without a colon cannot be split into host and port. "proxy:8080" gives the host
    // "proxy" and the port "8080".
    if (system.find(':') == std::string::npos) return;
    const std::string host = core::TextBefore(":", system);
    const std::string systemPort = core::TextAfter(":", system);
    if (host.empty() || host == wizard::Cp(m_edProxyAdr->text()) || systemPort == port) return;
    const std::string question =
        core::TranslateText("Proxy settings found in registry.", "Hittade proxyinställningar i registret."_cp) +
        "\r\n" + wizard::Cp(m_laProxyAdr->text()) + ": " + host + "  " + wizard::Cp(m_laProxyPort->text()) + ": " +
        systemPort + "\r\n" +
        core::TranslateText("Do you want to use these settings?", "Vill du använda dessa inställningar?"_cp);
    if (core::ShowMessageBoxButtons(question, core::MB_ICONQUESTION, core::MB_YESNO) == core::IDYES) {
        m_edProxyAdr->setText(wizard::Q(host));
        m_edProxyPort->setText(wizard::Q(systemPort));
    }
}

void UpdateWizard::LoadProxySettings() {
    ProxySettings settings;
    const std::optional<ProxySettings> file =
        LoadProxyFile(m_context.programHome + std::string(wizard::kProxyFileName));
    // Without a readable file the panel gets the defaults of ProxySettings.
    if (file) settings = *file;
    m_loading = true;
    m_ckUseProxy->setChecked(settings.useProxy);
    m_edProxyAdr->setText(wizard::Q(settings.address));
    m_edProxyPort->setText(wizard::Q(settings.port));
    m_edProxyUserID->setText(wizard::Q(settings.userId));
    m_edProxyPassword->setText(wizard::Q(settings.password));
    // setChecked does not emit clicked, so the fields have to be matched to the box by hand.
    ckUseProxyClick();
    m_loading = false;
}

// Reads the fields even when the box is unticked, so an address survives being switched off and
// saved.
ProxySettings UpdateWizard::PanelValues() const {
    ProxySettings settings;
    settings.useProxy = m_ckUseProxy->isChecked();
    settings.address = wizard::Cp(m_edProxyAdr->text());
    settings.port = wizard::Cp(m_edProxyPort->text());
    settings.userId = wizard::Cp(m_edProxyUserID->text());
    settings.password = wizard::Cp(m_edProxyPassword->text());
    return settings;
}

// A failed save is only logged; it does not change the wizard's result.
void UpdateWizard::SaveProxySettings() {
    if (!SaveProxyFile(m_context.programHome + std::string(wizard::kProxyFileName), PanelValues()))
        core::LogMessage("Online update: \"UpdateOnline.cfg\" could not be written");
}

// Built from the panel at each call, so a change takes effect in the next request without being
// saved first.
std::string UpdateWizard::RequestSettings() const { return PanelValues().RequestSettings(); }

}  // namespace services
