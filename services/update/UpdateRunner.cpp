/*
 * Starts a program through posix_spawn and, when the caller wants to wait, polls until it has
 * ended or its time is up. The kill at the limit relies on the child having been made leader of
 * its own process group when it was spawned. Between polls a short event loop runs, so other
 * handlers can run before the call returns.
 */
#include "services/update/UpdateRunner.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cerrno>

#include "core/Paths.h"

extern char** environ;

namespace services {

namespace {

constexpr int kPollMs = 50;

// True once Pid has ended (and been reaped).
bool Reaped(pid_t pid) {
    int status = 0;
    // With WNOHANG waitpid gives 0 while the program runs. An error other than EINTR, such as
    // ECHILD, counts as ended, because further polling would never see the end.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    return done == pid || (done < 0 && errno != EINTR);
}

}  // namespace

RunResult RunProgram(const std::string& fileName, const std::vector<std::string>& args, bool wait, int limitMs) {
    const std::string path = core::DiskPath(fileName);
    std::vector<std::string> texts{path};
    for (const std::string& arg : args) texts.push_back(core::DiskPath(arg));
    std::vector<char*> argv;
    // These pointers go into the strings of texts, so they are taken only after its last
    // push_back, as growth could move them.
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    // A waited-for program gets a process group of its own, so that the limit ends what it
    // started too; one not waited for a session of its own. Neither inherits our descriptors.
    posix_spawnattr_t attr;
    if (::posix_spawnattr_init(&attr) != 0) return RunResult::NotStarted;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | (wait ? POSIX_SPAWN_SETPGROUP : POSIX_SPAWN_SETSID));
    ::posix_spawnattr_setpgroup(&attr, 0);
    ::posix_spawnattr_setsigmask(&attr, &none);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attr);
    if (error != 0) return RunResult::NotStarted;
    if (!wait) return RunResult::Started;

    QElapsedTimer clock;
    clock.start();
    while (!Reaped(pid)) {
        // With limitMs 120 the checks fall at about 0, 50, 100 and 150 ms, and the last one kills.
        if (clock.elapsed() >= limitMs) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return RunResult::Killed;
        }
        if (QCoreApplication::instance()) {
            QEventLoop loop;
            QTimer::singleShot(kPollMs, &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            ::usleep(kPollMs * 1000);
        }
    }
    // Ended says nothing of success: the exit status is dropped.
    return RunResult::Ended;
}

}  // namespace services
