// Makes the permission bits of files count for a test that runs as root:
// root reads a file of mode 000 all the same, so a test of what a user is
// refused would see nothing. While the object lives, the calling thread
// works without its rights to read, write and search files whatever their
// bits (CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH); they come back when it
// goes. For any other user the bits count already and nothing changes.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class PermissionBitsCount {
public:
    PermissionBitsCount() {
        if (!Get(saved_)) {
            problem_ = std::string("cannot read this thread's rights: ") + std::strerror(errno);
            return;
        }
        __user_cap_data_struct lowered[_LINUX_CAPABILITY_U32S_3];
        std::memcpy(lowered, saved_, sizeof saved_);
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        if (!Set(lowered)) {
            problem_ = std::string("cannot lower this thread's rights: ") + std::strerror(errno);
            return;
        }
        lowered_ = true;
    }
    ~PermissionBitsCount() {
        if (lowered_) Set(saved_);
    }
    PermissionBitsCount(const PermissionBitsCount&) = delete;
    PermissionBitsCount& operator=(const PermissionBitsCount&) = delete;

    // Empty when the bits count; otherwise why they may not.
    const std::string& problem() const { return problem_; }

private:
    static bool Get(__user_cap_data_struct* data) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, data) == 0;
    }
    static bool Set(const __user_cap_data_struct* data) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};  // 0: this thread only
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    __user_cap_data_struct saved_[_LINUX_CAPABILITY_U32S_3] = {};
    bool lowered_ = false;
    std::string problem_;
};
