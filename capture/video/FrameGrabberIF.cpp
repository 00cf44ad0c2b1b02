#include "capture/video/FrameGrabberIF.h"
