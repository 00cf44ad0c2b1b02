// The program's connected services: the stand-in's answers, with the members built so far
// overridden (alert settings and messages, mail workers, worker threads). The main window makes one of these.
#pragma once

#include "services/ConnectedServices.h"

namespace services {

class ProgramServices : public ConnectedServicesStandIn {
public:
    /// The loaded alert settings end with the services.
    ~ProgramServices() override;
    /// The alert store (services/alerts/AlertStore.h).
    std::string GetAlertSettings() override;
    std::string GetVisitorEmailField() override;
    std::string GetVisitorSmsNumberField() override;
    bool HasAlertMessage(const std::string& event, const std::string& channel) override;
    bool GetAlertMessage(const std::string& event, const std::string& channel, std::string* subject,
                         std::string* body) override;
    /// One mail worker per message (services/mail/MailWorker.h).
    void StartMailThread(const std::string& subject, const std::string& body, const std::string& params) override;
    /// A registered worker that catches every error of the callback (services/WorkerThreads.h).
    void DoWithThread(std::function<void()> callback, bool synchronized, int delayMs) override;
};

}  // namespace services
