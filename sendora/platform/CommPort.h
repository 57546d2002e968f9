// The serial-port library the call engine talks to once a data call is
// connected: one port at a time, opened from the call's communications handle,
// with a receive callback that is told 1 whenever received bytes wait.
#pragma once

#include <cstdint>
#include <functional>

#include "LineService.h"
#include "Scheduler.h"

namespace sendora::platform {

using CommEventCallback = std::function<void(std::int32_t eventCode)>;

class CommPortLibrary {
public:
    static constexpr std::size_t kReceiveBufferSize = 1000;
    static constexpr std::int32_t kCharsWaiting = 1;

    CommPortLibrary(LineService& lines, Scheduler& scheduler);
    ~CommPortLibrary();
    CommPortLibrary(const CommPortLibrary&) = delete;
    CommPortLibrary& operator=(const CommPortLibrary&) = delete;

    // Non-zero when the port of the connected call behind commHandle was opened.
    std::int32_t OpenCommPort(std::uint32_t commHandle, CommEventCallback callback);
    // Non-zero when no port is open afterwards; safe to call any number of times.
    std::int32_t CloseCommPort();
    // Sends count bytes in order; the number of bytes taken, 0 when no port is open.
    std::int32_t TxChars(const char* text, std::int32_t count);
    // Places at most 1000 received bytes at the start of buffer (which must hold 1000);
    // returns their number, 0 when nothing could be read.
    std::int32_t GetRxChars(std::uint8_t* buffer);

    bool isOpen() const { return open_; }

private:
    DataChannel* channel();
    void notify(std::uint64_t generation);

    LineService& lines_;
    Scheduler& scheduler_;
    bool open_ = false;
    std::uint32_t handle_ = 0;
    std::uint64_t generation_ = 0;
    CommEventCallback callback_;
    std::shared_ptr<bool> alive_;
};

}  // namespace sendora::platform
