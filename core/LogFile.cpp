#include "core/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "core/Dates.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"

namespace core {

std::string EscapeLogText(std::string_view msg) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(msg.size());
    for (const char c : msg) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

void WriteLogLine(std::string_view msg, bool useModuleFolder, std::string_view fileName) {
    const std::string path = DiskPath((useModuleFolder ? ModuleFolder() : ProgramFolder()) + std::string(fileName));
    // No O_CREAT: a log is written only when its file exists. O_APPEND makes each write land whole
    // at the end, even with other threads and processes appending to the same file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    std::string line = FormatIsoDateTime(Now());
    line += ' ';
    line += EscapeLogText(msg);
    line += "\r\n";
    const ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;  // a line that cannot be written is lost
    ::close(fd);
}

void WriteLogLineFmt(std::string_view format, FormatArgs args, bool useModuleFolder, std::string_view fileName) {
    WriteLogLine(Format(format, args), useModuleFolder, fileName);
}

void LogMessage(std::string_view msg) { WriteLogLine(msg, false, "log.txt"); }

void LogMessageFmt(std::string_view format, FormatArgs args) { LogMessage(Format(format, args)); }

}  // namespace core
