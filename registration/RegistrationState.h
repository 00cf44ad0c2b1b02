// The registration program's running state in one object: the settings read at start-up (program,
// registration and database settings), the current language, the main window's page host, the
// visitor pages' run state, the badge printer and the last saved visit.
//
// The program entry owns one and installs it for the life of the main window; each test gets a
// fresh one (see ScopedRegistrationState). Every routine reaches it through State(). Texts are
// Windows-1252. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "registration/pages/PageRunState.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"

namespace registration {

class BadgePrintEngine;
class PageHost;

struct RegistrationState {
    RegistrationState();
    ~RegistrationState();
    RegistrationState(const RegistrationState&) = delete;
    RegistrationState& operator=(const RegistrationState&) = delete;

    MainSettings app;              // the main window's keys of the settings file
    RegistrationSettings reg;      // the values the visitor data layer reads
    DatabaseSettings database;     // [Databas]
    LanguageTexts language;        // the current language
    PageHost* pageHost = nullptr;  // the main window's page host while the window lives
    PageRunState run;              // the visitor pages' state between page calls
    std::string lastSavedVisit;    // the visit record of the last saved visit

    /// The badge printer: the one set with SetBadgePrint, else the program's badge printer, made
    /// on first use by the maker set with SetProgramBadgePrintMaker. Without a maker it aborts
    /// with a message (the window layer's hooks were not installed).
    BadgePrintEngine& BadgePrint();
    /// Puts Print (not owned; it must outlive its use) in place of the program's print engine.
    void SetBadgePrint(BadgePrintEngine* print) { m_badgePrint = print; }

private:
    BadgePrintEngine* m_badgePrint = nullptr;
    std::shared_ptr<BadgePrintEngine> m_engineBadgePrint;  // shared: destroyed where the type is unknown
};

/// Makes the program's badge printer (the print engine with its windows). The window layer sets
/// it at start-up (InstallVisitorWindowHooks), so the state and the visit flow build without the
/// printing library. Process-wide: every state made later uses it.
using BadgePrintMaker = std::function<std::shared_ptr<BadgePrintEngine>()>;
void SetProgramBadgePrintMaker(BadgePrintMaker maker);

/// The state installed now. Calling it with none installed is a programming fault: it aborts with
/// a message.
RegistrationState& State();

/// Installs a state for its own life and puts back the one installed before at its end. With no
/// argument it owns a fresh state of defaults.
class ScopedRegistrationState {
public:
    ScopedRegistrationState();
    explicit ScopedRegistrationState(RegistrationState& state);
    ~ScopedRegistrationState();
    ScopedRegistrationState(const ScopedRegistrationState&) = delete;
    ScopedRegistrationState& operator=(const ScopedRegistrationState&) = delete;

    RegistrationState& state() { return *m_state; }

private:
    std::unique_ptr<RegistrationState> m_owned;
    RegistrationState* m_state;
    RegistrationState* m_previous;
};

}  // namespace registration
