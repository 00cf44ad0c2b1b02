// A program home for the HTTP controllers' tests: the scripted HTTP(S) peer with its journal,
// the test authority trusted, a pinned "now", the Wi-Fi log, and the documents the peer received
// read back with QXmlStreamReader.
#pragma once

#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <string>
#include <utility>
#include <vector>

#include "core/Cp1252.h"
#include "core/DateTime.h"
#include "core/ParamStrings.h"
#include "core/Settings.h"
#include "core/TlsSettings.h"
#include "tests/core/TestPeers.h"
#include "tests/support/TestSupport.h"

namespace httptest {

inline core::TDateTime g_now = 0;

class HttpControllerHome : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_peer.running()) << "the HTTP peer did not start";
        core::WriteSettingString("TLS", "CAFile", testpeers::TestCertificates().caFile);
        core::LoadTlsSettings();
        testsupport::WriteFileBytes(Home() + "wifilog.txt", "");
    }
    void TearDown() override { core::SetNowSource(nullptr); }

    static void PinNow(int year, int month, int day, int hour, int minute, int msec = 0) {
        g_now = core::EncodeDateTime(year, month, day, hour, minute, 0, msec);
        core::SetNowSource([] { return g_now; });
    }
    static std::string Home() { return testsupport::TestProgramHome(); }
    static std::string WifiLog() { return testsupport::ReadFileBytes(Home() + "wifilog.txt"); }
    static std::string Header(const testpeers::HttpPeer::Request& request, const std::string& name) {
        return core::GetTabbedParam("h." + name, request.headers);
    }

    testsupport::TempDir m_journal;
    testpeers::HttpPeer m_peer{m_journal.path()};
};

/// The elements of a UTF-8 document in document order: name (with its prefix) and text, the text
/// as Windows-1252. Fails the test when the document is not well-formed.
inline std::vector<std::pair<std::string, std::string>> XmlElements(const std::string& utf8) {
    std::vector<std::pair<std::string, std::string>> elements;
    QXmlStreamReader reader(QByteArray::fromStdString(utf8));
    std::vector<std::size_t> open;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            open.push_back(elements.size());
            elements.emplace_back(reader.qualifiedName().toString().toStdString(), "");
        } else if (reader.isCharacters() && !open.empty()) {
            elements[open.back()].second += core::Utf8ToCp(reader.text().toString().toStdString());
        } else if (reader.isEndElement()) {
            open.pop_back();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << utf8;
    return elements;
}

/// The text of the first element called Name; "<none>" when there is none.
inline std::string XmlElementText(const std::string& utf8, const std::string& name) {
    for (const auto& [element, text] : XmlElements(utf8))
        if (element == name) return text;
    return "<none>";
}

}  // namespace httptest
