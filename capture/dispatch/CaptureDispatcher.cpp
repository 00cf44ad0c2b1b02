/*
 * Obtains a picture from the route of a method code and cuts it to the wanted proportion.
 * GetImageByMethod guards against nested calls, lets RunRoute fill a local picture and hands it to
 * the caller only after every step has succeeded. The routes are replaceable callables, so a
 * source must be installed before its code can give a picture.
 */
#include "capture/dispatch/CaptureDispatcher.h"

#include "capture/settings/PictureCut.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/ScopedFlag.h"

namespace capture {

namespace {

/// Puts Name with the value of OldName into Section when only OldName is there.
void TakeOlderKey(const char* name, const char* oldName, std::string& section) {
    // A present new key wins, even over a differing old one.
    if (core::HasTabbedParam(name, section) || !core::HasTabbedParam(oldName, section)) return;
    section = core::SetTabbedParam(name, core::GetTabbedParam(oldName, section), section);
}

}  // namespace

CaptureDispatcher::CaptureDispatcher() { m_routes.loadImageFromFileDialog = LoadImageFromFileDialog; }

bool CaptureDispatcher::RunRoute(int method, const std::string& settings, QImage& picture) {
    switch (method) {
        case kMethodDirectShow:
            // Calling an empty std::function throws, so each route is tested before it is called.
            return m_routes.captureFromDirectShow && m_routes.captureFromDirectShow(settings, picture);
        case kMethodVideo:
            return m_routes.captureFromVideo && m_routes.captureFromVideo(settings, picture);
        case kMethodTwain: {
            if (!m_routes.captureFromTwain) return false;
            // The older keys are translated in a copy, as the caller's settings must stay as they
            // are.
            std::string section = settings;
            TakeOlderKey("TwainDriver", "Driver", section);
            TakeOlderKey("TwainUI", "ScanUI", section);
            // Only the exact value "0" suppresses the source's dialog.
            const bool showSourceDialog = core::GetTabbedParam("TwainUI", section) != "0";
            return m_routes.captureFromTwain(core::GetTabbedParam("TwainDriver", section), showSourceDialog, picture);
        }
        case kMethodPictureFile:
            return m_routes.loadImageFromFileDialog && m_routes.loadImageFromFileDialog(picture);
        case kMethodSignaturePad:
            return m_routes.captureFromSignaturePad && m_routes.captureFromSignaturePad(picture);
        default:
            return false;
    }
}

bool CaptureDispatcher::GetImageByMethod(int method, const std::string& settings, QImage* bitmap, int kind) {
    if (!bitmap) return false;
    if (m_inProgress) {
        core::LogMessage("GetImageByMethod: a capture is already running");
        return false;
    }
    // Set after the check above, which would otherwise refuse this very call. It covers the whole
    // route, whose message loop can bring in a second request.
    core::ScopedFlag running(m_inProgress);
    QImage picture;
    if (!RunRoute(method, settings, picture) || picture.isNull()) return false;
    // Without a kind there is no proportion to cut to, so the picture goes out uncut and
    // "Proportion" is not read.
    if (kind <= 0) {
        *bitmap = std::move(picture);
        return true;
    }
    const std::string spec = core::GetTabbedParam("Proportion", settings);
    bool unusable = false;
    const QSize size = CutSize(spec, static_cast<CaptureKind>(kind), picture.size(), &unusable);
    // Not a failure: the cut goes on with the size that CutSize returned.
    if (unusable) core::LogMessage("GetImageByMethod: unusable size spec " + spec);
    QImage cut = CutPicture(picture, size);
    if (cut.isNull()) return false;
    *bitmap = std::move(cut);
    return true;
}

}  // namespace capture
