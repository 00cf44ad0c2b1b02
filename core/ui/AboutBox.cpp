#include "core/ui/AboutBox.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "core/FileHelpers.h"
#include "core/MessageSink.h"
#include "core/NumberFormat.h"
#include "core/ProgramHome.h"
#include "core/SystemInfo.h"
#include "core/qt/QtText.h"
#include "core/ui/AboutDefaults.h"
#include "core/ui/TJovLabel.h"
#include "core/ui/TJovPanel.h"
#include "core/ui/TranslateForm.h"
#include "core/ui/UiThread.h"

using namespace core::literals;

namespace core {

namespace {

bool IsLoopback(in_addr_t addressNetworkOrder) { return (ntohl(addressNetworkOrder) >> 24) == 127; }

std::string Dotted(in_addr address) {
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &address, text, sizeof text) ? std::string(text) : std::string();
}

std::string FirstInterfaceAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    std::string found;
    for (ifaddrs* entry = list; entry && found.empty(); entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK)) continue;
        const in_addr address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if (!IsLoopback(address.s_addr)) found = Dotted(address);
    }
    freeifaddrs(list);
    return found;
}

const QString kLinkStyle = QStringLiteral("color: navy; font-weight: bold;");
const QString kLinkHoverStyle = QStringLiteral("color: blue; font-weight: bold;");

class AboutDialog final : public QDialog {
public:
    AboutDialog(std::string_view web, std::string_view mail, std::string_view version, std::string_view info,
                bool showFileDate, const QPixmap* picture)
        : QDialog(nullptr) {
        setObjectName(QStringLiteral("dlgImAbout"));
        setWindowTitle(QStringLiteral("Om"));
        auto* layout = new QVBoxLayout(this);

        auto* top = new QHBoxLayout();
        auto* picturePanel = new TJovPanel(this);
        picturePanel->setObjectName(QStringLiteral("paPicture"));
        auto* pictureLayout = new QVBoxLayout(picturePanel);
        auto* pictureLabel = new QLabel(picturePanel);
        pictureLabel->setObjectName(QStringLiteral("imPicture"));
        pictureLabel->setAlignment(Qt::AlignCenter);
        pictureLabel->setMinimumSize(240, 80);
        if (picture && !picture->isNull())
            pictureLabel->setPixmap(*picture);
        else if (!kAboutPicture.empty())
            pictureLabel->setPixmap(QPixmap(CpToQString(kAboutPicture)));
        pictureLayout->addWidget(pictureLabel);
        top->addWidget(picturePanel, 1);
        m_infoPicture = new QLabel(this);
        m_infoPicture->setObjectName(QStringLiteral("imInfo"));
        m_infoPicture->setFixedSize(15, 9);
        m_infoPicture->setPixmap(InfoPicture());
        m_infoPicture->installEventFilter(this);
        top->addWidget(m_infoPicture, 0, Qt::AlignTop | Qt::AlignRight);
        layout->addLayout(top);

        auto* links = new QGridLayout();
        m_webCaption = new QLabel(QStringLiteral("Websida:"), this);
        m_mailCaption = new QLabel(QStringLiteral("E-post:"), this);
        links->addWidget(m_webCaption, 0, 0);
        links->addWidget(m_mailCaption, 1, 0);
        m_web = Link(QStringLiteral("JovLabel1"), web.empty() ? kAboutWebCaption : web);
        m_mail = Link(QStringLiteral("JovLabel2"), mail.empty() ? kAboutMailCaption : mail);
        links->addWidget(m_web, 0, 1);
        links->addWidget(m_mail, 1, 1);
        links->setColumnStretch(1, 1);
        layout->addLayout(links);

        auto* versionLabel = new QLabel(CpToQString("Version: " + std::string(version)), this);
        versionLabel->setObjectName(QStringLiteral("laVersion"));
        versionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(versionLabel);

        auto* infoLabel = new QLabel(this);
        infoLabel->setObjectName(QStringLiteral("laInfo"));
        infoLabel->setWordWrap(true);
        if (!info.empty()) {
            infoLabel->setText(CpToQString(info));
        } else if (showFileDate) {
            const std::string stamp = FileDateTimeText(ModuleFileName());
            if (!stamp.empty()) infoLabel->setText(CpToQString("Datum: " + stamp));
        }
        layout->addWidget(infoLabel);

        auto* bottom = new QHBoxLayout();
        bottom->addWidget(new QLabel(CpToQString("Fysiskt minne tillgängligt:"_cp), this));
        auto* memory = new QLabel(CpToQString(PhysicalMemoryText()), this);
        memory->setObjectName(QStringLiteral("laMemory"));
        bottom->addWidget(memory);
        bottom->addStretch(1);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("btOK"));
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        bottom->addWidget(ok);
        layout->addLayout(bottom);

        TranslateForm(this, "JovLabel1;JovLabel2");
        // Rows with nothing to show are left out: a link without text, a picture panel without a
        // picture, an empty information line.
        for (auto [caption, link] : {std::pair{m_webCaption, m_web}, std::pair{m_mailCaption, m_mail}}) {
            const bool shown = !link->text().isEmpty();
            caption->setVisible(shown);
            link->setVisible(shown);
        }
        picturePanel->setVisible(!pictureLabel->pixmap().isNull());
        infoLabel->setVisible(!infoLabel->text().isEmpty());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            if (watched == m_infoPicture) {
                ShowInfoBox(AboutSystemInfoText());
                return true;
            }
            if (watched == m_web || watched == m_mail) {
                auto* link = static_cast<QLabel*>(watched);
                if (!link->text().isEmpty())
                    QDesktopServices::openUrl(QUrl(
                        (watched == m_web ? QStringLiteral("http://") : QStringLiteral("mailto:")) + link->text()));
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    TJovLabel* Link(const QString& name, std::string_view text) {
        auto* link = new TJovLabel(this);
        link->setObjectName(name);
        link->setText(CpToQString(text));
        link->setStyleSheet(kLinkStyle);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
        connect(link, &TJovLabel::mouseEnter, this, [](TJovLabel* label) { label->setStyleSheet(kLinkHoverStyle); });
        connect(link, &TJovLabel::mouseLeave, this, [](TJovLabel* label) { label->setStyleSheet(kLinkStyle); });
        return link;
    }

    // A small grey "i" (its dot and its stem) in the middle of the 15 x 9 corner picture: a mark
    // that tells there is more to see, not an empty frame.
    static QPixmap InfoPicture() {
        QPixmap pixmap(15, 9);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.fillRect(6, 0, 3, 2, Qt::gray);
        painter.fillRect(6, 3, 3, 6, Qt::gray);
        return pixmap;
    }

    QLabel* m_infoPicture = nullptr;
    QLabel* m_webCaption = nullptr;
    QLabel* m_mailCaption = nullptr;
    TJovLabel* m_web = nullptr;
    TJovLabel* m_mail = nullptr;
};

}  // namespace

bool ShowImAbout(std::string_view webCaption, std::string_view mailCaption, std::string_view version,
                 std::string_view info, bool showFileDate, const QPixmap* picture) {
    if (!IsUiThread()) return false;
    AboutDialog dialog(webCaption, mailCaption, version, info, showFileDate, picture);
    dialog.exec();
    return true;
}

std::string AboutSystemInfoText() {
    return "Username: " + CurrentUserName() + "\r\nDomain: " + UserDomainName() + "\r\nMachine: " + ComputerName() +
           "\r\nLocalIP: " + LocalIpAddress();
}

std::string PhysicalMemoryText() {
    const int64_t bytes = MemoryStatusValue(0);
    const double megabytes = bytes > 0 ? static_cast<double>(bytes) / 1048576.0 : 0.0;
    return FormatFloat("#,##0", megabytes) + " MB";
}

std::string LocalIpAddress() {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &result) != 0 || !result) return {};
    std::vector<in_addr> addresses;
    for (addrinfo* entry = result; entry; entry = entry->ai_next)
        if (entry->ai_family == AF_INET) addresses.push_back(reinterpret_cast<sockaddr_in*>(entry->ai_addr)->sin_addr);
    freeaddrinfo(result);
    if (addresses.empty()) return {};
    bool allLoopback = true;
    for (const in_addr& a : addresses) allLoopback = allLoopback && IsLoopback(a.s_addr);
    if (allLoopback) {
        const std::string interfaceAddress = FirstInterfaceAddress();
        if (!interfaceAddress.empty()) return interfaceAddress;
    }
    return Dotted(addresses.back());
}

}  // namespace core
