// The one entry through which the program obtains a photo or a signature: the route of a capture
// method code, then the cut to the section's picture size spec or the kind's default proportion.
// UI thread only.
#pragma once

#include <QImage>
#include <string>

#include "capture/dispatch/CaptureRoutes.h"

namespace capture {

class CaptureDispatcher {
public:
    /// Route 3 is the file dialog; the others are unset until their sources install them.
    CaptureDispatcher();

    CaptureRoutes& Routes() { return m_routes; }

    /// Runs the route of Method (1, 2, 3, 51, 61; every other code gives false at once) with a
    /// private copy of Settings (a tabbed photo or signature section). On true the picture is in
    /// *Bitmap: for Kind 1 (photo) and 2 (signature) cut to the section's "Proportion" as a
    /// 24-bit picture; for Kind 0 or less as the route gave it. False, *Bitmap untouched, when
    /// Bitmap is null, the route has no picture (cancel, failure, an empty picture) or a capture
    /// is already running (a call from inside a route's message loop; logged). An unusable spec
    /// is logged and the kind's default proportion cuts.
    bool GetImageByMethod(int method, const std::string& settings, QImage* bitmap, int kind);

    /// True while GetImageByMethod runs.
    bool InProgress() const { return m_inProgress; }

private:
    bool RunRoute(int method, const std::string& settings, QImage& picture);

    CaptureRoutes m_routes;
    bool m_inProgress = false;
};

}  // namespace capture
