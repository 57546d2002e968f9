// What opening a path that is no serial device gives: the device is missing,
// with its path and the reason, so that no call is attempted on it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "sendora/platform/SerialDevice.h"

using namespace sendora::platform;

TEST(PosixSerialDevice, PathsThatAreNoSerialDeviceAreMissingDevices) {
    char pattern[] = "/tmp/sendora-serial-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string file = dir + "/plain";
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);

    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {dir + "/missing", dir + "/missing: No such file or directory"},
        {file, file + ": not a serial device"},
        {dir, dir + ": Is a directory"},
        {file + "/below", file + "/below: Not a directory"},
    };
    PosixSerialDeviceFactory factory;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const OpenedDevice opened = factory.open(c.path, DeviceConfig{});
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.failure().kind, OpenFailure::Kind::NoDevice);
        EXPECT_EQ(opened.error(), c.error);
    }
    std::filesystem::remove_all(dir);
}
