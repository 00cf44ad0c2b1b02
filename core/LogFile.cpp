#include "core/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "core/Dates.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"

namespace core {

void WriteLogLine(std::string_view msg, bool useModuleFolder, std::string_view fileName) {
    const std::string path = DiskPath((useModuleFolder ? ModuleFolder() : ProgramFolder()) + std::string(fileName));
    // No O_CREAT: a log is written only when its file exists. O_APPEND makes each write land whole
    // at the end, even with other threads and processes appending to the same file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    std::string line = FormatIsoDateTime(Now());
    line += ' ';
    line += msg;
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
