/*
 * Carries SANE calls as messages over a Unix socket pair to a spawned process. Launch starts that
 * process, and Ask then does one request and one reply: it packs and sends, Receive collects bytes
 * in m_received until a whole message is there, and the calling method decodes the payload into
 * locals and checks it before giving results to its caller. Scan is the exception, reading a run
 * of messages for one request. Ask and Scan hold m_busy while they wait, because the waiting can
 * run window events that call back in here. Failures in the exchange end in Kill, which resets the
 * process, socket, buffer and descriptor cache together, so Init has to come before further calls
 * work.
 */
#include "capture/scanner/SaneHelperIF.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "capture/scanner/SaneWire.h"
#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/ProgramHome.h"
#include "core/ScopedFlag.h"

extern char** environ;

namespace capture {

namespace {

namespace wire = sanewire;
using SaneClock = std::chrono::steady_clock;

/// How often the window's events run while a call waits, whatever the helper sends meanwhile;
/// an answer within the first interval runs none.
constexpr int kSaneEventsEveryMs = 20;
/// How long a killed helper may take to be reaped before a thread of its own waits for it.
constexpr int kSaneReapMs = 2000;

// Rounds up, so 0.3 ms left gives 1 rather than 0 and the last moment before a deadline is slept
// through, not spun away. A passed deadline gives 0; a negative number would make poll wait
// without end. The upper bound of one day keeps the value within an int.
int MsUntilSane(SaneClock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SaneClock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
}

// False means only that the time ran out. A hang-up or socket error also returns true, since poll
// reports those unasked, and the caller's next send or recv then finds the cause.
bool PollSaneFd(int fd, short events, int ms) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int n = ::poll(&entry, 1, ms);
        if (n >= 0) return n > 0;
        if (errno != EINTR) return true;  // the read or write that follows reports it
    }
}

// False as well when no QCoreApplication exists, in which case the waits simply run no events.
bool OnApplicationThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

/// Reaps Pid, which has been killed; a process that cannot die yet (in the middle of a device
/// call in the kernel) is left to a thread that waits for it.
void ReapSaneHelper(pid_t pid) {
    // Asks with WNOHANG every millisecond so the caller is held for about two seconds at most. An
    // error other than EINTR, such as ECHILD for a process already reaped, leaves nothing to wait
    // for and counts as done.
    const auto until = SaneClock::now() + std::chrono::milliseconds(kSaneReapMs);
    for (;;) {
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) return;
        if (SaneClock::now() >= until) break;
        ::usleep(1000);
    }
    // The thread holds only a copy of the pid, so it may outlive the object that killed the
    // process.
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

/// True once Pid has ended and been reaped, waiting until Deadline.
bool ReapedBy(pid_t pid, SaneClock::time_point deadline) {
    // Asks before it looks at the clock, so a deadline already passed still gets one try. As
    // above, an error other than EINTR means there is no such child left.
    for (;;) {
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) return true;
        if (SaneClock::now() >= deadline) return false;
        ::usleep(1000);
    }
}

// The handle is the helper's number in the shape of a pointer and must never be dereferenced in
// this process.
SANE_Handle HelperHandle(std::int32_t id) { return reinterpret_cast<SANE_Handle>(static_cast<std::intptr_t>(id)); }

// The way back from HelperHandle: the handle made from 5 gives 5, while null or a value beyond
// INT32_MAX gives 0. Open refuses ids of 0 and below, so 0 cannot be mistaken for an open device.
std::int32_t HelperHandleId(SANE_Handle handle) {
    const auto id = reinterpret_cast<std::intptr_t>(handle);
    return id > 0 && id <= INT32_MAX ? static_cast<std::int32_t>(id) : 0;
}

std::string HelperHandlePayload(SANE_Handle handle) {
    wire::Out out;
    out.Int(HelperHandleId(handle));
    return std::move(out.bytes);
}

SANE_Status HelperStatus(std::int32_t value) { return static_cast<SANE_Status>(value); }

}  // namespace

SaneHelperIF::SaneHelperIF() = default;

// Kill rather than End: destruction sends no request and runs no window events.
SaneHelperIF::~SaneHelperIF() { Kill(); }

std::string SaneHelperIF::HelperPath() {
    // A variable that is set but empty counts as not set.
    if (const char* path = std::getenv("ORVANTA_SANE_HELPER"); path && *path) return path;
    return core::ExecutableDiskFolder() + "orvanta_sane";
}

// Must come before the first wait of a call. A due time left from an earlier call would already
// have passed, and even an instant answer would then run events.
void SaneHelperIF::BeginWaiting() { m_eventsDue = SaneClock::now() + std::chrono::milliseconds(kSaneEventsEveryMs); }

// The next slot is counted from the end of the event run, so slow handlers still leave the socket
// 20 ms before events run again. Handlers may call back into this object; during Ask and Scan,
// m_busy keeps such calls off the socket.
void SaneHelperIF::RunEventsWhenDue() {
    if (SaneClock::now() < m_eventsDue || !OnApplicationThread()) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_eventsDue = SaneClock::now() + std::chrono::milliseconds(kSaneEventsEveryMs);
}

bool SaneHelperIF::WaitReady(short events, Deadline deadline) {
    const bool application = OnApplicationThread();
    for (;;) {
        RunEventsWhenDue();
        int ms = MsUntilSane(deadline);
        // On the application's thread one poll lasts no longer than the next event slot: with 5000
        // ms to the deadline and events due in 12 ms it polls for 12 ms and goes round again. On
        // another thread it polls for the whole remaining time.
        if (application) ms = std::min(ms, MsUntilSane(m_eventsDue));
        if (PollSaneFd(m_fd, events, ms)) return true;
        if (SaneClock::now() >= deadline) return false;
    }
}

// Expects no helper to be running, since success overwrites m_fd and m_pid; Init calls Kill first.
bool SaneHelperIF::Launch() {
    m_startError = 0;
    int fds[2];
    // Both ends close on exec, so other programs started from this process do not inherit them.
    // The duplicate made for the child at kHelperFd does not carry that flag and survives.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        m_startError = errno;
        core::LogMessage("Scanner: no socket for the scanner program: " + core::Utf8ToCp(std::strerror(errno)));
        return false;
    }
    std::string path = HelperPath();
    std::string parent = std::to_string(::getpid());
    // argv needs writable characters, hence the two non-const strings, which live until the spawn
    // call has returned.
    char* argv[] = {path.data(), parent.data(), nullptr};
    // Its own process group (a kill takes whatever it started too), no descriptor of ours but its
    // end of the socket, nothing on standard input and output, signals as a new program has them.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, fds[1], wire::kHelperFd);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, wire::kHelperFd + 1);
    posix_spawnattr_t attr;
    ::posix_spawnattr_init(&attr);
    // Blocked and ignored signals are inherited through exec. The empty mask unblocks them all and
    // the full set puts each back to its default action.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    ::posix_spawnattr_setpgroup(&attr, 0);
    ::posix_spawnattr_setsigmask(&attr, &none);
    ::posix_spawnattr_setsigdefault(&attr, &all);
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, for example ENOENT for a
    // missing program. Our copy of fds[1] is closed afterwards either way: while it stayed open,
    // the helper's death would never show as the end of the stream in recv.
    const int error = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    if (error != 0) {
        ::close(fds[0]);
        m_startError = error;
        core::LogMessage("Scanner: the scanner program " + core::Utf8ToCp(path) +
                         " cannot be started: " + core::Utf8ToCp(std::strerror(error)));
        return false;
    }
    core::LogMessage("Scanner: scanner program " + core::Utf8ToCp(path) + " started (process " + std::to_string(pid) +
                     ")");
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    // Set only on success, so a failed start leaves -1 and 0 and later calls fail at once in Ask.
    // The socket is non-blocking by now, which lets send and recv return EAGAIN and leaves all
    // waiting to WaitReady and its deadline.
    m_fd = fds[0];
    m_pid = pid;
    return true;
}

// Can be called repeatedly, and without a helper it only clears the buffers. The negative pid
// addresses the process group, whose id equals the pid because of the spawn attributes. The test
// for a positive pid matters: kill with 0 would hit this program's own group.
void SaneHelperIF::Kill() {
    if (m_pid > 0) {
        ::kill(-m_pid, SIGKILL);
        ReapSaneHelper(m_pid);
    }
    if (m_fd >= 0) ::close(m_fd);
    m_pid = 0;
    m_fd = -1;
    // Bytes left from the old helper would otherwise be read as the start of the next one's first
    // reply.
    m_received.clear();
    // Frees the descriptor copies, so pointers from GetOptionDescriptor are invalid from here on.
    m_devices.clear();
}

// The helper cannot be kept after a late or malformed reply: the answer still on its way would be
// taken for the answer to the next request.
SANE_Status SaneHelperIF::Fault() {
    Kill();
    return SANE_STATUS_IO_ERROR;
}

// When the exit request fails, Ask has already killed the helper. After a good reply the socket is
// drained until it closes, and only then is the process reaped.
void SaneHelperIF::End() {
    if (m_pid <= 0) return;
    std::string answer;
    if (Ask(wire::kExit, {}, m_limits.endMs, answer) != SANE_STATUS_GOOD) return;
    // The helper ends right after its reply; its end of the socket closes when it has.
    const Deadline deadline = SaneClock::now() + std::chrono::milliseconds(m_limits.endMs);
    char rest[256];
    BeginWaiting();
    while (WaitReady(POLLIN, deadline)) {
        const ssize_t n = ::recv(m_fd, rest, sizeof rest, 0);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
    }
    // Once reaped, the pid may be given to another process, so it is forgotten before Kill could
    // signal it. If the helper is still alive, m_pid stays and Kill ends it by force.
    if (ReapedBy(m_pid, deadline)) m_pid = 0;
    Kill();
}

bool SaneHelperIF::Send(const std::string& message, Deadline deadline) {
    std::size_t sent = 0;
    while (sent < message.size()) {
        // May take only part of the message, so sent moves on by what was accepted. MSG_NOSIGNAL
        // turns writing to a dead helper into an EPIPE error instead of a SIGPIPE that would end
        // this program.
        const ssize_t n = ::send(m_fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!WaitReady(POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// One recv can bring part of a message or several at once. The buffer is therefore tried before
// each read, and what follows the message taken stays in m_received for the next call.
bool SaneHelperIF::Receive(unsigned char& kind, std::string& payload, Deadline deadline) {
    for (;;) {
        switch (wire::TakeMessage(m_received, kind, payload)) {
            case wire::Take::kTaken:
                return true;
            case wire::Take::kBroken:
                return false;
            case wire::Take::kNotYet:
                break;
        }
        // Needed besides the check in WaitReady, which is not reached while data keeps arriving
        // without completing a message.
        if (SaneClock::now() >= deadline) return false;
        char chunk[64 * 1024];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            m_received.append(chunk, static_cast<std::size_t>(n));
            RunEventsWhenDue();  // a helper that never stops sending does not hold the window
        } else if (n == 0) {
            return false;  // the helper has ended
        } else if (errno == EAGAIN) {
            if (!WaitReady(POLLIN, deadline)) return false;
        } else if (errno != EINTR) {
            return false;
        }
    }
}

// One deadline covers sending and receiving together. SANE_STATUS_GOOD says only that a reply
// came; the result of the SANE call itself is inside the payload, and the caller decodes it.
SANE_Status SaneHelperIF::Ask(unsigned char kind, const std::string& payload, int limitMs, std::string& answer) {
    if (m_fd < 0) return SANE_STATUS_IO_ERROR;
    if (m_busy) return SANE_STATUS_DEVICE_BUSY;
    const core::ScopedFlag busy(m_busy);
    const Deadline deadline = SaneClock::now() + std::chrono::milliseconds(limitMs);
    BeginWaiting();
    unsigned char replyKind = 0;
    if (Send(wire::Pack(static_cast<wire::Kind>(kind), payload), deadline) && Receive(replyKind, answer, deadline) &&
        replyKind == wire::kReply)
        return SANE_STATUS_GOOD;
    return Fault();
}

SANE_Status SaneHelperIF::Init() {
    if (m_busy) return SANE_STATUS_DEVICE_BUSY;
    End();
    // Launch needs an object with no process, socket, buffered bytes or cached devices, whichever
    // way End returned.
    Kill();
    if (!Launch()) return SANE_STATUS_IO_ERROR;
    std::string answer;
    if (Ask(wire::kInit, {}, m_limits.startMs, answer) != SANE_STATUS_GOOD) return SANE_STATUS_IO_ERROR;
    wire::In in(answer);
    const SANE_Status status = HelperStatus(in.Int());
    if (!in.Done()) return Fault();
    if (status != SANE_STATUS_GOOD) End();
    return status;
}

SANE_Status SaneHelperIF::GetDevices(std::vector<SaneDevice>& devices) {
    devices.clear();
    std::string answer;
    if (const SANE_Status asked = Ask(wire::kDevices, {}, m_limits.listMs, answer); asked != SANE_STATUS_GOOD)
        return asked;
    wire::In in(answer);
    const SANE_Status status = HelperStatus(in.Int());
    std::vector<SaneDevice> listed(static_cast<std::size_t>(in.Count(16)));
    for (SaneDevice& device : listed) {
        device.name = in.Text();
        device.vendor = in.Text();
        device.model = in.Text();
        device.type = in.Text();
    }
    if (!in.Done()) return Fault();
    // Replaced only after the whole reply was decoded, so a broken one leaves the caller with an
    // empty list.
    devices = std::move(listed);
    return status;
}

SANE_Status SaneHelperIF::Open(const std::string& name, SANE_Handle* handle) {
    wire::Out out;
    out.Text(name);
    std::string answer;
    if (const SANE_Status asked = Ask(wire::kOpen, out.bytes, m_limits.openMs, answer); asked != SANE_STATUS_GOOD)
        return asked;
    wire::In in(answer);
    const SANE_Status status = HelperStatus(in.Int());
    const std::int32_t id = in.Int();
    // A good status with an id of 0 or less is a protocol error, as HelperHandleId could not turn
    // such a handle back into its number. The caller's handle is written only on success.
    if (!in.Done() || (status == SANE_STATUS_GOOD && id <= 0)) return Fault();
    if (status == SANE_STATUS_GOOD) *handle = HelperHandle(id);
    return status;
}

SaneHelperIF::DeviceOptions* SaneHelperIF::Options(SANE_Handle handle) {
    const auto known = m_devices.find(HelperHandleId(handle));
    if (known != m_devices.end() && known->second.current) return &known->second;
    std::string answer;
    if (Ask(wire::kDescriptors, HelperHandlePayload(handle), m_limits.optionMs, answer) != SANE_STATUS_GOOD)
        return nullptr;
    // Looked up anew, since the request may have run events and changed the map. The entry is
    // created here on the first request for a device.
    DeviceOptions& device = m_devices[HelperHandleId(handle)];
    wire::In in(answer);
    const std::int32_t count = in.Count(20);
    if (count > wire::kMaxOptions) {
        Fault();
        return nullptr;
    }
    std::vector<std::pair<std::string, const SANE_Option_Descriptor*>> options;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string_view before = in.Rest();
        std::unique_ptr<wire::DescriptorCopy> copy = wire::DescriptorCopy::Read(in);
        if (!copy) break;
        // The raw bytes this descriptor took up: with 100 bytes unread before it and 60 after it,
        // the first 40. They serve as its identity in the comparison with the last list.
        std::string bytes(before.substr(0, before.size() - in.Rest().size()));
        // Same position and same bytes: the earlier pointer is kept and the new copy dropped. A
        // changed descriptor gets a new copy, while the old one stays in device.copies so that
        // pointers already handed out remain valid.
        if (static_cast<std::size_t>(i) < device.options.size() && device.options[i].first == bytes) {
            options.push_back(std::move(device.options[i]));
            continue;
        }
        options.emplace_back(std::move(bytes), &copy->Descriptor());
        device.copies.push_back(std::move(copy));
    }
    // Fault empties m_devices, so device dangles after it and must not be touched. That also
    // disposes of the entries already moved out of device.options.
    if (!in.Done()) {
        Fault();
        return nullptr;
    }
    device.options = std::move(options);
    device.current = true;
    return &device;
}

// The first call for a device, or the first after an option was set, waits for the helper; others
// answer from the cache. An option number out of range gives null and leaves the helper running.
const SANE_Option_Descriptor* SaneHelperIF::GetOptionDescriptor(SANE_Handle handle, SANE_Int option) {
    const DeviceOptions* device = Options(handle);
    if (!device || option < 0 || static_cast<std::size_t>(option) >= device->options.size()) return nullptr;
    return device->options[static_cast<std::size_t>(option)].second;
}

SANE_Status SaneHelperIF::ControlOption(SANE_Handle handle, SANE_Int option, SANE_Action action, void* value,
                                        SANE_Int* info) {
    // Tested before the descriptor lookup, whose null would otherwise be reported as
    // SANE_STATUS_INVAL, and before the cached options are marked out of date.
    if (m_busy) return SANE_STATUS_DEVICE_BUSY;
    std::int32_t size = -1;  // no value
    if (value && action != SANE_ACTION_SET_AUTO) {
        const SANE_Option_Descriptor* descriptor = GetOptionDescriptor(handle, option);
        // Both causes give a null descriptor, and the socket tells them apart: still open means
        // there is no such option, closed means the request failed and the helper was killed.
        if (!descriptor) return m_fd >= 0 ? SANE_STATUS_INVAL : SANE_STATUS_IO_ERROR;
        if (descriptor->size < 0 || descriptor->size > wire::kMaxOptionSize) return SANE_STATUS_INVAL;
        size = descriptor->size;
    }
    wire::Out out;
    out.Int(HelperHandleId(handle)).Int(option).Int(action);
    if (size < 0)
        out.Text(nullptr);
    else
        out.Bytes(value, static_cast<std::size_t>(size));
    // A value set may change any option (SANE_INFO_RELOAD_OPTIONS): they are asked for again.
    if (action != SANE_ACTION_GET_VALUE) m_devices[HelperHandleId(handle)].current = false;
    std::string answer;
    if (const SANE_Status asked = Ask(wire::kControl, out.bytes, m_limits.optionMs, answer); asked != SANE_STATUS_GOOD)
        return asked;
    wire::In in(answer);
    const SANE_Status status = HelperStatus(in.Int());
    const SANE_Int changed = in.Int();
    bool noValue = false;
    const std::string back = in.Text(&noValue);
    // The caller's buffer is known to hold size bytes, so a returned value must have exactly that
    // length: for a size of 4, a reply of 8 bytes is a fault and never reaches the memcpy. A reply
    // without a value is accepted and leaves the buffer alone.
    if (!in.Done() || (!noValue && (size < 0 || back.size() != static_cast<std::size_t>(size)))) return Fault();
    if (!noValue) std::memcpy(value, back.data(), back.size());
    if (info) *info = changed;
    return status;
}

SANE_Status SaneHelperIF::Start(SANE_Handle) { return SANE_STATUS_UNSUPPORTED; }

SANE_Status SaneHelperIF::Read(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int*) { return SANE_STATUS_UNSUPPORTED; }

SANE_Status SaneHelperIF::GetParameters(SANE_Handle handle, SANE_Parameters* parameters) {
    std::string answer;
    if (const SANE_Status asked = Ask(wire::kParameters, HelperHandlePayload(handle), m_limits.optionMs, answer);
        asked != SANE_STATUS_GOOD)
        return asked;
    wire::In in(answer);
    const SANE_Status status = HelperStatus(in.Int());
    const SANE_Parameters read = wire::GetParameters(in);
    if (!in.Done()) return Fault();
    *parameters = read;
    return status;
}

// A correct reply is empty, so any content means the two sides are out of step. Failure shows only
// in later calls. While Scan runs, the busy test in Ask turns this call away, so it does not
// interrupt the scan.
void SaneHelperIF::Cancel(SANE_Handle handle) {
    std::string answer;
    if (Ask(wire::kCancel, HelperHandlePayload(handle), m_limits.cancelMs, answer) == SANE_STATUS_GOOD &&
        !answer.empty())
        Fault();
}

void SaneHelperIF::Close(SANE_Handle handle) {
    std::string answer;
    if (Ask(wire::kClose, HelperHandlePayload(handle), m_limits.cancelMs, answer) == SANE_STATUS_GOOD &&
        !answer.empty())
        Fault();
    // Ends the life of the device's descriptors, whatever the answer was. After a fault the map is
    // already empty and this does nothing.
    m_devices.erase(HelperHandleId(handle));
}

void SaneHelperIF::Exit() {
    if (m_busy) return;  // the next Init ends it
    End();
    Kill();
}

SaneScan SaneHelperIF::Scan(SANE_Handle handle) {
    SaneScan scan;
    if (m_fd < 0 || m_busy) {
        scan.status = m_fd < 0 ? SANE_STATUS_IO_ERROR : SANE_STATUS_DEVICE_BUSY;
        return scan;
    }
    const core::ScopedFlag busy(m_busy);
    // One limit runs from one message to the next (a long scan is fine as long as lines arrive),
    // the other over the whole scan (a helper that keeps sending a little is stopped).
    const Deadline whole = SaneClock::now() + std::chrono::milliseconds(m_limits.scanWholeMs);
    // With the default limits, a wait that begins 550 s into the scan ends at 600 s, not at 670 s.
    auto next = [this, whole] {
        return std::min(whole, SaneClock::now() + std::chrono::milliseconds(m_limits.scanMs));
    };
    BeginWaiting();
    SaneScanCollector collector;
    // A failed send is not handled here but by the first test in the loop, so it takes the same
    // way to Fault as the other errors.
    const bool sent = Send(wire::Pack(wire::kScan, HelperHandlePayload(handle)), next());
    try {
        // Frame messages open a frame, data messages add to it and one reply ends the scan. Each
        // break, whether for a timeout, an unexpected kind or a collector that refuses, leads to
        // the Fault below.
        for (;;) {
            unsigned char kind = 0;
            std::string payload;
            if (!sent || !Receive(kind, payload, next())) break;
            if (kind == wire::kData) {
                if (!collector.Append(reinterpret_cast<const unsigned char*>(payload.data()), payload.size())) break;
                continue;
            }
            wire::In in(payload);
            if (kind == wire::kFrame) {
                const SANE_Parameters parameters = wire::GetParameters(in);
                if (!in.Done() || !collector.BeginFrame(parameters)) break;
                continue;
            }
            if (kind != wire::kReply) break;
            scan.status = HelperStatus(in.Int());
            if (!in.Done()) break;
            // Frames go out with whatever status the reply carried; a scan that broke off before
            // its reply returns none of those collected.
            scan.frames = std::move(collector.frames);
            return scan;
        }
        scan.status = Fault();
    } catch (const std::bad_alloc&) {
        // The helper may still be streaming, and its unread messages would upset the next request,
        // so it cannot be kept. Only the status differs from a fault.
        Kill();
        scan.status = SANE_STATUS_NO_MEM;
    }
    return scan;
}

SaneHelperIF& LibSane() {
    // Created on the first call and destroyed at program exit, where the destructor kills a helper
    // that still runs.
    static SaneHelperIF sane;
    return sane;
}

}  // namespace capture
