// The calls the scanner session makes of SANE, behind an interface. The program's SANE is
// LibSane() (SaneHelperIF.h): the real library runs in the helper program "orvanta_sane", which
// implements this interface on libsane; a case needing bytes a real backend cannot be made to send
// puts its own answers in place. Texts are what SANE gives (device and option names in ASCII,
// vendor and model as the backend spells them). No Qt here: the helper program builds on it too.
#pragma once

#include <sane/sane.h>

#include <cstddef>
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

/// One frame of a scan: the parameters SANE announced with it and the bytes that arrived.
struct SaneFrame {
    SANE_Parameters parameters{};
    std::vector<unsigned char> bytes;
};

/// What one scan delivers: one frame (gray or RGB) or, from a three-pass scanner, a red, a green
/// and a blue frame.
struct SaneScan {
    SANE_Status status = SANE_STATUS_GOOD;  // the first failing status, else GOOD
    std::vector<SaneFrame> frames;
};

/// The frame format of Parameters as the number it is. SANE's header names formats beyond the
/// enum's values (SANE_FRAME_JPEG is 11), which a backend may announce; read or written as the
/// enum such a value is undefined behaviour in C++, so it crosses as an integer.
int SaneFrameFormat(const SANE_Parameters& parameters);
void SetSaneFrameFormat(SANE_Parameters& parameters, int format);

/// Limits of a scan: pixels each way of a frame turned into a picture, and bytes of a scan.
inline constexpr int kMaxScanPixels = 20000;
inline constexpr long long kMaxScanBytes = 512LL * 1024 * 1024;
/// The largest option value (bytes) the program reads or sets; an option that claims more is
/// never given a buffer.
inline constexpr SANE_Int kMaxSaneOptionSize = 64 * 1024;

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
    /// One whole scan of an open device, as ReadSaneScan reads it (which this does unless
    /// replaced); does not call sane_cancel.
    virtual SaneScan Scan(SANE_Handle handle);
    /// Why the program behind this SANE could not be started at the last Init (an errno value);
    /// 0 when it started or there is none to start.
    virtual int StartError() const { return 0; }
};

/// Counts a scan against the limits above: at most three frames, at most kMaxScanBytes in all.
class SaneScanBudget {
public:
    /// False for a fourth frame.
    bool Frame() { return ++m_frames <= 3; }
    /// False once the scan has grown past kMaxScanBytes, or for bytes before the first frame.
    bool Bytes(std::size_t length) {
        m_bytes += static_cast<long long>(length);
        return m_frames > 0 && m_bytes <= kMaxScanBytes;
    }

private:
    int m_frames = 0;
    long long m_bytes = 0;
};

/// Where ReadSaneScan puts a scan as it arrives; false from either call stops the scan.
class SaneScanSink {
public:
    virtual ~SaneScanSink() = default;
    /// A frame begins; the bytes that follow belong to it.
    virtual bool BeginFrame(const SANE_Parameters& parameters) = 0;
    virtual bool Append(const unsigned char* data, std::size_t length) = 0;
};

/// Keeps the frames of a scan within the budget.
class SaneScanCollector : public SaneScanSink {
public:
    bool BeginFrame(const SANE_Parameters& parameters) override;
    bool Append(const unsigned char* data, std::size_t length) override;
    std::vector<SaneFrame> frames;

private:
    SaneScanBudget m_budget;
};

/// Runs one scan on an open device: sane_start, sane_get_parameters and sane_read to the end of
/// each frame, until the last frame, handing each frame and its bytes to Sink. The first failing
/// status; SANE_STATUS_INVAL when a read gives a length outside its buffer, a fourth frame would
/// start or Sink refuses. Does not call sane_cancel.
SANE_Status ReadSaneScan(SaneIF& sane, SANE_Handle handle, SaneScanSink& sink);
/// The same, the frames collected (SaneScanCollector).
SaneScan ReadSaneScan(SaneIF& sane, SANE_Handle handle);

}  // namespace capture
