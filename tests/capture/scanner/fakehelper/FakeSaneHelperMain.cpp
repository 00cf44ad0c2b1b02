// fake_sane_helper: the scanner helper's serving side (the real one's) over a SANE of its own
// that behaves as $ORVANTA_FAKE_SANE says, for what no real backend can be made to do:
//   "drip": one device "fake:0" whose scan never ends: a frame of unknown length, then 16 bytes
//           every 5 ms for ever;
//   "oversize": one device "fake:0" with a string option claiming 2 GiB, whose scan announces a
//           frame of 2^31 - 1 pixels each way and delivers 16 bytes.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "capture/scanner/helper/SaneHelperServer.h"

namespace {

using capture::SaneDevice;

class FakeSane : public capture::SaneIF {
public:
    explicit FakeSane(std::string mode) : m_mode(std::move(mode)) {
        m_count.name = "";
        m_count.title = "Number of options";
        m_count.type = SANE_TYPE_INT;
        m_count.size = sizeof(SANE_Word);
        m_count.cap = SANE_CAP_SOFT_DETECT;
        m_huge.name = "oversize";
        m_huge.title = "Oversize";
        m_huge.desc = "A string option claiming 2 GiB";
        m_huge.type = SANE_TYPE_STRING;
        m_huge.size = INT_MAX;
        m_huge.cap = SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT;
    }
    SANE_Status Init() override { return SANE_STATUS_GOOD; }
    SANE_Status GetDevices(std::vector<SaneDevice>& devices) override {
        devices = {{"fake:0", "Orvanta", "Fake", "flatbed scanner"}};
        return SANE_STATUS_GOOD;
    }
    SANE_Status Open(const std::string& name, SANE_Handle* handle) override {
        if (name != "fake:0") return SANE_STATUS_INVAL;
        *handle = this;
        return SANE_STATUS_GOOD;
    }
    const SANE_Option_Descriptor* GetOptionDescriptor(SANE_Handle, SANE_Int option) override {
        if (option == 0) return &m_count;
        if (option == 1 && Oversize()) return &m_huge;
        return nullptr;
    }
    SANE_Status ControlOption(SANE_Handle, SANE_Int option, SANE_Action action, void* value, SANE_Int*) override {
        if (option != 0 || action != SANE_ACTION_GET_VALUE || !value) return SANE_STATUS_INVAL;
        const SANE_Word count = Oversize() ? 2 : 1;
        std::memcpy(value, &count, sizeof count);
        return SANE_STATUS_GOOD;
    }
    SANE_Status Start(SANE_Handle) override {
        m_sent = 0;
        return SANE_STATUS_GOOD;
    }
    SANE_Status GetParameters(SANE_Handle, SANE_Parameters* parameters) override {
        *parameters = {};
        capture::SetSaneFrameFormat(*parameters, SANE_FRAME_GRAY);
        parameters->last_frame = SANE_TRUE;
        parameters->depth = 8;
        parameters->pixels_per_line = parameters->bytes_per_line = Oversize() ? INT_MAX : 100;
        parameters->lines = Oversize() ? INT_MAX : -1;
        return SANE_STATUS_GOOD;
    }
    SANE_Status Read(SANE_Handle, SANE_Byte* data, SANE_Int maxLength, SANE_Int* length) override {
        if (Oversize() && m_sent > 0) return SANE_STATUS_EOF;
        if (!Oversize()) ::usleep(5000);
        *length = std::min<SANE_Int>(16, maxLength);
        std::memset(data, 0x80, static_cast<std::size_t>(*length));
        m_sent += *length;
        return SANE_STATUS_GOOD;
    }
    void Cancel(SANE_Handle) override {}
    void Close(SANE_Handle) override {}
    void Exit() override {}

private:
    bool Oversize() const { return m_mode == "oversize"; }

    std::string m_mode;
    SANE_Option_Descriptor m_count{};
    SANE_Option_Descriptor m_huge{};
    long long m_sent = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const char* mode = std::getenv("ORVANTA_FAKE_SANE");
    FakeSane sane(mode ? mode : "");
    return capture::RunSaneHelper(argc, argv, sane);
}
