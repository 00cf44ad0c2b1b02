// The video device lists of the capture settings dialog: device names, a device's formats, its
// settings dialog and the driver names. Each opens what it needs on the video module and frees
// it again. Texts are Windows-1252; lists are TAB-separated. UI thread only.
#pragma once

#include <string>

#include "capture/video/DsEx.h"

namespace capture {

/// The device names, each followed by a TAB; empty when the module does not start.
void GetDirectShowSources(DsExModule& module, std::string& list);
/// The RGB, YUY2 and I420 formats of Source without repeats; empty when it does not open.
void GetDirectShowFormats(DsExModule& module, const std::string& source, std::string& list);
/// Source's settings dialog; false when it does not open.
bool ShowDirectShowSourceSettings(DsExModule& module, const std::string& source);
/// The card names of video0-video9 up to the first missing node, each followed by a TAB.
void GetVideoDrivers(const FrameGrabberFactory& factory, std::string& list);
/// Grabbers on the machine's own device nodes in /dev.
FrameGrabberFactory SystemGrabberFactory();

}  // namespace capture
