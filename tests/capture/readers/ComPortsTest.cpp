/*
 * Checks how a USB scanner's COM number is found: the sysfs tree must hold the expected device,
 * and a Comports setting must map its tty to a number.
 */
#include <gtest/gtest.h>

#include "capture/readers/ComPorts.h"
#include "core/Settings.h"
#include "tests/capture/readers/FakeSysfs.h"
#include "tests/support/TestSupport.h"

namespace {

using readertest::FakeUsbDevice;

TEST(UsbScannerPort, FindsTheComNumberMappedToTheScannersTty) {
    testsupport::TempDir sysfs;
    FakeUsbDevice(sysfs, "080c", "0400", "ttyACM7");
    // A mapping left in any of COM1 to COM24 could satisfy the first look-up, which must fail.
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
