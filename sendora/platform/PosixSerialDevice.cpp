/*
 * Opens a termios serial device for the modem layer and wraps its descriptor in a SerialDevice.
 * open takes an exclusive non-blocking flock, puts the line in raw mode with the DeviceConfig's
 * framing, flow control and speed, and maps each failure to an OpenFailure kind (InUse, NoDevice
 * or Failed) with the path and the system's text. The wrapped device reports "nothing waiting" as
 * 0 and hang-ups or errors as -1. Closing it, which the destructor also does, releases the lock
 * and the descriptor; HUPCL makes that close drop DTR.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "SerialDevice.h"

namespace sendora::platform {
namespace {

// Rates not in the list fall back to B9600, so 14400 opens at 9600, as do 0 and 9600 itself.
speed_t SpeedConstant(std::uint32_t speed) {
    switch (speed) {
        case 300:
            return B300;
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        case 460800:
            return B460800;
        default:
            return B9600;
    }
}

class PosixSerialDevice final : public SerialDevice {
public:
    explicit PosixSerialDevice(int fd) : fd_(fd) {}
    ~PosixSerialDevice() override { close(); }

    int fd() const override { return fd_; }

    long read(std::uint8_t* buf, std::size_t n) override {
        if (fd_ < 0) return -1;
        const ssize_t got = ::read(fd_, buf, n);
        if (got > 0) return static_cast<long>(got);
        // The descriptor is non-blocking, so an empty input queue shows up as EAGAIN; EINTR is
        // also treated as "try later", not as a hang-up.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
        return -1;  // 0 bytes from a readable descriptor, or EIO: hung up
    }

    long write(const std::uint8_t* buf, std::size_t n) override {
        if (fd_ < 0) return -1;
        const ssize_t put = ::write(fd_, buf, n);
        // A short write passes its count through unchanged; the rest of the buffer is left for the
        // caller to send again.
        if (put >= 0) return static_cast<long>(put);
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
        return -1;
    }

    bool setDtr(bool on) override {
        if (fd_ < 0) return false;
        // TIOCMBIS sets and TIOCMBIC clears only the bits given, so the other modem lines keep
        // their state.
        int bits = TIOCM_DTR;
        return ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
    }

    std::optional<bool> carrier() override {
        int bits = 0;
        // Gives nothing when the device is closed or the modem-line query fails, for example on a
        // device without modem lines.
        if (fd_ < 0 || ::ioctl(fd_, TIOCMGET, &bits) != 0) return std::nullopt;
        return (bits & TIOCM_CAR) != 0;
    }

    // fd_ is set to -1 afterwards, so a second close or the destructor does nothing; the lock is
    // dropped before the descriptor is closed.
    void close() override {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_UN);
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_;
};

}  // namespace

OpenedDevice PosixSerialDeviceFactory::open(const std::string& path, const DeviceConfig& config) {
    using Kind = OpenFailure::Kind;
    const auto refused = [&](Kind kind, int err) { return OpenFailure{kind, path + ": " + std::strerror(err)}; };
    // O_NONBLOCK keeps open from waiting for carrier, and O_NOCTTY keeps the port from becoming
    // the process's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == EBUSY) return refused(Kind::InUse, err);
        if (err == ENOENT || err == ENXIO || err == ENODEV || err == ENOTDIR || err == EISDIR)
            return refused(Kind::NoDevice, err);
        return refused(Kind::Failed, err);
    }
    // A lock held elsewhere gives EWOULDBLOCK and reads as InUse. Every failing path below closes
    // fd, so no descriptor is left open.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return refused(err == EWOULDBLOCK ? Kind::InUse : Kind::Failed, err);
    }
    termios tio{};
    // tcgetattr fails on anything that is not a terminal, which is reported as NoDevice with a
    // fixed reason.
    if (::tcgetattr(fd, &tio) != 0) {
        ::flock(fd, LOCK_UN);
        ::close(fd);
        return OpenFailure{Kind::NoDevice, path + ": not a serial device"};
    }
    ::cfmakeraw(&tio);
    // The framing and flow bits are cleared first, so only what the config asks for is set below.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // Any data-bit count other than 5, 6 or 7 gives 8.
    switch (config.dataBits) {
        case 5:
            tio.c_cflag |= CS5;
            break;
        case 6:
            tio.c_cflag |= CS6;
            break;
        case 7:
            tio.c_cflag |= CS7;
            break;
        default:
            tio.c_cflag |= CS8;
            break;
    }
    if (config.parity != Parity::None) tio.c_cflag |= PARENB;
    if (config.parity == Parity::Odd) tio.c_cflag |= PARODD;
    if (config.stopBits == 2) tio.c_cflag |= CSTOPB;
    if (config.flow == FlowControl::RtsCts) tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ISTRIP);
    if (config.flow == FlowControl::XonXoff) tio.c_iflag |= IXON | IXOFF;
    // CLOCAL: reading does not wait for carrier (the layer watches DCD itself);
    // HUPCL: closing drops DTR, which hangs the modem up.
    tio.c_cflag |= CREAD | CLOCAL | HUPCL;
    // VMIN 1 with O_NONBLOCK: "nothing waits" is EAGAIN, so a 0-byte read means hung up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, SpeedConstant(config.speed));
    ::cfsetospeed(&tio, SpeedConstant(config.speed));
    // If the first attempt fails with EINVAL, the framing is forced to 8 bits without parity and
    // the settings are tried once more; any other failure ends the open.
    int rc = ::tcsetattr(fd, TCSANOW, &tio);
    if (rc != 0 && errno == EINVAL) {
        // Pseudo-terminals refuse character framing they cannot carry anyway.
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD);
        tio.c_cflag |= CS8;
        rc = ::tcsetattr(fd, TCSANOW, &tio);
    }
    if (rc != 0) {
        const int err = errno;
        ::flock(fd, LOCK_UN);
        ::close(fd);
        return refused(Kind::Failed, err);
    }
    ::tcflush(fd, TCIOFLUSH);
    return std::unique_ptr<SerialDevice>(std::make_unique<PosixSerialDevice>(fd));
}

}  // namespace sendora::platform
