/*
 * Serves scanner requests from a socket with the calls of a SaneIF. Run receives a message, Answer
 * decodes it, makes the call and fills the reply, and Run sends that reply before it reads on.
 * Device handles stay in this process and the other side sees numbers that m_handles maps back.
 * During a scan, ForwardingSink sends frames and data over the same HelperLine ahead of the reply.
 * A malformed request ends the process, while a failed SANE call is an ordinary reply with its
 * status.
 */
#include "capture/scanner/helper/SaneHelperServer.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "capture/scanner/SaneWire.h"

namespace capture {

namespace {

namespace wire = capture::sanewire;

/// Blocking reads and writes of whole messages on the helper's socket; any failure ends the
/// process at once (the program has gone or given up on us).
class HelperLine {
public:
    explicit HelperLine(int fd) : m_fd(fd) {}

    // Returns once the whole message has been handed to the socket, so messages cannot interleave.
    void Send(wire::Kind kind, std::string_view payload) {
        const std::string message = wire::Pack(kind, payload);
        std::size_t sent = 0;
        while (sent < message.size()) {
            // send may take just a part: after 3000 of 5000 bytes the next round starts at byte
            // 3000. MSG_NOSIGNAL turns a closed peer into an error return instead of a signal.
            const ssize_t n = ::send(m_fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ::_exit(1);
            sent += static_cast<std::size_t>(n);
        }
    }

    void Receive(unsigned char& kind, std::string& payload) {
        for (;;) {
            // The buffer is tried before the socket, because an earlier recv may already have
            // brought a complete message. Waiting in recv first could then block for bytes that
            // are not coming.
            switch (wire::TakeMessage(m_buffer, kind, payload)) {
                case wire::Take::kTaken:
                    return;
                case wire::Take::kBroken:
                    ::_exit(1);
                case wire::Take::kNotYet:
                    break;
            }
            char chunk[4096];
            // The chunk size does not limit a message: one of 5000 bytes is put together over at
            // least two reads.
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR) continue;
            // A closed socket is the normal end and gives exit code 0, as does a read error; a
            // broken message gives 1.
            if (n <= 0) ::_exit(0);
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    int m_fd;
    // Kept between calls, as one read can run past the end of a message.
    std::string m_buffer;
};

/// Sends each frame and each read's bytes as they come, within the scan's budget.
class ForwardingSink : public SaneScanSink {
public:
    explicit ForwardingSink(HelperLine& line) : m_line(line) {}
    bool BeginFrame(const SANE_Parameters& parameters) override {
        // A frame over the budget is refused before anything is sent, and false tells the reader
        // of the scan so.
        if (!m_budget.Frame()) return false;
        wire::Out out;
        wire::PutParameters(out, parameters);
        m_line.Send(wire::kFrame, out.bytes);
        return true;
    }
    bool Append(const unsigned char* data, std::size_t length) override {
        if (!m_budget.Bytes(length)) return false;
        // An empty read counts as success but sends no message.
        if (length > 0) m_line.Send(wire::kData, std::string_view(reinterpret_cast<const char*>(data), length));
        return true;
    }

private:
    HelperLine& m_line;
    // Belongs to the sink, and each scan request makes a new sink, so a scan starts with a fresh
    // budget.
    SaneScanBudget m_budget;
};

class HelperServer {
public:
    HelperServer(SaneIF& sane, int fd) : m_sane(sane), m_line(fd) {}

    [[noreturn]] void Run() {
        for (;;) {
            unsigned char kind = 0;
            std::string payload;
            m_line.Receive(kind, payload);
            wire::In in(payload);
            wire::Out out;
            if (!Answer(static_cast<wire::Kind>(kind), in, out)) ::_exit(1);  // not a request of ours
            m_line.Send(wire::kReply, out.bytes);
            // Checked after Send, so the program gets its reply to "exit" before the socket
            // closes.
            if (kind == wire::kExit) ::_exit(0);
        }
    }

private:
    /// The handle of a number the program sent; null for one it was never given.
    SANE_Handle Handle(std::int32_t id) const {
        // Uses find, as the index operator would add a null entry for an unknown number.
        const auto found = m_handles.find(id);
        return found == m_handles.end() ? nullptr : found->second;
    }

    // False means that the message itself is wrong, and Run then ends the process. In each case
    // in.Done() is checked before the SANE call, so a malformed request does not reach the
    // backend.
    bool Answer(wire::Kind kind, wire::In& in, wire::Out& out) {
        switch (kind) {
            case wire::kInit:
                if (!in.Done()) return false;
                out.Int(m_sane.Init());
                return true;
            case wire::kDevices: {
                if (!in.Done()) return false;
                std::vector<SaneDevice> devices;
                const SANE_Status status = m_sane.GetDevices(devices);
                // The count goes ahead of the devices, which follow as four texts each.
                out.Int(status).Int(static_cast<std::int32_t>(devices.size()));
                for (const SaneDevice& d : devices) out.Text(d.name).Text(d.vendor).Text(d.model).Text(d.type);
                return true;
            }
            case wire::kOpen: {
                const std::string name = in.Text();
                if (!in.Done()) return false;
                SANE_Handle handle = nullptr;
                const SANE_Status status = m_sane.Open(name, &handle);
                std::int32_t id = 0;
                // Numbers start at 1, so the 0 sent after a failed open stands for no handle. They
                // are not reused: after closing 1 the next open gives 2, and a late request for 1
                // cannot hit the new device.
                if (status == SANE_STATUS_GOOD) m_handles[id = ++m_lastId] = handle;
                out.Int(status).Int(id);
                return true;
            }
            case wire::kDescriptors: {
                const SANE_Handle handle = Handle(in.Int());
                if (!in.Done()) return false;
                std::vector<const SANE_Option_Descriptor*> options;
                // Starts at option 0, so a descriptor's place in the reply is its option number.
                // The descriptors are gathered first because their count is sent before them; an
                // unknown handle gives a count of 0.
                while (handle && options.size() < static_cast<std::size_t>(wire::kMaxOptions)) {
                    const SANE_Option_Descriptor* option =
                        m_sane.GetOptionDescriptor(handle, static_cast<SANE_Int>(options.size()));
                    if (!option) break;
                    options.push_back(option);
                }
                out.Int(static_cast<std::int32_t>(options.size()));
                for (const SANE_Option_Descriptor* option : options) wire::PutDescriptor(out, *option);
                return true;
            }
            case wire::kControl:
                return Control(in, out);
            case wire::kParameters: {
                const SANE_Handle handle = Handle(in.Int());
                if (!in.Done()) return false;
                // Zeroed, because the parameters are sent even when the status is an error, which
                // keeps the reply in one form.
                SANE_Parameters parameters{};
                out.Int(handle ? m_sane.GetParameters(handle, &parameters) : SANE_STATUS_INVAL);
                wire::PutParameters(out, parameters);
                return true;
            }
            case wire::kScan: {
                const SANE_Handle handle = Handle(in.Int());
                if (!in.Done()) return false;
                ForwardingSink sink(m_line);
                // Returns after the scan has ended, so this status follows the frames and data the
                // sink has sent.
                out.Int(handle ? ReadSaneScan(m_sane, handle, sink) : SANE_STATUS_INVAL);
                return true;
            }
            case wire::kCancel:
            case wire::kClose: {
                const std::int32_t id = in.Int();
                if (!in.Done()) return false;
                // Cancel keeps the number usable for another scan, while close removes it. An
                // unknown number is ignored, and the reply is empty in all these cases.
                if (const SANE_Handle handle = Handle(id); handle && kind == wire::kCancel) {
                    m_sane.Cancel(handle);
                } else if (handle) {
                    m_sane.Close(handle);
                    m_handles.erase(id);
                }
                return true;
            }
            case wire::kExit:
                if (!in.Done()) return false;
                m_sane.Exit();
                return true;
            default:
                return false;
        }
    }

    // Gets or sets one option. The value travels as bytes in both directions, and the reply holds
    // the status, the info flags and the value after the call.
    bool Control(wire::In& in, wire::Out& out) {
        const SANE_Handle handle = Handle(in.Int());
        const std::int32_t option = in.Int();
        const auto action = static_cast<SANE_Action>(in.Int());
        // Tells a null value from an empty one, since both arrive with no bytes.
        bool noValue = false;
        std::string value = in.Text(&noValue);
        if (!in.Done() || value.size() > static_cast<std::size_t>(wire::kMaxOptionSize)) return false;
        const SANE_Option_Descriptor* descriptor = handle ? m_sane.GetOptionDescriptor(handle, option) : nullptr;
        // The message was well formed, so an unknown handle or option gets an error reply in the
        // usual three-part form and the process goes on.
        if (!descriptor || descriptor->size > wire::kMaxOptionSize) {
            out.Int(SANE_STATUS_INVAL).Int(0).Text(nullptr);
            return true;
        }
        // The backend may use the whole of the option's size, whatever the program sent.
        const std::size_t sent = value.size();
        // A 5-byte text for an option of size 32 is padded with 27 zero bytes, so the backend has
        // its full 32 bytes to write in.
        if (descriptor->size > 0 && static_cast<std::size_t>(descriptor->size) > value.size())
            value.resize(static_cast<std::size_t>(descriptor->size), '\0');
        SANE_Int info = 0;
        const SANE_Status status =
            m_sane.ControlOption(handle, option, action, noValue ? nullptr : value.data(), &info);
        out.Int(status).Int(info);
        // Returns as many bytes as were sent, without the padding. A caller that reads an option
        // must therefore send a value as long as the answer it wants.
        if (noValue)
            out.Text(nullptr);
        else
            out.Bytes(value.data(), sent);
        return true;
    }

    SaneIF& m_sane;
    HelperLine m_line;
    std::map<std::int32_t, SANE_Handle> m_handles;
    std::int32_t m_lastId = 0;
};

}  // namespace

int RunSaneHelper(int argc, char** argv, SaneIF& sane) {
    // Ends with the program; a program that has already gone leaves nobody to serve.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Must come after prctl: had the parent died before that call, no death signal would follow,
    // but getppid would now give another process and end the helper here. argc is tested first, so
    // argv[1] exists when it is read.
    if (argc != 2 || std::to_string(::getppid()) != argv[1]) return 2;
    ::signal(SIGPIPE, SIG_IGN);
    // Run does not return, so no result is needed after it.
    HelperServer(sane, wire::kHelperFd).Run();
}

}  // namespace capture
