/*
 * Opens the serial ports of the readers in ReaderList and hands their readings to one callback.
 * OpenReaders closes what was open and calls OpenReaderPort for each item, which loads the
 * interface and ties the port's signals and timer to a framer of its own. Data then runs from
 * readyRead through Receive and the framer to Deliver, or from the timer through TimerFired to
 * Deliver, so a running Qt event loop is needed. Closed ports wait in m_closing, because the
 * callback may close the readers while one of their signals is still being handled.
 */
#include "capture/readers/VisitorReader.h"

#include <QSerialPort>
#include <QTimer>

#include "capture/readers/ComPorts.h"
#include "capture/readers/ReaderFramer.h"
#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace capture {

namespace {

constexpr int kOpenWriteWaitMs = 1000;

class QtReaderTimer : public ReaderTimer {
public:
    QTimer timer;
    QtReaderTimer() { timer.setSingleShot(true); }
    void Start(int ms) override { timer.start(ms); }
    void Stop() override { timer.stop(); }
};

QSerialPort::Parity ToQt(ReaderParity p) {
    switch (p) {
        case ReaderParity::Even:
            return QSerialPort::EvenParity;
        case ReaderParity::Odd:
            return QSerialPort::OddParity;
        case ReaderParity::None:
            break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::StopBits ToQt(ReaderStopBits s) {
    switch (s) {
        case ReaderStopBits::OneAndHalf:
            return QSerialPort::OneAndHalfStop;
        case ReaderStopBits::Two:
            return QSerialPort::TwoStop;
        case ReaderStopBits::One:
            break;
    }
    return QSerialPort::OneStop;
}

std::string NameOf(const std::string& item) {
    const std::size_t eq = item.find('=');
    return eq == std::string::npos ? item : item.substr(0, eq);
}

std::string SettingsOf(const std::string& item) {
    const std::size_t eq = item.find('=');
    // Tabs already separate the items of ReaderList, so the settings inside an item are parted by
    // semicolons and turned into tabs for GetTabbedParam. "Gate=Comport=3;Interface=X" has the
    // name "Gate", and everything after the first "=" is settings.
    return eq == std::string::npos ? std::string() : core::SemicolonsToTabs(item.substr(eq + 1));
}

}  // namespace

// The framer points to the timer beside it, and the signal handlers hold the address of the whole
// object, so a Port must stay at one place in memory. Members are destroyed in reverse order,
// which ends the framer before its timer.
struct VisitorReader::Port {
    int index = 0;
    std::string name;
    QSerialPort serial;
    QtReaderTimer timer;
    std::unique_ptr<ReaderFramer> framer;
};

VisitorReader::VisitorReader() = default;

VisitorReader::~VisitorReader() {
    CloseReaders();
    // The delayed clearing that CloseReaders asks for is bound to this object and will not run
    // once it is gone, so the ports are freed here.
    m_closing.clear();
}

std::vector<std::string> VisitorReader::Items() const {
    std::vector<std::string> items;
    std::size_t from = 0;
    // An empty item between two tabs is kept, so that indexes stay equal to positions in the list;
    // a tab at the very end adds none. "A", tab, tab, "B", tab gives "A", "" and "B".
    while (from < ReaderList.size()) {
        const std::size_t tab = ReaderList.find('\t', from);
        const std::size_t end = tab == std::string::npos ? ReaderList.size() : tab;
        items.push_back(ReaderList.substr(from, end - from));
        from = end + 1;
    }
    return items;
}

std::string VisitorReader::GetReaderSettings(int index) const {
    const auto items = Items();
    if (index < 0 || index >= static_cast<int>(items.size())) return {};
    return SettingsOf(items[index]);
}

std::string VisitorReader::GetReaderName(int index) const {
    const auto items = Items();
    if (index < 0 || index >= static_cast<int>(items.size())) return {};
    return NameOf(items[index]);
}

std::string VisitorReader::GetAdamReaderNames() const {
    std::string names;
    for (const std::string& item : Items()) {
        if (!AllReadersAreAdam && !core::IsSameText(core::GetTabbedParam("SearchFound", SettingsOf(item)), "Adam"))
            continue;
        if (!names.empty()) names += '\t';
        names += NameOf(item);
    }
    return names;
}

std::vector<int> VisitorReader::OpenIndexes() const {
    std::vector<int> indexes;
    for (const auto& port : m_ports) indexes.push_back(port->index);
    return indexes;
}

bool VisitorReader::OpenReaders(ResultCallback callback) {
    // Closing first releases the devices, so opening the same list again does not find them held
    // by this object.
    CloseReaders();
    ReaderOpenErrors.clear();
    m_callback = std::move(callback);
    const auto items = Items();
    bool allOpened = true;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const int result = OpenReaderPort(i);
        // A reader without an Interface setting is neither opened nor a failure, so a list of only
        // such readers still answers true.
        if (result != kNoInterface && result != kPortFailed) continue;
        allOpened = false;
        const std::string settings = SettingsOf(items[i]);
        const std::string message = result == kNoInterface
                                        ? "Interface \"" + core::GetTabbedParam("Interface", settings) + "\" saknas"
                                        : "Kunde inte "
                                          "\xF6"
                                          "ppna comport " +
                                              core::GetTabbedParam("Comport", settings);
        if (!ReaderOpenErrors.empty()) ReaderOpenErrors += '\t';
        ReaderOpenErrors += NameOf(items[i]) + "=" + message;
    }
    return allOpened;
}

int VisitorReader::OpenReaderPort(int index) {
    const std::string settings = GetReaderSettings(index);
    const std::string interfaceName = core::GetTabbedParam("Interface", settings);
    if (interfaceName.empty()) return kNotUsed;

    std::int32_t comport = kFirstComport;
    // A missing, unreadable or out-of-range number, such as "30", falls back to port 1.
    if (!core::TryStrToInt32(core::GetTabbedParam("Comport", settings), &comport) || comport < kFirstComport ||
        comport > kLastComport)
        comport = kFirstComport;

    std::string folder = ReaderInterfaceFolder;
    // LoadReaderInterface expects the final slash. An empty folder stays empty, since adding one
    // would turn it into the root folder.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    auto def = LoadReaderInterface(folder, interfaceName);
    if (!def) return kNoInterface;
    // This is stored before the port is opened, so the definition is there even when opening
    // fails.
    m_interfaces[interfaceName] = *def;

    auto port = std::make_unique<Port>();
    port->index = index;
    port->name = GetReaderName(index);
    port->framer = std::make_unique<ReaderFramer>(*def, &port->timer);
    QSerialPort& serial = port->serial;
    // Settings made before open are applied by QSerialPort as part of opening.
    serial.setPortName(QString::fromStdString(core::CpToUtf8(ComportDevice(comport))));
    serial.setBaudRate(def->baud);
    serial.setParity(ToQt(def->parity));
    serial.setDataBits(static_cast<QSerialPort::DataBits>(def->dataBits));
    serial.setStopBits(ToQt(def->stopBits));
    serial.setFlowControl(QSerialPort::NoFlowControl);
    if (!serial.open(QIODevice::ReadWrite)) {
        core::LogMessage("Reader " + port->name + ": " + core::Utf8ToCp(serial.errorString().toStdString()));
        return kPortFailed;
    }
    // Pseudo-terminals and some adapters refuse DTR; the reader works without it.
    if (!serial.setDataTerminalReady(true) && !m_dtrRefusalLogged) {
        m_dtrRefusalLogged = true;
        core::LogMessage("Reader " + port->name + ": the port refuses DTR");
    }
    // A refused DTR leaves its error in the port object, so it is removed before the error handler
    // below is connected.
    serial.clearError();

    // The unique_ptr is moved into m_ports below, but the Port itself stays where it is, so this
    // address holds until CloseReaders has disconnected the handlers and the port is freed.
    Port* raw = port.get();
    connect(&serial, &QSerialPort::readyRead, this, [this, raw] { Receive(*raw); });
    connect(&serial, &QSerialPort::errorOccurred, this, [this, raw](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::NoError) return;
        // After an error the answer to the "Open" text may never come, so the next chunk is taken
        // as data.
        raw->framer->SetDiscardNext(false);
        core::LogMessage("Reader " + raw->name + ": port error " +
                         core::Utf8ToCp(raw->serial.errorString().toStdString()));
        // A vanished device reports without end while it stays open.
        if (error == QSerialPort::ResourceError) raw->serial.close();
    });
    connect(&port->timer.timer, &QTimer::timeout, this, [this, raw] {
        if (auto reading = raw->framer->TimerFired()) Deliver(raw->index, *reading);
    });

    // Only this type is sent the "Open" text, as its branch in Feed is the one that looks at the
    // discard flag.
    if (!def->open.empty() && core::IsSameText(def->type, "Generic")) {
        // The flag is set before the write, so that an answer arriving during the wait is dropped
        // as well.
        port->framer->SetDiscardNext(true);
        serial.write(def->open.data(), static_cast<qint64>(def->open.size()));
        // If the text was not written within the wait, no answer is expected, and dropping the
        // next chunk would lose a card.
        if (!serial.waitForBytesWritten(kOpenWriteWaitMs)) port->framer->SetDiscardNext(false);
    }
    // Only ports that opened get here, so a place in m_ports can differ from the list index: if
    // item 0 fails, the first port carries index 1.
    m_ports.push_back(std::move(port));
    return kOpened;
}

void VisitorReader::Receive(Port& port) {
    const QByteArray bytes = port.serial.readAll();
    // An empty chunk has to stop here, because the framer of a plain reader would return it as an
    // empty reading.
    if (bytes.isEmpty()) return;
    CurrentReaderIndex = port.index;
    if (auto reading = port.framer->Feed(bytes.toStdString())) Deliver(port.index, *reading);
}

void VisitorReader::Deliver(int index, const std::string& reading) {
    // Receive has set this for its own chunk, but a reading ended by the timer may come after
    // another reader's chunk has changed it.
    CurrentReaderIndex = index;
    // The callback may close the readers, so neither caller touches the port after this returns.
    if (m_callback) m_callback(reading);
}

void VisitorReader::CloseReaders() {
    // A reading handler may close the readers from inside a port's own signal: free the ports
    // once control is back in the event loop.
    for (auto& port : m_ports) {
        port->timer.Stop();
        port->serial.close();
        // Once disconnected, no signal of the closed port can reach a handler that holds its
        // address.
        QObject::disconnect(&port->serial, nullptr, this, nullptr);
        QObject::disconnect(&port->timer.timer, nullptr, this, nullptr);
        m_closing.push_back(std::move(port));
    }
    m_ports.clear();
    // A zero delay still waits for the event loop, by which time the handler that led here has
    // normally returned. If several closings queue this call, the first clears the list and the
    // rest find it empty.
    if (!m_closing.empty()) QTimer::singleShot(0, this, [this] { m_closing.clear(); });
}

}  // namespace capture
