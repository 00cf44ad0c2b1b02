// The current printer of one print engine and the printer name last asked for: the engine owns
// one Printers object and prints on its QPrinter. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class QPainter;
class QPrinter;
class QPrinterInfo;

namespace printing {

class Printers {
public:
    Printers();
    ~Printers();
    Printers(const Printers&) = delete;
    Printers& operator=(const Printers&) = delete;

    /// Remembers Name (Windows-1252). An empty Name selects the default printer: true. Otherwise
    /// the first installed printer whose name equals Name when both are lower-cased becomes
    /// current, its listed spelling is remembered, its device mode re-applied: true. False when
    /// none matches; the current printer is then kept.
    bool SelectPrinter(std::string_view name);

    /// The name given to the latest SelectPrinter, or the listed spelling when it was found
    /// ("pdf" stays "pdf" when there is no such printer: a sheet run then writes a PDF file).
    const std::string& LastAskedPrinterName() const { return m_askedName; }

    /// The current printer's name; "" when no printer is installed or the current one is not
    /// among the installed printers.
    std::string GetCurrentPrinterName() const;

    /// A fresh printer object for the current queue, so settings left by earlier jobs
    /// (orientation, paper) give way to the queue's defaults, at the queue's default resolution
    /// (300 dpi when the queue gives none). Not while a job runs on the printer.
    void ReapplyDeviceMode();

    /// The current printer (the default printer until one is selected). The object changes on
    /// SelectPrinter and ReapplyDeviceMode: take it again after those.
    QPrinter& CurrentPrinter();

    /// IsRasterTarget of the canvas with the current printer's name.
    bool IsRasterTarget(const QPainter* canvas) const;

    /// Selects the named printer (the current one when the name is empty), re-applies its
    /// device mode and shows the printer report in an information box.
    void ShowPrinterReport(std::string_view printerName);
    /// The same with the extended report; always false.
    bool ShowPrinterInfo(std::string_view printerName);

private:
    void MakePrinter(const QPrinterInfo& info);
    // The heading of a report: selects the named printer, or names the current one.
    std::string PrepareReport(std::string_view printerName);

    std::unique_ptr<QPrinter> m_printer;
    std::string m_askedName;
};

}  // namespace printing
