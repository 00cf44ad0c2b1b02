/*
 * Carries the V4L2 calls for a device node through libv4l2 and gives libv4lconvert a callback
 * table that leads its ioctls back to the same device object. The descriptor is the shared state:
 * it is -1 until Open succeeds and again after Close, and Ioctl and Map then fail with EBADF.
 */
#include "capture/video/V4l2DeviceIF.h"

#include <fcntl.h>
#include <libv4l-plugin.h>
#include <libv4l2.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace capture {

namespace {

class LibV4l2Device : public V4l2DeviceIF {
public:
    ~LibV4l2Device() override { Close(); }

    bool Open(const std::string& path) override {
        Close();
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        // Conversion is switched off, so frames arrive in the device's own formats. On failure the
        // descriptor is still ours to close, and errno is kept across the close, which may change
        // it.
        if (v4l2_fd_open(fd, V4L2_DISABLE_CONVERSION) < 0) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return false;
        }
        m_fd = fd;
        return true;
    }
    void Close() override {
        if (m_fd < 0) return;
        v4l2_close(m_fd);
        m_fd = -1;
    }
    int Ioctl(unsigned long request, void* arg) override {
        if (m_fd < 0) {
            errno = EBADF;
            return -1;
        }
        return v4l2_ioctl(m_fd, request, arg);
    }
    void* Map(std::size_t length, off_t offset) override {
        if (m_fd < 0) {
            errno = EBADF;
            return nullptr;
        }
        void* p = v4l2_mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, offset);
        // MAP_FAILED is not a null pointer, so it is turned into the nullptr callers test for.
        return p == MAP_FAILED ? nullptr : p;
    }
    int Unmap(void* start, std::size_t length) override { return v4l2_munmap(start, length); }
    int Descriptor() const override { return m_fd; }

private:
    int m_fd = -1;
};

// priv is the device handed to v4lconvert_create_with_dev_ops; the descriptor argument is not
// needed, as the device knows its own.
int OpsIoctl(void* priv, int, unsigned long request, void* arg) {
    return static_cast<V4l2DeviceIF*>(priv)->Ioctl(request, arg);
}

ssize_t OpsRead(void*, int, void*, size_t) {
    errno = EINVAL;
    return -1;
}

ssize_t OpsWrite(void*, int, const void*, size_t) {
    errno = EINVAL;
    return -1;
}

libv4l_dev_ops MakeDeviceOps() {
    libv4l_dev_ops ops{};
    ops.ioctl = OpsIoctl;
    ops.read = OpsRead;
    ops.write = OpsWrite;
    return ops;
}

const libv4l_dev_ops kDeviceOps = MakeDeviceOps();

}  // namespace

std::unique_ptr<V4l2DeviceIF> MakeLibV4l2Device() { return std::make_unique<LibV4l2Device>(); }

const libv4l_dev_ops* V4l2DeviceOps() { return &kDeviceOps; }

}  // namespace capture
