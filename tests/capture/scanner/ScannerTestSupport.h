// Helpers of the scanner tests: SANE's test backend under a configuration of the test's own, and
// a SANE stand-in for frames a real backend cannot be made to send.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "capture/scanner/SaneIF.h"
#include "tests/support/TestSupport.h"

namespace scannertest {

/// The checked-in configuration folder (dll.conf with "test" alone, test.conf in Color mode with
/// the colour pattern), as CTest hands it over in SANE_CONFIG_DIR.
inline std::string SharedConfigFolder() {
    const char* folder = std::getenv("SANE_CONFIG_DIR");
    return folder ? folder : "";
}

/// Points SANE at a copy of the shared configuration in Folder while it lives, with the values of
/// Settings in place of the configuration's ({"read-status-code", "\"SANE_STATUS_CANCELLED\""})
/// and Backends as dll.conf. SANE reads its configuration when a helper starts, so this holds
/// from the next session on; the shared folder is back afterwards. Active is false when a
/// setting is not in the configuration.
class OwnSaneConfig {
public:
    OwnSaneConfig(const QTemporaryDir& folder, const std::vector<std::pair<std::string, std::string>>& settings,
                  const std::string& backends = "test\n") {
        std::string conf = testsupport::ReadFileBytes(SharedConfigFolder() + "/test.conf");
        for (const auto& [key, value] : settings) {
            const auto at = conf.find("\n" + key + " ");
            if (at == std::string::npos) return;
            const auto end = conf.find('\n', at + 1);
            conf.replace(at + 1, end - at - 1, key + " " + value);
        }
        const std::string path = folder.path().toStdString();
        testsupport::WriteFileBytes(path + "/test.conf", conf);
        testsupport::WriteFileBytes(path + "/dll.conf", backends);
        m_previous = SharedConfigFolder();
        setenv("SANE_CONFIG_DIR", path.c_str(), 1);
        active = true;
    }
    /// Only the read status ("SANE_STATUS_CANCELLED") changed.
    OwnSaneConfig(const QTemporaryDir& folder, const std::string& readStatus, const std::string& backends = "test\n")
        : OwnSaneConfig(folder, {{"read-status-code", "\"" + readStatus + "\""}}, backends) {}
    ~OwnSaneConfig() {
        if (active) setenv("SANE_CONFIG_DIR", m_previous.c_str(), 1);
    }
    OwnSaneConfig(const OwnSaneConfig&) = delete;
    OwnSaneConfig& operator=(const OwnSaneConfig&) = delete;

    bool active = false;

private:
    std::string m_previous;
};

#define USE_OWN_SANE_CONFIG(folder, ...)                                 \
    const scannertest::OwnSaneConfig ownSaneConfig(folder, __VA_ARGS__); \
    ASSERT_TRUE(ownSaneConfig.active) << "a setting is missing from the shared test.conf"

/// One device, "fake:0", whose scan is the frames given; options: none.
class FakeSane : public capture::SaneIF {
public:
    std::vector<SANE_Parameters> parameters;
    std::vector<std::vector<unsigned char>> bytes;

    SANE_Status Init() override { return SANE_STATUS_GOOD; }
    SANE_Status GetDevices(std::vector<capture::SaneDevice>& devices) override {
        devices = {{"fake:0", "Fake", "Scanner", "flatbed scanner"}};
        return SANE_STATUS_GOOD;
    }
    SANE_Status Open(const std::string& name, SANE_Handle* handle) override {
        *handle = this;
        return name == "fake:0" ? SANE_STATUS_GOOD : SANE_STATUS_INVAL;
    }
    const SANE_Option_Descriptor* GetOptionDescriptor(SANE_Handle, SANE_Int) override { return nullptr; }
    SANE_Status ControlOption(SANE_Handle, SANE_Int, SANE_Action, void*, SANE_Int*) override {
        return SANE_STATUS_INVAL;
    }
    SANE_Status Start(SANE_Handle) override {
        if (m_frame + 1 >= static_cast<int>(parameters.size())) return SANE_STATUS_INVAL;
        ++m_frame;
        m_read = 0;
        return SANE_STATUS_GOOD;
    }
    SANE_Status GetParameters(SANE_Handle, SANE_Parameters* p) override {
        *p = parameters[m_frame];
        return SANE_STATUS_GOOD;
    }
    SANE_Status Read(SANE_Handle, SANE_Byte* data, SANE_Int maxLength, SANE_Int* length) override {
        const auto& frame = bytes[m_frame];
        *length = static_cast<SANE_Int>(std::min<std::size_t>(maxLength, frame.size() - m_read));
        if (*length == 0) return SANE_STATUS_EOF;
        std::copy_n(frame.begin() + static_cast<long>(m_read), *length, data);
        m_read += static_cast<std::size_t>(*length);
        return SANE_STATUS_GOOD;
    }
    void Cancel(SANE_Handle) override { m_frame = -1; }
    void Close(SANE_Handle) override {}
    void Exit() override {}

private:
    int m_frame = -1;
    std::size_t m_read = 0;
};

}  // namespace scannertest
