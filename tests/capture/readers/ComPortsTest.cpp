#include <gtest/gtest.h>

#include <filesystem>

#include "capture/readers/ComPorts.h"
#include "core/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

/// A sysfs tree with one USB device (vendor, product) whose interface holds the tty TtyName.
void FakeUsbDevice(const testsupport::TempDir& root, const std::string& vendor, const std::string& product,
                   const std::string& ttyName) {
    const std::string device = root.file("devices/pci0000:00/usb1/1-2/");
    ASSERT_TRUE(testsupport::WriteFileBytes(device + "idVendor", vendor + "\n"));
    ASSERT_TRUE(testsupport::WriteFileBytes(device + "idProduct", product + "\n"));
    std::filesystem::create_directories(device + "1-2:1.0/tty/" + ttyName);
    std::filesystem::create_directories(root.file("bus/usb/devices"));
    std::filesystem::create_directory_symlink(device, root.file("bus/usb/devices/1-2"));
}

TEST(UsbScannerPort, FindsTheComNumberMappedToTheScannersTty) {
    testsupport::TempDir sysfs;
    FakeUsbDevice(sysfs, "080c", "0400", "ttyACM7");
    for (int n = 1; n <= 24; ++n) core::WriteSettingString("Comports", capture::ComportKey(n), "");

    int port = 0;
    EXPECT_FALSE(capture::FindUsbSerialEmulationPort(&port, sysfs.path()));
    core::WriteSettingString("Comports", capture::ComportKey(5), "/dev/ttyACM7");
    EXPECT_TRUE(capture::FindUsbSerialEmulationPort(&port, sysfs.path()));
    EXPECT_EQ(port, 5);
    core::WriteSettingString("Comports", capture::ComportKey(5), "");

    testsupport::TempDir other;
    FakeUsbDevice(other, "080c", "0401", "ttyACM7");
    EXPECT_FALSE(capture::FindUsbSerialEmulationPort(&port, other.path()));
}

}  // namespace
