#include "services/ProgramServices.h"

#include "services/WorkerThreads.h"
#include "services/mail/MailWorker.h"

namespace services {

void ProgramServices::StartMailThread(const std::string& subject, const std::string& body,
                                      const std::string& params) {
    services::StartMailThread(subject, body, params);
}

void ProgramServices::DoWithThread(std::function<void()> callback, bool synchronized, int delayMs) {
    services::DoWithThread(std::move(callback), synchronized, delayMs);
}

}  // namespace services
