/*
 * Applies a decoded navigation request to the running registration state. HandleNavigateUrl makes
 * the decision; the code here carries it out in a fixed order: queue a save, switch and reload the
 * language, then take the one step. Page state and language change at once, inside the navigation
 * event, while saves and the classic registration wait for the event loop.
 */
#include "registration/bridge/BrowserEvents.h"

#include <QCoreApplication>
#include <QTimer>
#include <string>

#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "registration/RegistrationState.h"
#include "registration/bridge/NavigateUrl.h"
#include "registration/pages/Completion.h"
#include "registration/settings/LanguageTexts.h"

namespace registration {

namespace {

// The new page index goes to "Page" and that page's own field to "Current". With page fields "A",
// "B", "C", page 2 stores "C"; a negative page keeps its number but gets the first field.
void SetWizardPage(int page) {
    LanguageTexts& texts = State().language;
    texts.pageState = core::SetTabbedParamInt("Page", page, texts.pageState);
    texts.pageState = core::SetTabbedParam("Current", PageFieldAt(texts.pageFields, page), texts.pageState);
}

// Runs Action once the browser's navigation event has returned: a save may show modal messages.
void Later(std::function<void()> action) { QTimer::singleShot(0, QCoreApplication::instance(), std::move(action)); }

// Saves the registration of an older theme's page; a visit that was not stored shows the
// language's "SaveFailed" text and nothing follows. False then.
bool SaveFromPage(PageHost& host, const std::string& params) {
    if (host.SavePost(RemoveForgedProgramKeys(params)) != SaveOutcome::NotStored) return true;
    core::ShowInfoBox(SaveFailedText());
    return false;
}

}  // namespace

bool RunNavigationRequest(PageHost& host, std::string_view url, const std::function<void()>& registerClassic) {
    const NavigateDecision d = HandleNavigateUrl(url);
    if (d.saveAndShowResult) {
        // The parameters are copied because d is gone when the timer fires. The host is held by
        // reference and must still exist then.
        Later([&host, params = d.params] {
            if (SaveFromPage(host, params)) GoResultPage(host);
        });
    }
    if (!d.language.empty()) State().language.currentLanguage = d.language;
    if (d.reloadLanguage) LoadLanguage();
    switch (d.step) {
        case NavigateStep::None:
            break;
        case NavigateStep::Wizard:
            SetWizardPage(d.wizardPage);
            break;
        case NavigateStep::WizBack:
            SetWizardPage(WizBackPage(core::GetTabbedParam("Page", State().language.pageState)));
            break;
        case NavigateStep::SaveHtml:
            Later([&host, params = d.params] { SaveFromPage(host, params); });
            break;
        case NavigateStep::RegisterClassic:
            // An empty std::function would throw when the timer called it.
            if (registerClassic) Later(registerClassic);
            break;
        case NavigateStep::ApplyLanguage:
            ApplyLanguage(d.stepLanguage);
            break;
    }
    return !d.cancel;
}

}  // namespace registration
