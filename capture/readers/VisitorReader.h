// The reader runtime: opens the serial card and barcode readers of the workstation's reader list
// on their ports, frames what each sends by its interface file and hands every reading to one
// callback on the UI thread. Each opened reader has its own port, framer and end-of-reading timer.
//
// Reader list: TAB-separated items "<name>=<settings>", the settings a semicolon parameter string
// ("Comport", "Interface", "SearchField", "URL", "SearchFound"). A reader is found by its 0-based
// position (its index). Texts are Windows-1252; UI thread only.
#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capture/readers/ReaderInterface.h"

namespace capture {

class VisitorReader : public QObject {
    Q_OBJECT
public:
    using ResultCallback = std::function<void(const std::string& reading)>;

    VisitorReader();
    ~VisitorReader() override;

    std::string ReaderList;
    /// The folder of the interface files, ending in "/".
    std::string ReaderInterfaceFolder;
    /// One "<reader name>=<message>" item per reader that failed in the last OpenReaders.
    std::string ReaderOpenErrors;
    /// The reader whose data arrived last; -1 until the first data.
    int CurrentReaderIndex = -1;
    bool AllReadersAreAdam = false;
    bool OfferAdamAction = false;

    /// Closes open readers, then opens every reader of ReaderList. False when any failed (its
    /// message in ReaderOpenErrors); the others open all the same.
    bool OpenReaders(ResultCallback callback);
    void CloseReaders();

    /// The settings of the reader at Index as a tabbed parameter string; "" past the end.
    std::string GetReaderSettings(int index) const;
    /// The name of the reader at Index; "" past the end.
    std::string GetReaderName(int index) const;
    /// TAB-joined names of the readers acting as I/O inputs ("SearchFound=Adam", or all readers
    /// when AllReadersAreAdam), no final TAB.
    std::string GetAdamReaderNames() const;

    /// The opened readers' indexes, in list order.
    std::vector<int> OpenIndexes() const;

private:
    struct Port;

    enum OpenResult { kOpened = 0, kNotUsed = -1, kNoInterface = 1, kPortFailed = 2 };
    std::vector<std::string> Items() const;
    int OpenReaderPort(int index);
    void Receive(Port& port);
    void Deliver(int index, const std::string& reading);

    ResultCallback m_callback;
    /// Decoded interface files by name, as read while opening.
    std::map<std::string, ReaderInterface> m_interfaces;
    std::vector<std::unique_ptr<Port>> m_ports;
    /// Closed ports, freed once control is back in the event loop.
    std::vector<std::unique_ptr<Port>> m_closing;
    bool m_dtrRefusalLogged = false;
};

}  // namespace capture
