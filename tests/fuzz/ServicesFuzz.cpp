// What the services read from outside: the replies of guest Wi-Fi controllers (Cisco and Aruba
// command lines) and update packages.
#include <QBuffer>
#include <string>

#include "services/update/PackageReader.h"
#include "services/wifi/ArubaDialogue.h"
#include "services/wifi/CiscoDialogue.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/services/support/SafeJovPacker.h"

#if !defined(ORVANTA_LIBFUZZER) || defined(ORVANTA_FUZZ_WIFI_REPLIES)
// The first byte picks the dialogue and its state; the rest is the controller's output, one text
// per quiet pause, texts separated by byte 0x01.
ORVANTA_FUZZ_TARGET(wifi_replies) {
    if (size == 0) return 0;
    const int mode = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    services::CiscoDialogue cisco;
    services::ArubaDialogue aruba;
    const int states[] = {0, 1, 2};
    cisco.workState = aruba.workState = states[mode % 3];
    cisco.loginStep = (mode / 3) % 4 - 1;
    cisco.deleteVersion2 = mode & 0x10;
    cisco.loginUser = "admin";
    cisco.loginPassword = aruba.enablePassword = "secret";
    cisco.userToDelete = "guest";
    const bool useAruba = mode & 0x80;
    for (int texts = 0; texts < 32; ++texts) {
        const auto [text, after] = fuzz::SplitInput(rest, '\x01');
        const std::string reply(text);
        services::GetShhConMode(reply);
        services::ArubaReplyMode(reply);
        if (useAruba)
            aruba.AfterRecive(reply, "", reply.size());
        else
            cisco.AfterRecive(reply, "", reply.size());
        if (after.data() == nullptr || after.empty()) break;
        rest = after;
    }
    return 0;
}
#endif

#if !defined(ORVANTA_LIBFUZZER) || defined(ORVANTA_FUZZ_UPDATE_PACKAGE)
// The first byte picks the form: even, the input is the package file as it stands (stub, lead-in,
// marker, header); odd, the rest is a table of contents and a data area (split at the first byte
// 0), enciphered by the test packer so that the reader gets past the check text.
ORVANTA_FUZZ_TARGET(update_package) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string bytes;
    testpack::Options options;
    options.password = "fuzz";
    if (data[0] & 1) {
        const auto [table, area] = fuzz::SplitInput(rest, '\0');
        options.table = std::string(table);
        bytes =
            testpack::MakePackage(options, {testpack::Entry("data", std::string(area), testpack::Entry::Form::Raw)});
    } else {
        bytes = std::string(rest);
    }
    const std::string path = fuzz::WriteScratchFile("package.bin", bytes);
    services::PackageReader reader(options.values);
    const int entries = reader.OpenPackage(path, options.password, false);
    for (int i = 0; i < entries && i < 8; ++i) {
        for (int field = 0; field < 8; ++field) reader.GetEntryField(field, i);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        reader.ExtractEntryToStream(i, buffer);
    }
    return 0;
}
#endif
