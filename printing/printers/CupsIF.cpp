#include "printing/printers/CupsIF.h"

#include <cups/cups.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <memory>

#include "core/Cp1252.h"

// The PPD calls are marked deprecated in libcups 2.x but remain the way to read a queue's PPD.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

namespace printing {

namespace {

struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;

DestPtr NamedDest(std::string_view queue) {
    if (queue.empty()) return {};  // an empty name would mean the default queue
    const std::string name = core::CpToUtf8(queue);
    return DestPtr(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr));
}

// The queue's PPD, fetched into a temporary file that goes with the object.
class QueuePpd {
public:
    explicit QueuePpd(std::string_view queue) {
        if (queue.empty()) return;
        const std::string name = core::CpToUtf8(queue);
        const char* file = cupsGetPPD2(CUPS_HTTP_DEFAULT, name.c_str());
        if (!file) return;
        m_file = file;
        m_ppd = ppdOpenFile(m_file.c_str());
    }
    ~QueuePpd() {
        if (m_ppd) ppdClose(m_ppd);
        if (!m_file.empty()) unlink(m_file.c_str());
    }
    QueuePpd(const QueuePpd&) = delete;
    QueuePpd& operator=(const QueuePpd&) = delete;
    ppd_file_t* get() const { return m_ppd; }

private:
    std::string m_file;
    ppd_file_t* m_ppd = nullptr;
};

}  // namespace

std::optional<int> CupsPrinterType(std::string_view queue) {
    const DestPtr dest = NamedDest(queue);
    if (!dest) return std::nullopt;
    const char* value = cupsGetOption("printer-type", dest->num_options, dest->options);
    if (!value) return std::nullopt;
    int type = 0;
    const std::string_view text(value);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), type);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return type;
}

std::string CupsPrinterManufacturer(std::string_view queue) {
    const QueuePpd ppd(queue);
    if (!ppd.get() || !ppd.get()->manufacturer) return {};
    return core::Utf8ToCp(ppd.get()->manufacturer);
}

std::optional<int> ParsePpdResolution(std::string_view text) {
    int across = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, across);
    if (ec != std::errc() || across <= 0) return std::nullopt;
    if (p != end && *p == 'x') {  // "300x600dpi": the dots down are not needed
        int down = 0;
        auto [q, ec2] = std::from_chars(p + 1, end, down);
        if (ec2 != std::errc() || down <= 0) return std::nullopt;
        p = q;
    }
    const std::string_view unit(p, static_cast<std::size_t>(end - p));
    if (unit == "dpi") return across;
    if (unit == "dpcm") return static_cast<int>(std::lround(across * 2.54));
    return std::nullopt;
}

std::optional<int> CupsDefaultResolution(std::string_view queue) {
    {
        const QueuePpd ppd(queue);
        if (ppd.get()) {
            if (ppd_attr_t* attr = ppdFindAttr(ppd.get(), "DefaultResolution", nullptr); attr && attr->value) {
                if (auto dpi = ParsePpdResolution(attr->value)) return dpi;
            }
        }
    }
    const DestPtr dest = NamedDest(queue);
    if (!dest) return std::nullopt;
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get());
    if (!info) return std::nullopt;
    std::optional<int> result;
    if (ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info, "printer-resolution");
        attr && ippGetValueTag(attr) == IPP_TAG_RESOLUTION) {
        int down = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int across = ippGetResolution(attr, 0, &down, &units);
        if (across > 0) {
            result = units == IPP_RES_PER_CM ? static_cast<int>(std::lround(across * 2.54)) : across;
        }
    }
    cupsFreeDestInfo(info);
    return result;
}

}  // namespace printing

#pragma GCC diagnostic pop
