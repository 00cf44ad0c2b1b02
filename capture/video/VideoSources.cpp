#include "capture/video/VideoSources.h"

#include "capture/video/V4l2FrameGrabber.h"

namespace capture {

void GetDirectShowSources(DsExModule& module, std::string& list) {
    list.clear();
    if (!module.DsExInit()) return;
    list = module.DsExSourceList;
    module.DsExFree();
}

void GetDirectShowFormats(DsExModule& module, const std::string& source, std::string& list) {
    list.clear();
    if (!module.DsExSetSource(source)) return;
    module.DsExGetFormats("RGB;YUY2;I420", false, list);
    module.DsExFree();
}

bool ShowDirectShowSourceSettings(DsExModule& module, const std::string& source) {
    if (!module.DsExSetSource(source)) return false;
    const bool result = module.DsExShowProperties();
    module.DsExFree();
    return result;
}

void GetVideoDrivers(const FrameGrabberFactory& factory, std::string& list) {
    list.clear();
    const auto grabber = factory ? factory() : nullptr;
    if (!grabber) return;
    for (const auto& name : grabber->DriverNames()) list += name + "\t";
}

FrameGrabberFactory SystemGrabberFactory() {
    return [] { return std::make_unique<V4l2FrameGrabber>(MakeLibV4l2Device); };
}

}  // namespace capture
