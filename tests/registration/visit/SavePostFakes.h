// Recording stand-ins of what the visit flow prints, alerts and raises: the print engine (its
// lists, the printers and every card print), the alerts, the guest Wi-Fi step, the I/O event
// and the capture methods; readers by index with a capture that can be running.
#pragma once

#include <string>
#include <vector>

#include "capture/CaptureServices.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "registration/visit/BadgePrintEngine.h"
#include "registration/visit/GuestWifiHandOff.h"
#include "registration/visit/SavePost.h"
#include "registration/visit/VisitAlerts.h"
#include "services/ConnectedServices.h"

namespace savetest {

class RecordingPrint : public registration::BadgePrintEngine {
public:
    std::vector<std::string> fields;
    std::vector<std::string> fixedTexts;
    std::string photo;
    std::string signature;
    std::string currentPrinter = "TestCard";
    std::vector<std::string> installed{"TestCard", "TestA4"};
    /// "Select:<name>" and "Print:<target>:<layout>:<orientation>:<top>:<left>:<zoom>" with the
    /// layout's path below Base when it lies there.
    std::vector<std::string> calls;
    /// The photo and signature files as each print saw them.
    std::vector<std::string> picturesAtPrint;
    std::string base;
    /// What each card print answers (false: the engine did not print it).
    bool printAnswer = true;

    std::vector<std::string>& PrintVariables() override { return fields; }
    std::vector<std::string>& FixedTexts() override { return fixedTexts; }
    std::string& PrintPhotoFile() override { return photo; }
    std::string& PrintSignatureFile() override { return signature; }
    std::string GetCurrentPrinterName() override { return currentPrinter; }
    bool SelectPrinter(std::string_view name) override {
        calls.push_back("Select:" + std::string(name));
        for (const std::string& printer : installed)
            if (core::IsSameText(printer, name)) {
                currentPrinter = printer;
                return true;
            }
        return false;
    }
    bool PrintCardLayout(std::string_view fileName, int target, int orientation, double top, double left,
                         double zoom) override {
        std::string file(fileName);
        if (!base.empty() && file.rfind(base, 0) == 0) file = file.substr(base.size());
        calls.push_back("Print:" + std::to_string(target) + ":" + file + ":" + std::to_string(orientation) + ":" +
                        Number(top) + ":" + Number(left) + ":" + Number(zoom));
        picturesAtPrint.push_back(Below(photo) + "|" + Below(signature));
        return printAnswer;
    }
    bool PrintInProgress() override { return false; }

    std::string Calls() const {
        std::string text;
        for (const std::string& call : calls) text += (text.empty() ? "" : ", ") + call;
        return text;
    }

private:
    static std::string Number(double value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') text.pop_back();
        return text;
    }
    std::string Below(const std::string& path) const {
        return !base.empty() && path.rfind(base, 0) == 0 ? path.substr(base.size()) : path;
    }
};

class RecordingAlerts : public registration::VisitAlerts {
public:
    struct Alert {
        int event;
        std::string visit;
        std::string host;
    };
    std::vector<Alert> sent;
    void SendMail(int event, const std::string& visit, const std::string& host) override {
        sent.push_back({event, visit, host});
    }
    std::string Events() const {
        std::string text;
        for (const Alert& alert : sent) text += (text.empty() ? "" : ",") + std::to_string(alert.event);
        return text;
    }
};

class RecordingWifi : public registration::GuestWifiHandOff {
public:
    bool answer = true;
    std::vector<std::string> calls;  // "<visit id>:<asked>"
    bool HandOffGuestWifi(const std::string& visit, bool accessAsked) override {
        calls.push_back(core::GetTabbedParam("id", visit) + ":" + (accessAsked ? "1" : "0"));
        return answer;
    }
};

class RecordingIo : public services::ConnectedServicesStandIn {
public:
    std::vector<std::string> events;
    bool Dll_AdamSetDOEvent(const std::string& eventName) override {
        events.push_back(eventName);
        return true;
    }
};

class CaptureMethods : public capture::CaptureServicesStandIn {
public:
    int photo = 1;
    int signature = 1;
    int PhotoMethod() const override { return photo; }
    int SignatureMethod() const override { return signature; }
};

/// Readers by index (their settings and names), and a capture that can be running.
class Readers : public capture::CaptureServicesStandIn {
public:
    std::vector<std::string> settings;
    std::vector<std::string> names;
    int current = 0;
    bool capturing = false;
    int CurrentReaderIndex() const override { return current; }
    void SetCurrentReaderIndex(int index) override { current = index; }
    std::string GetReaderSettings(int index) const override { return At(settings, index); }
    std::string GetReaderName(int index) const override { return At(names, index); }
    bool CaptureInProgress() const override { return capturing; }

private:
    static std::string At(const std::vector<std::string>& list, int index) {
        return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : "";
    }
};

/// The fakes together, as one visit flow.
struct Flow {
    RecordingPrint print;
    CaptureMethods capture;
    RecordingIo io;
    RecordingAlerts alerts;
    RecordingWifi wifi;
    registration::VisitFlowServices services{print, capture, io, alerts, wifi};
};

}  // namespace savetest
