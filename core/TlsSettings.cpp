#include "core/TlsSettings.h"

#include <fstream>
#include <iterator>
#include <mutex>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/ProgramHome.h"
#include "core/Settings.h"

namespace core {

namespace {

std::mutex g_mutex;
std::shared_ptr<const TlsSettings> g_current = std::make_shared<TlsSettings>();

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(CpToUtf8(path), std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void LoadTlsSettings() {
    auto settings = std::make_shared<TlsSettings>();
    const std::string name = ReadSettingString("TLS", "CAFile", "");
    if (!name.empty()) {
        settings->caFile = name.front() == '/' ? name : ProgramFolder() + name;
        settings->caPem = ReadWholeFile(settings->caFile);
        if (settings->caPem.empty()) LogMessage("TLS: the CAFile cannot be read: " + settings->caFile);
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    g_current = std::move(settings);
}

std::shared_ptr<const TlsSettings> CurrentTlsSettings() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_current;
}

}  // namespace core
