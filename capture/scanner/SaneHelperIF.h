// The program's SANE: every call goes to the helper program "orvanta_sane" (SaneWire.h), so that
// a backend that hangs or crashes takes only the helper with it. sane_init starts a helper and
// sane_exit ends it: one helper per scanner session. Every call waits for its answer within a
// time limit; a helper that does not answer in time, breaks the protocol or dies is killed
// (SIGKILL to its process group) and reaped, and the call fails as SANE_STATUS_IO_ERROR (a null
// descriptor, a scan with that status); later calls fail the same way until the next sane_init.
// While it waits on the application's thread, that thread's events run every 20 ms, whatever the
// helper sends meanwhile, so windows paint and answer. Every size the helper sends is bounded
// before anything is made for it (messages, counts, option sizes, the scan's bytes). Start and Read are not carried
// (SANE_STATUS_UNSUPPORTED): a scan runs whole in the helper (Scan), its frames streamed back as they are read. A call
// made while another one waits fails as SANE_STATUS_DEVICE_BUSY (a null descriptor) and leaves the helper alone. One
// thread: the one that started the helper (its death signal follows that thread).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "capture/scanner/SaneIF.h"

namespace capture {

namespace sanewire {
class DescriptorCopy;
}

class SaneHelperIF : public SaneIF {
public:
    /// Time limits in milliseconds: for the helper's start with sane_init, the device list, the
    /// opening of a device, an option call, a scan (the longest wait for its next message, and
    /// the whole scan), a cancel or close, and the end of the helper after it was told to end.
    struct Limits {
        int startMs = 30000;
        int listMs = 60000;
        int openMs = 30000;
        int optionMs = 15000;
        int scanMs = 120000;
        int scanWholeMs = 600000;
        int cancelMs = 5000;
        int endMs = 3000;
    };

    SaneHelperIF();
    /// Kills a helper still running.
    ~SaneHelperIF() override;
    SaneHelperIF(const SaneHelperIF&) = delete;
    SaneHelperIF& operator=(const SaneHelperIF&) = delete;

    /// Ends a helper left running, starts a new one and runs sane_init in it; a helper whose
    /// sane_init fails is ended again.
    SANE_Status Init() override;
    SANE_Status GetDevices(std::vector<SaneDevice>& devices) override;
    SANE_Status Open(const std::string& name, SANE_Handle* handle) override;
    /// The device's descriptors come in one request and are kept until an option is set; each
    /// stays valid until the device is closed or the helper ends.
    const SANE_Option_Descriptor* GetOptionDescriptor(SANE_Handle handle, SANE_Int option) override;
    /// Carries the option's size in bytes of Value (none for SANE_ACTION_SET_AUTO).
    SANE_Status ControlOption(SANE_Handle handle, SANE_Int option, SANE_Action action, void* value,
                              SANE_Int* info) override;
    SANE_Status Start(SANE_Handle handle) override;
    SANE_Status GetParameters(SANE_Handle handle, SANE_Parameters* parameters) override;
    SANE_Status Read(SANE_Handle handle, SANE_Byte* data, SANE_Int maxLength, SANE_Int* length) override;
    void Cancel(SANE_Handle handle) override;
    void Close(SANE_Handle handle) override;
    /// sane_exit, then the helper ends (killed when it has not ended within endMs). Nothing while
    /// another call waits.
    void Exit() override;
    SaneScan Scan(SANE_Handle handle) override;

    const Limits& TimeLimits() const { return m_limits; }
    void SetTimeLimits(const Limits& limits) { m_limits = limits; }
    /// The running helper's process id; 0 when none runs.
    pid_t HelperPid() const { return m_pid; }
    /// Why the helper could not be started at the last Init (errno; ENOENT: no such program);
    /// 0 when it started. The path and the reason go to "log.txt" as well.
    int StartError() const override { return m_startError; }
    /// The helper program (the file system's form): $ORVANTA_SANE_HELPER when set, else
    /// "orvanta_sane" in the folder of the running executable (links resolved), whatever the
    /// names of the folder and the program.
    static std::string HelperPath();

private:
    using Deadline = std::chrono::steady_clock::time_point;

    bool Launch();
    /// A call begins to wait: the window's events run once it has waited 20 ms.
    void BeginWaiting();
    /// Runs the window's pending events when they are due (on the application's thread only).
    void RunEventsWhenDue();
    /// Waits until the helper's socket is ready for Events (POLLIN or POLLOUT; an end or an error
    /// counts as ready) or Deadline passes, running the window's events when they are due.
    bool WaitReady(short events, Deadline deadline);
    /// Tells the helper to end, then kills it when it has not ended within endMs.
    void End();
    /// SIGKILL, reaped; forgets the helper.
    void Kill();
    /// Kill, and the status a call that failed this way gives.
    SANE_Status Fault();
    bool Send(const std::string& message, Deadline deadline);
    bool Receive(unsigned char& kind, std::string& payload, Deadline deadline);
    /// One request of Kind and its reply's payload in Answer, within LimitMs: SANE_STATUS_GOOD,
    /// SANE_STATUS_DEVICE_BUSY while another call waits, or SANE_STATUS_IO_ERROR (the helper
    /// killed, or none running).
    SANE_Status Ask(unsigned char kind, const std::string& payload, int limitMs, std::string& answer);

    Limits m_limits;
    pid_t m_pid = 0;
    int m_fd = -1;
    int m_startError = 0;
    bool m_busy = false;
    Deadline m_eventsDue{};
    std::string m_received;
    /// An open device's descriptors, each with the bytes it came in (a descriptor that comes again
    /// unchanged is the same one); every descriptor handed out stays until its device closes.
    struct DeviceOptions {
        bool current = false;
        std::vector<std::pair<std::string, const SANE_Option_Descriptor*>> options;
        std::vector<std::unique_ptr<sanewire::DescriptorCopy>> copies;
    };
    /// The device's options, asked for when they are not current; null when that failed.
    DeviceOptions* Options(SANE_Handle handle);
    std::map<long, DeviceOptions> m_devices;
};

/// The program's SANE (one for the process).
SaneHelperIF& LibSane();

}  // namespace capture
