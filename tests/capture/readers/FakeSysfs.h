// A fake sysfs tree for the USB scanner look-up.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"

namespace readertest {

/// A sysfs tree with one USB device (vendor, product) whose interface holds the tty TtyName.
inline void FakeUsbDevice(const testsupport::TempDir& root, const std::string& vendor, const std::string& product,
                          const std::string& ttyName) {
    const std::string device = root.file("devices/pci0000:00/usb1/1-2/");
    ASSERT_TRUE(testsupport::WriteFileBytes(device + "idVendor", vendor + "\n"));
    ASSERT_TRUE(testsupport::WriteFileBytes(device + "idProduct", product + "\n"));
    std::filesystem::create_directories(device + "1-2:1.0/tty/" + ttyName);
    std::filesystem::create_directories(root.file("bus/usb/devices"));
    std::filesystem::create_directory_symlink(device, root.file("bus/usb/devices/1-2"));
}

}  // namespace readertest
