// restart PID NEW_FILE RUNNING_FILE TITLE
//
// Started by the online update just before the program closes: waits up to 60 s for the process
// PID to end, renames RUNNING_FILE to "<name>.old" beside it (replacing an old one), renames
// NEW_FILE to RUNNING_FILE, starts that program again with the environment this one inherited, and
// ends. Each step and failure is a line in "log.txt" of the program home when that file exists.
// The exit code is 0 when the new program was started.
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/TextCompare.h"

extern char** environ;

namespace {

constexpr auto kWaitLimit = std::chrono::seconds(60);
constexpr auto kPoll = std::chrono::milliseconds(100);

void Log(const std::string& line) { core::LogMessage("restart: " + line); }

// True while Pid runs: it exists and is no zombie waiting for its parent.
bool Running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!stat || !std::getline(stat, text)) return ::kill(pid, 0) == 0 || errno == EPERM;
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) return true;
    const char state = text[close + 2];
    return state != 'Z' && state != 'X';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        Log("expects four arguments: process id, new program file, running program file, title");
        return 2;
    }
    char* end = nullptr;
    const long pid = std::strtol(argv[1], &end, 10);
    const std::string newFile = argv[2];
    const std::string runningFile = argv[3];
    if (end == argv[1] || *end != '\0' || pid <= 0) {
        Log(std::string("not a process id: ") + argv[1]);
        return 2;
    }
    const std::size_t slash = runningFile.rfind('/');
    const std::string folder = runningFile.substr(0, slash + 1);
    const std::string oldFile =
        folder + core::CpToUtf8(core::LowerCaseSwedish(core::Utf8ToCp(runningFile.substr(slash + 1)))) + ".old";
    Log("waiting for process " + std::to_string(pid) + " to end");
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (Running(static_cast<pid_t>(pid))) {
        if (std::chrono::steady_clock::now() >= deadline) {
            Log("process " + std::to_string(pid) + " did not end within 60 s; nothing replaced");
            return 1;
        }
        std::this_thread::sleep_for(kPoll);
    }
    if (std::rename(runningFile.c_str(), oldFile.c_str()) != 0) {
        Log("could not rename " + runningFile + " to " + oldFile + ": " + std::strerror(errno));
        return 1;
    }
    Log("renamed " + runningFile + " to " + oldFile);
    if (std::rename(newFile.c_str(), runningFile.c_str()) != 0) {
        Log("could not rename " + newFile + " to " + runningFile + ": " + std::strerror(errno));
        if (std::rename(oldFile.c_str(), runningFile.c_str()) == 0) Log("the old program file is back in place");
        return 1;
    }
    Log("renamed " + newFile + " to " + runningFile);
    std::string program = runningFile;
    char* args[] = {program.data(), nullptr};
    posix_spawnattr_t attr;
    ::posix_spawnattr_init(&attr);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t child = -1;
    const int error = ::posix_spawn(&child, program.c_str(), nullptr, &attr, args, environ);
    ::posix_spawnattr_destroy(&attr);
    if (error != 0) {
        Log("could not start " + runningFile + ": " + std::strerror(error));
        return 1;
    }
    Log("started " + runningFile);
    return 0;
}
