// Helpers of the plug-in binding tests: a fresh program home per test with the built test plug-ins
// copied in under the names the program looks for, environment variables set for one scope, the
// lines a test plug-in logged, test pictures, and the messages of "log.txt" without their time stamps.
#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/ProgramHome.h"
#include "tests/support/TestSupport.h"

namespace plugintest {

namespace fs = std::filesystem;

/// A temporary program home while it lives; the previous one comes back afterwards.
class PluginTestHome {
public:
    PluginTestHome() : m_previous(core::ProgramFolder()) { core::SetProgramFolder(m_dir.path()); }
    ~PluginTestHome() { core::SetProgramFolder(m_previous); }
    PluginTestHome(const PluginTestHome&) = delete;
    PluginTestHome& operator=(const PluginTestHome&) = delete;

    const std::string& path() const { return m_dir.path(); }
    std::string file(const std::string& relative) const { return m_dir.file(relative); }

    /// Copies the built module Built (a file name in the plug-in build folder) to Relative below
    /// the home; returns the copy's path.
    std::string Install(const std::string& built, const std::string& relative) const {
        const fs::path target = fs::path(m_dir.path()) / relative;
        fs::create_directories(target.parent_path());
        fs::copy_file(std::string(ORVANTA_CAPTURE_PLUGIN_DIR) + built, target, fs::copy_options::overwrite_existing);
        return target.string();
    }
    /// Starts "log.txt", so that the program's log lines are written.
    void StartLog() const { testsupport::WriteFileBytes(file("log.txt"), ""); }
    /// The messages of "log.txt", without their time stamps.
    std::vector<std::string> LogMessages() const {
        std::vector<std::string> messages;
        std::istringstream in(testsupport::ReadFileBytes(file("log.txt")));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            messages.push_back(line.size() > 20 ? line.substr(20) : line);
        }
        return messages;
    }

private:
    testsupport::TempDir m_dir;
    std::string m_previous;
};

/// Sets (or, with no value, removes) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        Set(value);
    }
    ~ScopedEnv() { Set(m_old); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(m_name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    std::string m_name;
    std::optional<std::string> m_old;
};

/// A picture of Size in one colour, saved in Format ("JPG", "BMP").
inline QByteArray PictureBytes(QSize size, const char* format, Qt::GlobalColor colour = Qt::darkBlue) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format, 90);
    return bytes;
}

/// The lines of a file a test plug-in logged to; empty when there is none.
inline std::vector<std::string> FileLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(testsupport::ReadFileBytes(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace plugintest
