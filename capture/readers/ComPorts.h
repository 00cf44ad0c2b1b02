// Serial ports by number, as the reader list names them (COM1 to COM24), mapped to Linux devices
// per workstation: the program settings file's [Comports] "<computer name> COM<n>" names the
// device, else "/dev/ttyS<n-1>". The map is read each time a port is opened or tested.
// Texts and paths are Windows-1252 (device paths are ASCII in practice).
#pragma once

#include <string>
#include <string_view>

namespace capture {

inline constexpr int kFirstComport = 1;
inline constexpr int kLastComport = 24;

/// The settings key of port N for this computer ("<computer name> COM<n>").
std::string ComportKey(int port);
/// The device of port N (1 to 24); "" for any other number.
std::string ComportDevice(int port);
/// True when port N opens (it is closed again at once); *Error says why not.
bool TryOpenComport(int port, std::string* error = nullptr);

/// The port of the USB barcode scanner in serial emulation (USB 080c:0400): the scanner's tty
/// under the sysfs root ("/sys" unless given), matched against the devices of ports 1 to 24
/// after resolving links. False, with a log line, when there is no scanner or no port maps it.
bool FindUsbSerialEmulationPort(int* port, std::string_view sysfsRoot = "/sys");

}  // namespace capture
