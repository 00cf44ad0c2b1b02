// The main window's answer to a navigation of its browser: the navigation requests of older
// theme pages and the classic pages (see NavigateUrl.h) carried out on the running state.
// Texts are Windows-1252. UI thread only.
#pragma once

#include <functional>
#include <string_view>

#include "registration/pages/PageHost.h"

namespace registration {

/// Carries out the navigation request of Url (the text BridgePage hands on) and says whether
/// the browser may go on to it. Saves (with the program-side keys checked first) and the
/// result page or welcome dialog after them run from a zero-delay timer, outside the browser's
/// navigation. RegisterClassic is the classic registration ("Reg"); empty when there is none.
bool RunNavigationRequest(PageHost& host, std::string_view url, const std::function<void()>& registerClassic);

}  // namespace registration
