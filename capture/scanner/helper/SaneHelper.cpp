// orvanta_sane: the program's SANE calls, run in a process of their own. A SANE backend may
// leave a thread it cancelled holding a lock of the C library or the loader, and the next call
// then waits for ever; here that hangs only this process, which the program kills.
//
// Started by the program (SaneHelperIF) as "orvanta_sane <program's pid>" with the socket of the
// protocol (SaneWire.h) as descriptor 3. It answers one request at a time until "exit", the end
// of the socket or the program's death (the death signal is set to SIGKILL).
#include <string>
#include <vector>

#include "capture/scanner/SaneIF.h"
#include "capture/scanner/helper/SaneHelperServer.h"

namespace {

using namespace capture;

std::string HelperText(SANE_String_Const text) { return text ? std::string(text) : std::string(); }

/// SaneIF on libsane.
class LibSaneCalls : public SaneIF {
public:
    SANE_Status Init() override {
        SANE_Int version = 0;
        return sane_init(&version, nullptr);
    }
    SANE_Status GetDevices(std::vector<SaneDevice>& devices) override {
        devices.clear();
        const SANE_Device** list = nullptr;
        const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
        if (status != SANE_STATUS_GOOD || !list) return status;
        for (const SANE_Device** device = list; *device; ++device)
            devices.push_back({HelperText((*device)->name), HelperText((*device)->vendor), HelperText((*device)->model),
                               HelperText((*device)->type)});
        return status;
    }
    SANE_Status Open(const std::string& name, SANE_Handle* handle) override { return sane_open(name.c_str(), handle); }
    const SANE_Option_Descriptor* GetOptionDescriptor(SANE_Handle handle, SANE_Int option) override {
        return sane_get_option_descriptor(handle, option);
    }
    SANE_Status ControlOption(SANE_Handle handle, SANE_Int option, SANE_Action action, void* value,
                              SANE_Int* info) override {
        return sane_control_option(handle, option, action, value, info);
    }
    SANE_Status Start(SANE_Handle handle) override { return sane_start(handle); }
    SANE_Status GetParameters(SANE_Handle handle, SANE_Parameters* parameters) override {
        return sane_get_parameters(handle, parameters);
    }
    SANE_Status Read(SANE_Handle handle, SANE_Byte* data, SANE_Int maxLength, SANE_Int* length) override {
        return sane_read(handle, data, maxLength, length);
    }
    void Cancel(SANE_Handle handle) override { sane_cancel(handle); }
    void Close(SANE_Handle handle) override { sane_close(handle); }
    void Exit() override { sane_exit(); }
};

}  // namespace

int main(int argc, char** argv) {
    LibSaneCalls sane;
    return RunSaneHelper(argc, argv, sane);
}
