#include "services/ProgramServices.h"

#include "services/WorkerThreads.h"
#include "services/alerts/AlertStore.h"
#include "services/mail/MailWorker.h"

namespace services {

ProgramServices::~ProgramServices() { ForgetAlertSettings(); }

std::string ProgramServices::GetAlertSettings() { return services::GetAlertSettings(); }

std::string ProgramServices::GetVisitorEmailField() { return services::GetVisitorEmailField(); }

std::string ProgramServices::GetVisitorSmsNumberField() { return services::GetVisitorSmsNumberField(); }

bool ProgramServices::HasAlertMessage(const std::string& event, const std::string& channel) {
    return services::HasAlertMessage(event, channel);
}

bool ProgramServices::GetAlertMessage(const std::string& event, const std::string& channel, std::string* subject,
                                      std::string* body) {
    return services::GetAlertMessage(event, channel, subject, body);
}

void ProgramServices::StartMailThread(const std::string& subject, const std::string& body, const std::string& params) {
    services::StartMailThread(subject, body, params);
}

void ProgramServices::DoWithThread(std::function<void()> callback, bool synchronized, int delayMs) {
    services::DoWithThread(std::move(callback), synchronized, delayMs);
}

}  // namespace services
