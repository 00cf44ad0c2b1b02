/*
 * Maps port numbers to device paths through the settings, and finds a USB scanner's port number by
 * walking the same map backwards. TryOpenComport and FindUsbSerialEmulationPort both get their
 * paths from ComportDevice, so the rule for a port without a setting stands in one place. Paths
 * stay Windows-1252 until just before Qt or the file system needs them as UTF-8. Nothing is
 * remembered between calls.
 */
#include "capture/readers/ComPorts.h"

#include <QSerialPort>
#include <filesystem>
#include <fstream>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/Settings.h"
#include "core/SystemInfo.h"
#include "core/TextUtils.h"

namespace capture {

namespace fs = std::filesystem;

namespace {

// A file that is missing or unreadable gives "", which equals no id, so entries without an
// "idVendor" are simply passed over.
std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

/// The canonical form of a device path, or the path itself when it does not resolve.
fs::path Canonical(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::canonical(path, ec);
    return ec ? path : resolved;
}

/// The name of the tty node of the USB device folder Device ("ttyACM0", "ttyUSB0"); "" if none.
std::string TtyOf(const fs::path& device) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(device, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The prefix has six letters, so "ttyUSB0" passes while a bare "ttyUSB" is too short to
        // hold a number.
        if ((name.starts_with("ttyACM") || name.starts_with("ttyUSB")) && name.size() > 6 &&
            core::IsDigitsOnly(name.substr(6)))
            return name;
    }
    return {};
}

}  // namespace

std::string ComportKey(int port) { return core::ComputerName() + " COM" + std::to_string(port); }

std::string ComportDevice(int port) {
    if (port < kFirstComport || port > kLastComport) return {};
    // Without a setting, port 1 becomes "/dev/ttyS0" and port 24 "/dev/ttyS23".
    return core::ReadSettingString("Comports", ComportKey(port), "/dev/ttyS" + std::to_string(port - 1));
}

bool TryOpenComport(int port, std::string* error) {
    const std::string device = ComportDevice(port);
    if (device.empty()) {
        if (error) *error = "No port " + std::to_string(port);
        return false;
    }
    QSerialPort serial(QString::fromStdString(core::CpToUtf8(device)));
    if (!serial.open(QIODevice::ReadWrite)) {
        if (error) *error = core::Utf8ToCp(serial.errorString().toStdString());
        return false;
    }
    serial.close();
    return true;
}

bool FindUsbSerialEmulationPort(int* port, std::string_view sysfsRoot) {
    const fs::path usbDevices = fs::path(core::CpToUtf8(sysfsRoot)) / "bus" / "usb" / "devices";
    std::string tty;
    std::error_code ec;
    for (auto it = fs::directory_iterator(usbDevices, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path device = it->path();
        if (FirstLine(device / "idVendor") == "080c" && FirstLine(device / "idProduct") == "0400") {
            tty = TtyOf(Canonical(device));
            // A matching device that has no tty does not end the search, since a later one may
            // have it.
            if (!tty.empty()) break;
        }
    }
    if (tty.empty()) {
        core::LogMessage("FindUsbSerialEmulationPort: no USB scanner 080c:0400 with a tty found");
        return false;
    }
    const fs::path node = Canonical(fs::path("/dev") / tty);
    for (int n = kFirstComport; n <= kLastComport; ++n) {
        // Both sides are resolved, so a setting that names a link matches the node it leads to.
        // When two ports name the same device, the lower number wins.
        if (Canonical(fs::path(core::CpToUtf8(ComportDevice(n)))) == node) {
            *port = n;
            return true;
        }
    }
    core::LogMessage("FindUsbSerialEmulationPort: the scanner's " + tty + " is mapped to no COM port");
    return false;
}

}  // namespace capture
