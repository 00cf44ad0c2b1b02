// The system-call seam under the V4L2 frame grabber: one video device node, its ioctls, its
// mapped buffers and a descriptor that becomes readable when a frame is ready. The real one goes
// through libv4l2; tests hand in their own device. Calls answer -1 (or nullptr) with errno set
// on failure, as the system calls do.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

struct libv4l_dev_ops;

namespace capture {

class V4l2DeviceIF {
public:
    virtual ~V4l2DeviceIF() = default;
    /// Opens the node at Path for reading and writing, non-blocking; false with errno set.
    virtual bool Open(const std::string& path) = 0;
    /// Closes the node; nothing when none is open.
    virtual void Close() = 0;
    virtual int Ioctl(unsigned long request, void* arg) = 0;
    /// Maps Length bytes of the buffer at Offset; nullptr with errno set on failure.
    virtual void* Map(std::size_t length, off_t offset) = 0;
    virtual int Unmap(void* start, std::size_t length) = 0;
    /// Readable when a frame can be dequeued; -1 while closed.
    virtual int Descriptor() const = 0;
};

using V4l2DeviceFactory = std::function<std::unique_ptr<V4l2DeviceIF>()>;

/// A device node through libv4l2 (without its format conversion).
std::unique_ptr<V4l2DeviceIF> MakeLibV4l2Device();

/// libv4lconvert's device operations over a V4l2DeviceIF: the private pointer handed with them
/// is the device, and their ioctls go to its Ioctl.
const libv4l_dev_ops* V4l2DeviceOps();

}  // namespace capture
