#include "FileSizeLimit.h"
#include "OtherUser.h"
#include "common/AtomicFile.h"
#include "common/LargeBlockAllocator.h"
#include "common/WholeFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using common::AllocateLargeBlock;
using common::FileBuffer;
using common::FileResult;
using common::FreeLargeBlock;
using common::kLargeBlockSize;
using common::LargeBlockAllocator;
using common::ReadWholeFile;
using common::WriteFileAtomically;
using common::WriteNewFile;

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Read and written with the standard streams, apart from the code under test.
std::vector<uint8_t> Get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets the umask for the lifetime of the object.
class Umask {
public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};

// Makes a folder read-only for this process, root included: a read-only
// bind mount of it in a mount namespace of the process's own, which nobody
// else sees and which ends with the process. A user other than root gets
// the same from the folder's permission bits.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder) {
        if (::geteuid() != 0) {
            ::chmod(folder.c_str(), 0555);
            chmodded_ = true;
            expectedError_ = EACCES;
            return;
        }
        expectedError_ = EROFS;
        problem_ = MountReadOnly();
    }
    ~ReadOnlyFolder() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
        if (chmodded_) ::chmod(folder_.c_str(), 0700);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Empty when the folder is read-only; otherwise what the system refused.
    const std::string& problem() const { return problem_; }
    int expectedError() const { return expectedError_; }

private:
    // Gives what the system refused, or nothing when the folder is read-only.
    std::string MountReadOnly() {
        const auto refused = [](const char* what) {
            return std::string("root is not allowed ") + what + " here: " + std::strerror(errno);
        };
        if (::unshare(CLONE_NEWNS) != 0) return refused("a mount namespace of its own");
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return refused("private mounts");
        if (::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0) return refused("a bind mount");
        mounted_ = true;
        if (::mount(nullptr, folder_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return refused("a read-only remount");
        return {};
    }

    fs::path folder_;
    bool mounted_ = false;
    bool chmodded_ = false;
    int expectedError_ = 0;
    std::string problem_;
};

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "atomicfile-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Names in a folder, sorted.
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A failed save reports the file and the system's reason for it, and
    // leaves the folder as it was: no temporary file, the old file's bytes.
    static void ExpectRefused(const FileResult& saved, const fs::path& target, int expectedError,
                              const fs::path& folder, const std::vector<std::string>& namesBefore) {
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.failure().systemError, expectedError) << saved.error();
        EXPECT_EQ(saved.failure().reason, std::strerror(expectedError));
        EXPECT_EQ(saved.error(), "Cannot save " + target.string() + ": " + std::strerror(expectedError));
        EXPECT_EQ(Names(folder), namesBefore);
    }

    fs::path dir_;
    const std::vector<uint8_t> old_ = Bytes("the old contents, longer than the new ones");
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndKeepsItsPermissions) {
    const fs::path target = dir_ / "font.ttf";
    Put(target, old_);
    ::chmod(target.c_str(), 0640);
    const FileResult saved = WriteFileAtomically(target, Bytes("new"));
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(Get(target), Bytes("new"));
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"font.ttf"});
}

TEST_F(AtomicFileTest, CreatesANewFileWithTheModeLessTheUmask) {
    Umask mask(022);
    const struct {
        const char* name;
        mode_t newFileMode;
        std::vector<uint8_t> bytes;
        mode_t expectedMode;
    } cases[] = {
        {"document", 0666, Bytes("text"), 0644}, {"private", 0600, Bytes("secret"), 0600}, {"empty", 0666, {}, 0644}};
    for (const auto& c : cases) {
        const fs::path target = dir_ / c.name;
        const FileResult saved = WriteFileAtomically(target, c.bytes, c.newFileMode);
        ASSERT_TRUE(saved.ok()) << c.name << ": " << saved.error();
        EXPECT_EQ(Get(target), c.bytes) << c.name;
        EXPECT_EQ(ModeOf(target), c.expectedMode) << c.name;
    }
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"document", "empty", "private"}));
}

// The names in folder and where each symbolic link among them points.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        if (fs::is_symlink(e.symlink_status())) name += " -> " + fs::read_symlink(e.path()).string();
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Saved under a name that is a symbolic link of the user's own, the bytes
// go to the file the link leads to, through chains and relative links: that
// file is replaced with its mode kept, the links stay as they were, and no
// temporary file is left in either folder. A link that leads nowhere gets
// the file it names, with the mode of a new file.
TEST_F(AtomicFileTest, NameThatIsALinkOfTheUsersOwnSavesTheFileItLeadsTo) {
    Umask mask(022);
    const fs::path sl = dir_ / "sl", real = dir_ / "real";
    fs::create_directory(sl);
    fs::create_directory(real);
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // in sl: name, where it points
        const char* target;                                      // in real; empty: none there before
        mode_t targetMode;
    } cases[] = {
        {"absolute link", {{"link.ttf", (real / "real.ttf").string()}}, "real.ttf", 0640},
        {"relative link", {{"link.ttf", "../real/real.ttf"}}, "real.ttf", 0604},
        {"chain of links", {{"link.ttf", "middle"}, {"middle", "../real/last"}}, "", 0},
        {"chain to a file", {{"link.ttf", "middle"}, {"middle", "../real/last"}}, "real.ttf", 0600},
        {"link that leads nowhere", {{"link.ttf", "../real/new.ttf"}}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(sl);
        fs::remove_all(real);
        fs::create_directory(sl);
        fs::create_directory(real);
        for (const auto& [name, to] : c.links) fs::create_symlink(to, sl / name);
        if (*c.target) {
            Put(real / c.target, old_);
            ASSERT_EQ(::chmod((real / c.target).c_str(), c.targetMode), 0);
            // The chain's last link leads to the file.
            if (c.links.size() > 1) fs::create_symlink(c.target, real / "last");
        }
        const std::vector<std::string> linksBefore = Listing(sl);
        const std::vector<std::string> realBefore = Listing(real);

        const FileResult saved = WriteFileAtomically(sl / "link.ttf", Bytes("new"));
        ASSERT_TRUE(saved.ok()) << saved.error();
        EXPECT_EQ(Listing(sl), linksBefore);
        EXPECT_EQ(Get(sl / "link.ttf"), Bytes("new"));
        if (*c.target) {
            EXPECT_EQ(Listing(real), realBefore);
            EXPECT_EQ(Get(real / c.target), Bytes("new"));
            EXPECT_EQ(ModeOf(real / c.target), c.targetMode);
        } else {
            const std::string made = c.links.size() > 1 ? "last" : "new.ttf";
            EXPECT_EQ(Listing(real), std::vector<std::string>{made});
            EXPECT_EQ(ModeOf(real / made), 0644u);
        }
    }
}

// A save that fails after following a link says so and leaves the link and
// the file as they were; links that go round in a circle are refused.
TEST_F(AtomicFileTest, SaveThroughALinkThatFailsLeavesLinkAndFile) {
    const fs::path sl = dir_ / "sl", real = dir_ / "real";
    fs::create_directory(sl);
    fs::create_directory(real);
    Put(real / "real.ttf", old_);
    fs::create_symlink("../real/real.ttf", sl / "link.ttf");
    fs::create_symlink("b", sl / "a");
    fs::create_symlink("a", sl / "b");
    const std::vector<std::string> linksBefore = Listing(sl);

    const FileResult circle = WriteFileAtomically(sl / "a", Bytes("new"));
    ExpectRefused(circle, sl / "a", ELOOP, sl, Names(sl));
    EXPECT_EQ(Listing(sl), linksBefore);

    FileResult saved;
    int expectedError = 0;
    {
        ReadOnlyFolder readOnly(real);
        if (!readOnly.problem().empty()) GTEST_SKIP() << readOnly.problem();
        expectedError = readOnly.expectedError();
        saved = WriteFileAtomically(sl / "link.ttf", Bytes("new"));
    }
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.failure().systemError, expectedError);
    EXPECT_EQ(saved.error(), "Cannot save " + (sl / "link.ttf").string() + " (a link to " +
                                 (sl / "../real/real.ttf").string() + "): " + std::strerror(expectedError));
    EXPECT_EQ(Listing(sl), linksBefore);
    EXPECT_EQ(Names(real), std::vector<std::string>{"real.ttf"});
    EXPECT_EQ(Get(real / "real.ttf"), old_);
}

// A link owned by another user (planted in a folder others can write to,
// say) is not followed, wherever it is in the chain: the save is refused
// and says why, and neither the links nor the file they lead to change.
TEST_F(AtomicFileTest, LinkOfAnotherUserIsNotFollowed) {
    if (!CanActAsOtherUser()) GTEST_SKIP() << "only root can give a link to another user";
    const fs::path shared = dir_ / "shared", real = dir_ / "real";
    fs::create_directory(shared);
    fs::create_directory(real);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    Put(real / "real.ttf", old_);
    ASSERT_EQ(::chmod((real / "real.ttf").c_str(), 0644), 0);
    const auto giveAway = [](const fs::path& link) { return ::lchown(link.c_str(), kOtherUser, kOtherUser) == 0; };
    fs::create_symlink("../real/real.ttf", shared / "planted.ttf");
    ASSERT_TRUE(giveAway(shared / "planted.ttf"));
    fs::create_symlink("planted.ttf", shared / "mine.ttf");  // the user's own link to the planted one
    const struct {
        const char* name;
        std::string reason;
    } cases[] = {
        {"planted.ttf", "it is a symbolic link owned by another user, which a save does not follow"},
        {"mine.ttf",
         (shared / "planted.ttf").string() + " is a symbolic link owned by another user, which a save does not follow"},
    };
    const std::vector<std::string> sharedBefore = Listing(shared);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileResult saved = WriteFileAtomically(shared / c.name, Bytes("new"));
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.failure().systemError, 0);
        EXPECT_EQ(saved.failure().reason, c.reason);
        EXPECT_EQ(saved.error(), "Cannot save " + (shared / c.name).string() + ": " + c.reason);
        EXPECT_EQ(Listing(shared), sharedBefore);
        EXPECT_EQ(Names(real), std::vector<std::string>{"real.ttf"});
        EXPECT_EQ(Get(real / "real.ttf"), old_);
        EXPECT_EQ(ModeOf(real / "real.ttf"), 0644u);
    }
    // The writer piece by piece refuses the same, before it writes a byte.
    common::AtomicFileWriter writer(shared / "planted.ttf");
    EXPECT_FALSE(writer.Write(Bytes("new")));
    EXPECT_FALSE(writer.Commit().ok());
    EXPECT_EQ(Listing(shared), sharedBefore);
}

TEST_F(AtomicFileTest, TheLongestNameAFolderTakesCanBeSaved) {
    // 255 bytes, so that the temporary name has to be cut (not inside a
    // two-byte character).
    std::string name;
    for (int i = 0; i < 127; ++i) name += "\xC3\xA9";
    name += "x";
    ASSERT_EQ(name.size(), size_t(NAME_MAX));
    const FileResult saved = WriteFileAtomically(dir_ / name, Bytes("long"));
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(Get(dir_ / name), Bytes("long"));
    EXPECT_EQ(Names(dir_), std::vector<std::string>{name});
}

TEST_F(AtomicFileTest, SavesAtTheSameTimeEachLeaveAWholeFile) {
    const fs::path target = dir_ / "shared.dat";
    constexpr int kThreads = 4, kSaves = 25;
    constexpr size_t kSize = 64 * 1024;
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const std::vector<uint8_t> bytes(kSize, uint8_t('a' + t));
            for (int i = 0; i < kSaves; ++i)
                if (!WriteFileAtomically(target, bytes).ok()) ++failures[size_t(t)];
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    const std::vector<uint8_t> last = Get(target);
    ASSERT_EQ(last.size(), kSize);
    EXPECT_EQ(std::count(last.begin(), last.end(), last[0]), std::ptrdiff_t(kSize)) << "bytes of two saves mixed";
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"shared.dat"});
}

TEST_F(AtomicFileTest, WriteThatFailsHalfwayLeavesTheOldFile) {
    const fs::path target = dir_ / "font.ttf";
    Put(target, old_);
    const std::vector<uint8_t> big(1024 * 1024, 0x5A);
    FileResult saved;
    {
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.active());
        saved = WriteFileAtomically(target, big);
    }
    ExpectRefused(saved, target, EFBIG, dir_, {"font.ttf"});
    EXPECT_EQ(Get(target), old_);
}

TEST_F(AtomicFileTest, ReadOnlyFolderLeavesTheOldFile) {
    const fs::path target = dir_ / "font.ttf";
    Put(target, old_);
    FileResult saved;
    int expectedError = 0;
    {
        ReadOnlyFolder readOnly(dir_);
        if (!readOnly.problem().empty()) GTEST_SKIP() << readOnly.problem();
        expectedError = readOnly.expectedError();
        saved = WriteFileAtomically(target, Bytes("new"));
    }
    ExpectRefused(saved, target, expectedError, dir_, {"font.ttf"});
    EXPECT_EQ(Get(target), old_);
}

// Named with or without a trailing slash, a folder is said to be one.
TEST_F(AtomicFileTest, FolderWhereTheFileShouldBeIsLeftAlone) {
    const fs::path target = dir_ / "font.ttf";
    fs::create_directory(target);
    Put(target / "inside", old_);
    for (const fs::path& name : {target, fs::path(target.string() + "/")}) {
        SCOPED_TRACE(name.string());
        const FileResult saved = WriteFileAtomically(name, Bytes("new"));
        ExpectRefused(saved, name, EISDIR, dir_, {"font.ttf"});
        EXPECT_EQ(Names(target), std::vector<std::string>{"inside"});
        EXPECT_EQ(Get(target / "inside"), old_);
    }
}

// A pipe (or a device, as /dev/null is) named as the file to save stays what
// it is, also when the name is a link to it: a save writes files only.
TEST_F(AtomicFileTest, WhatIsNoRegularFileIsNotReplaced) {
    const fs::path pipe = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("pipe", dir_ / "link");
    const struct {
        const char* name;
        std::string reason;
    } cases[] = {
        {"pipe", "it is not a regular file, which a save does not replace"},
        {"link", pipe.string() + " is not a regular file, which a save does not replace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileResult saved = WriteFileAtomically(dir_ / c.name, Bytes("new"));
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.failure().reason, c.reason);
        EXPECT_EQ(saved.error(), "Cannot save " + (dir_ / c.name).string() + ": " + c.reason);
        EXPECT_EQ(Names(dir_), (std::vector<std::string>{"link", "pipe"}));
        EXPECT_TRUE(fs::is_fifo(pipe));
        EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
    }
}

TEST_F(AtomicFileTest, MissingFolderIsNotMade) {
    const fs::path target = dir_ / "missing" / "font.ttf";
    const FileResult saved = WriteFileAtomically(target, Bytes("new"));
    ExpectRefused(saved, target, ENOENT, dir_, {});
}

TEST_F(AtomicFileTest, NewFileNeverReplacesOneAndLeavesNothingWhenItFails) {
    const fs::path taken = dir_ / "taken", fresh = dir_ / "fresh", big = dir_ / "big";
    Put(taken, old_);
    const FileResult refused = WriteNewFile(taken, Bytes("new"), 0600);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure().systemError, EEXIST);
    EXPECT_EQ(refused.error(), "Cannot save " + taken.string() + ": " + std::strerror(EEXIST));
    EXPECT_EQ(Get(taken), old_);

    ASSERT_TRUE(WriteNewFile(fresh, Bytes("new"), 0600).ok());
    EXPECT_EQ(Get(fresh), Bytes("new"));
    EXPECT_EQ(ModeOf(fresh), 0600u);

    FileResult failed;
    {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        failed = WriteNewFile(big, std::vector<uint8_t>(65536, 1), 0600);
    }
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.failure().systemError, EFBIG);
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"fresh", "taken"}));
}

// What a FileBuffer holds, as a vector.
std::vector<uint8_t> Held(const FileBuffer& buffer) {
    return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size());
}

TEST_F(AtomicFileTest, ReadsWholeFiles) {
    const std::vector<uint8_t> font = Get("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_GT(font.size(), 100000u);
    Put(dir_ / "font.ttf", font);
    Put(dir_ / "empty", {});
    // Large enough for large pages, and not a whole number of them.
    std::vector<uint8_t> large(9 * 1024 * 1024 + 123);
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    Put(dir_ / "large", large);
    for (const char* name : {"font.ttf", "empty", "large"}) {
        std::vector<uint8_t> bytes = {9, 9};
        FileResult read = ReadWholeFile(dir_ / name, bytes);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(bytes, Get(dir_ / name)) << name;

        FileBuffer buffer;
        buffer.Resize(2);
        read = ReadWholeFile(dir_ / name, buffer);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(Held(buffer), Get(dir_ / name)) << name;
    }
}

TEST(FileBufferTest, KeepsItsBytesAsItGrowsAndMoves) {
    FileBuffer buffer;
    EXPECT_EQ(buffer.size(), 0u);
    buffer.Resize(5000);
    for (size_t i = 0; i < 5000; ++i) buffer.data()[i] = static_cast<uint8_t>(i);
    buffer.Resize(6 * 1024 * 1024);  // past the first pages: the memory may move
    buffer.Resize(5000);
    buffer.Resize(5001);  // within the room it has
    ASSERT_EQ(buffer.size(), 5001u);
    for (size_t i = 0; i < 5000; ++i) ASSERT_EQ(buffer.data()[i], static_cast<uint8_t>(i)) << i;

    FileBuffer moved(std::move(buffer));
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(moved.size(), 5001u);
    FileBuffer other;
    other.Resize(10);
    other = std::move(moved);
    ASSERT_EQ(other.size(), 5001u);
    EXPECT_EQ(other.data()[4999], static_cast<uint8_t>(4999));
}

TEST(LargeBlockTest, ArraysKeepTheirValuesAcrossTheThresholdOnWholeLargePages) {
    constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
    std::vector<uint32_t, LargeBlockAllocator<uint32_t>> values;
    auto value = [](uint32_t i) { return i * 2654435761u; };
    // Grown one by one from small memory to blocks of their own, moving each time.
    const uint32_t count = 3 * kLargeBlockSize / sizeof(uint32_t) + 5;
    for (uint32_t i = 0; i < count; ++i) values.push_back(value(i));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values.data()) % kLargePage, 0u);
    for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(values[i], value(i)) << i;
    // All its room can be written.
    values.resize(values.capacity());
    values.back() = 7;
    // Back to small memory.
    values.resize(1000);
    values.shrink_to_fit();
    for (uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(values[i], value(i)) << i;

    void* block = AllocateLargeBlock(3 * kLargePage + 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kLargePage, 0u);
    std::memset(block, 1, 4 * kLargePage);  // rounded up to whole large pages
    FreeLargeBlock(block, 3 * kLargePage + 1);
}

TEST_F(AtomicFileTest, UnreadableFilesGiveNoBytesAndSayWhy) {
    fs::create_directory(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);  // would wait for a writer if opened plainly
    const struct {
        const char* name;
        int systemError;
        std::string reason;
    } cases[] = {{"missing", ENOENT, std::strerror(ENOENT)},
                 {"folder", EISDIR, std::strerror(EISDIR)},
                 {"pipe", 0, "not a regular file"}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = {9, 9};
        const FileResult read = ReadWholeFile(dir_ / c.name, bytes);
        ASSERT_FALSE(read.ok()) << c.name;
        EXPECT_EQ(read.failure().systemError, c.systemError) << c.name;
        EXPECT_EQ(read.failure().reason, c.reason) << c.name;
        EXPECT_EQ(read.error(), "Cannot read " + (dir_ / c.name).string() + ": " + c.reason);
        EXPECT_TRUE(bytes.empty()) << c.name;

        FileBuffer buffer;
        buffer.Resize(2);
        const FileResult intoBuffer = ReadWholeFile(dir_ / c.name, buffer);
        EXPECT_EQ(intoBuffer.error(), read.error());
        EXPECT_EQ(buffer.size(), 0u) << c.name;
    }
}

}  // namespace
