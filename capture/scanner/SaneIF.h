// The calls the scanner session makes of libsane, behind an interface so that a case needing
// bytes a real backend cannot be made to send can put its own answers in place. LibSane() is the
// real library. Texts are what SANE gives (device and option names in ASCII, vendor and model as
// the backend spells them). sane_start, sane_get_parameters and sane_read may run on a worker
// thread for one open device; every other call belongs to the UI thread.
#pragma once

#include <sane/sane.h>

#include <string>
#include <vector>

namespace capture {

/// One entry of sane_get_devices, copied out of SANE's own list.
struct SaneDevice {
    std::string name;  // "test:0"
    std::string vendor;
    std::string model;
    std::string type;
};

class SaneIF {
public:
    virtual ~SaneIF() = default;
    /// sane_init without an authorisation callback.
    virtual SANE_Status Init() = 0;
    /// sane_get_devices with local-only false; Devices in SANE's order.
    virtual SANE_Status GetDevices(std::vector<SaneDevice>& devices) = 0;
    virtual SANE_Status Open(const std::string& name, SANE_Handle* handle) = 0;
    /// Null past the last option.
    virtual const SANE_Option_Descriptor* GetOptionDescriptor(SANE_Handle handle, SANE_Int option) = 0;
    virtual SANE_Status ControlOption(SANE_Handle handle, SANE_Int option, SANE_Action action, void* value,
                                      SANE_Int* info) = 0;
    virtual SANE_Status Start(SANE_Handle handle) = 0;
    virtual SANE_Status GetParameters(SANE_Handle handle, SANE_Parameters* parameters) = 0;
    virtual SANE_Status Read(SANE_Handle handle, SANE_Byte* data, SANE_Int maxLength, SANE_Int* length) = 0;
    virtual void Cancel(SANE_Handle handle) = 0;
    virtual void Close(SANE_Handle handle) = 0;
    virtual void Exit() = 0;
};

/// The real libsane.
SaneIF& LibSane();

/// True once LibSane() has called sane_init in this process: SANE reads SANE_CONFIG_DIR only then.
bool LibSaneEverStarted();

}  // namespace capture
