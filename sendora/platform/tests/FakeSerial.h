// An in-memory serial device for the line layer's tests: what the layer writes
// is collected, what the "modem" says is fed in and announced through the
// manual scheduler.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sendora/platform/SerialDevice.h"
#include "sendora/testsupport/ManualScheduler.h"

namespace sendora::platform::test {

struct FakeLineState {
    std::string written;   // everything the layer wrote
    std::string incoming;  // waiting to be read
    bool open = false;
    bool heldElsewhere = false;
    bool dtr = false;
    bool dtrDrivable = true;
    bool hungUp = false;       // reads report a hang-up once incoming is empty
    bool writeFails = false;   // every write reports an error
    bool writeStalls = false;  // every write takes no byte (and reports no error)
    std::optional<bool> carrier;
    int opens = 0;
    DeviceConfig lastConfig;
};

class FakeSerialDevice final : public SerialDevice {
public:
    FakeSerialDevice(std::shared_ptr<FakeLineState> s, int fd) : s_(std::move(s)), fd_(fd) {}
    ~FakeSerialDevice() override { close(); }
    int fd() const override { return fd_; }
    long read(std::uint8_t* buf, std::size_t n) override {
        if (closed_) return -1;
        if (s_->incoming.empty()) return s_->hungUp ? -1 : 0;
        const std::size_t k = std::min(n, s_->incoming.size());
        s_->incoming.copy(reinterpret_cast<char*>(buf), k);
        s_->incoming.erase(0, k);
        return static_cast<long>(k);
    }
    long write(const std::uint8_t* buf, std::size_t n) override {
        if (closed_ || s_->writeFails) return -1;
        if (s_->writeStalls) return 0;
        s_->written.append(reinterpret_cast<const char*>(buf), n);
        return static_cast<long>(n);
    }
    bool setDtr(bool on) override {
        if (!s_->dtrDrivable) return false;
        s_->dtr = on;
        return true;
    }
    std::optional<bool> carrier() override { return s_->carrier; }
    void close() override {
        if (!closed_) {
            closed_ = true;
            s_->open = false;
            s_->dtr = false;
        }
    }

private:
    std::shared_ptr<FakeLineState> s_;
    int fd_;
    bool closed_ = false;
};

class FakeSerialFactory final : public SerialDeviceFactory {
public:
    explicit FakeSerialFactory(ManualScheduler& scheduler) : scheduler_(scheduler) {}
    OpenedDevice open(const std::string& path, const DeviceConfig& config) override {
        if (path != "/dev/fake0") return OpenFailure{OpenFailure::Kind::NoDevice, path + ": No such file or directory"};
        if (state->open || state->heldElsewhere) return OpenFailure{OpenFailure::Kind::InUse, {}};
        state->open = true;
        state->hungUp = false;
        state->incoming.clear();
        state->lastConfig = config;
        ++state->opens;
        return std::unique_ptr<SerialDevice>(std::make_unique<FakeSerialDevice>(state, kFd));
    }
    // The modem says something.
    void feed(const std::string& bytes) {
        state->incoming += bytes;
        scheduler_.notifyReadable(kFd);
    }
    void hangUp() {
        state->hungUp = true;
        scheduler_.notifyReadable(kFd);
    }
    // Takes what the layer wrote since the last call.
    std::string takeWritten() {
        std::string w = std::move(state->written);
        state->written.clear();
        return w;
    }

    static constexpr int kFd = 901;
    std::shared_ptr<FakeLineState> state = std::make_shared<FakeLineState>();

private:
    ManualScheduler& scheduler_;
};

}  // namespace sendora::platform::test
