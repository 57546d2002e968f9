/*
 * Connects the call engine's one serial port to the data channel behind a call's communications
 * handle. Opening installs a receive listener that reports kCharsWaiting through the caller's
 * callback. Each open or close raises generation_, so listener calls and scheduled tasks from an
 * earlier opening do nothing. Posted tasks hold a weak pointer to alive_, so a task that runs
 * after the library is destroyed also does nothing.
 */
#include "CommPort.h"

namespace sendora::platform {

CommPortLibrary::CommPortLibrary(LineService& lines, Scheduler& scheduler)
    : lines_(lines), scheduler_(scheduler), alive_(std::make_shared<bool>(true)) {}

CommPortLibrary::~CommPortLibrary() { CloseCommPort(); }

// The channel is looked up again on every use rather than kept.
DataChannel* CommPortLibrary::channel() { return open_ ? lines_.channelForCommHandle(handle_) : nullptr; }

void CommPortLibrary::notify(std::uint64_t generation) {
    if (!open_ || generation != generation_ || !callback_) return;
    // The copy keeps the callable alive if the callback calls CloseCommPort, which clears
    // callback_.
    auto cb = callback_;
    cb(kCharsWaiting);
}

std::int32_t CommPortLibrary::OpenCommPort(std::uint32_t commHandle, CommEventCallback callback) {
    // Opening always closes any earlier port first, so at most one listener is installed.
    CloseCommPort();
    DataChannel* ch = lines_.channelForCommHandle(commHandle);
    if (!ch || !callback) return 0;
    open_ = true;
    handle_ = commHandle;
    callback_ = std::move(callback);
    const std::uint64_t generation = ++generation_;
    std::weak_ptr<bool> alive = alive_;
    ch->setReceiveListener([this, alive, generation] {
        if (!alive.expired()) notify(generation);
    });
    // Bytes that came with the modem's CONNECT are already waiting.
    if (ch->available() > 0) {
        scheduler_.post([this, alive, generation] {
            if (!alive.expired()) notify(generation);
        });
    }
    return 1;
}

std::int32_t CommPortLibrary::CloseCommPort() {
    if (open_) {
        if (DataChannel* ch = lines_.channelForCommHandle(handle_)) ch->setReceiveListener(nullptr);
    }
    open_ = false;
    handle_ = 0;
    callback_ = nullptr;
    // Raising the generation even when nothing was open voids every task already posted.
    ++generation_;
    return 1;
}

std::int32_t CommPortLibrary::TxChars(const char* text, std::int32_t count) {
    DataChannel* ch = channel();
    if (!ch || count <= 0 || text == nullptr) return 0;
    // The write counts as all or nothing: either count bytes are reported or 0.
    return ch->write(reinterpret_cast<const std::uint8_t*>(text), static_cast<std::size_t>(count)) ? count : 0;
}

std::int32_t CommPortLibrary::GetRxChars(std::uint8_t* buffer) {
    DataChannel* ch = channel();
    if (!ch || buffer == nullptr) return 0;
    const std::size_t n = ch->read(buffer, kReceiveBufferSize);
    // For example, 1500 waiting bytes: 1000 are read now and a task is posted so the caller comes
    // back for the other 500.
    if (ch->available() > 0) {
        // More than one buffer's worth waited: ask to be read again.
        const std::uint64_t generation = generation_;
        std::weak_ptr<bool> alive = alive_;
        scheduler_.post([this, alive, generation] {
            if (!alive.expired()) notify(generation);
        });
    }
    return static_cast<std::int32_t>(n);
}

}  // namespace sendora::platform
