// Looks inside the cross-built TWDISC.dll with the mingw objdump: what the
// host sees of it (its one export and how that returns) and what it needs
// beside it at load time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Both empty when the build has no cross compiler.
#if defined(TWDISC_DLL_PATH) && defined(TWDISC_OBJDUMP)
constexpr char kDllPath[] = TWDISC_DLL_PATH;
// Both values come from the build as compile-time definitions.
constexpr char kObjdump[] = TWDISC_OBJDUMP;
#else
// Empty values make SetUp skip every test instead of failing it.
constexpr char kDllPath[] = "";
constexpr char kObjdump[] = "";
#endif

std::string RunObjdump(const std::string& arguments) {
    // The tool and the DLL paths are quoted for the shell, and stderr goes into the same output so
    // failure messages appear in the assertions.
    const std::string command = std::string("'") + kObjdump + "' " + arguments + " '" + kDllPath + "' 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    // If popen fails, the output is empty, and the tests then fail on what they cannot find.
    if (pipe == nullptr) return output;
    char buffer[4096];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    // A non-zero exit status of objdump fails the test but still returns the output so it can be
    // inspected.
    EXPECT_EQ(::pclose(pipe), 0) << command << "\n" << output;
    return output;
}

// DLL names in the import table may use any case, so they are compared in lower case.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class DllImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (kDllPath[0] == '\0' || kObjdump[0] == '\0')
            GTEST_SKIP() << "the i686-w64-mingw32 cross compiler is not installed, so TWDISC.dll "
                            "was not built (scripts/setup installs g++-mingw-w64-i686 and "
                            "binutils-mingw-w64-i686)";
        // ASSERT here ends the test before headers is read from a missing file.
        ASSERT_TRUE(std::filesystem::exists(kDllPath)) << kDllPath << " was not built";
        // The private headers from "-p" are read once per test and parsed by the helpers below.
        headers = RunObjdump("-p");
    }

    // The export table: ordinal and RVA of each entry, and each exported name.
    struct Export {
        unsigned ordinal;
        unsigned long rva;
    };

    std::vector<Export> ExportEntries() const {
        std::vector<Export> entries;
        // Matches export address table lines of the form "[   0] +base[   2] 1010 Export RVA",
        // capturing the ordinal in decimal and the RVA in hex.
        const std::regex entry(R"(\[\s*\d+\]\s*\+base\[\s*(\d+)\]\s+([0-9a-fA-F]+)\s+Export RVA)");
        for (std::sregex_iterator it(headers.begin(), headers.end(), entry), end; it != end; ++it)
            entries.push_back(Export{static_cast<unsigned>(std::stoul((*it)[1])), std::stoul((*it)[2], nullptr, 16)});
        return entries;
    }

    std::vector<std::string> ExportNames() const {
        std::vector<std::string> names;
        // If the name table is missing, the result is empty, and the name check fails against the
        // expected list.
        const std::size_t start = headers.find("[Ordinal/Name Pointer] Table");
        if (start == std::string::npos) return names;
        std::istringstream lines(headers.substr(start));
        std::string line;
        // Skips the table's own heading line.
        std::getline(lines, line);
        const std::regex name(R"(^\s*\[\s*\d+\]\s+(\S+)\s*$)");
        while (std::getline(lines, line)) {
            std::smatch m;
            // The first line that is not "[n] name" ends the table, so text after it is never read
            // as names.
            if (!std::regex_match(line, m, name)) break;
            names.push_back(m[1]);
        }
        return names;
    }

    std::string headers;
};

TEST_F(DllImageTest, IsA32BitWindowsImage) {
    // "pei-i386" is how objdump names a 32-bit x86 PE image.
    EXPECT_NE(headers.find("file format pei-i386"), std::string::npos) << headers.substr(0, 200);
}

TEST_F(DllImageTest, ExportsOnlyCDDVDButtonAtOrdinal2) {
    const std::vector<Export> entries = ExportEntries();
    ASSERT_EQ(entries.size(), 1u) << headers;
    // The one export must sit at ordinal 2 and have the name CDDVDButton.
    EXPECT_EQ(entries[0].ordinal, 2u);
    EXPECT_EQ(ExportNames(), std::vector<std::string>{"CDDVDButton"});
}

TEST_F(DllImageTest, ExportPopsItsArgument) {
    // Disassemble from the exported address up to the next function: every
    // return there must remove the one 4-byte argument.
    const std::vector<Export> entries = ExportEntries();
    ASSERT_EQ(entries.size(), 1u);
    std::smatch base;
    ASSERT_TRUE(std::regex_search(headers, base, std::regex(R"(ImageBase\s+([0-9a-fA-F]+))")));
    // The virtual address of the export is ImageBase plus its RVA, both in hex.
    const unsigned long start = std::stoul(base[1], nullptr, 16) + entries[0].rva;

    std::ostringstream arguments;
    // 0x400 bytes is the window searched; the function must start and end inside it, since the
    // loop stops at the next function's label.
    arguments << std::hex << "-d --no-show-raw-insn --start-address=0x" << start << " --stop-address=0x"
              << start + 0x400;
    const std::string code = RunObjdump(arguments.str());

    std::istringstream lines(code);
    std::string line;
    const std::regex label(R"(^[0-9a-f]+ <([^>]+)>:$)");
    const std::regex ret(R"(:\s+ret\S*\s*(.*)$)");
    int labels = 0;
    std::vector<std::string> returns;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, label)) {
            // The second label marks the next function, so only returns of the export are
            // collected.
            if (++labels == 2) break;
            // The stdcall decoration "@4" says the function takes 4 bytes of arguments.
            EXPECT_EQ(m[1], "_CDDVDButton@4");
        } else if (std::regex_search(line, m, ret)) {
            returns.push_back(m[1]);
        }
    }
    // At least one return must be found in the window, or the check below would pass with nothing
    // to check.
    ASSERT_FALSE(returns.empty()) << code;
    // "ret $0x4" makes the function remove its one 4-byte argument from the stack, as stdcall
    // callers expect.
    for (const std::string& operand : returns) EXPECT_EQ(operand, "$0x4") << code;
}

TEST_F(DllImageTest, ImportsOnlySystemLibraries) {
    // Any import outside these lower-case names fails the test.
    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "msvcrt.dll"};
    const std::regex dllName(R"(DLL Name:\s*(\S+))");
    std::vector<std::string> imports;
    for (std::sregex_iterator it(headers.begin(), headers.end(), dllName), end; it != end; ++it)
        imports.push_back(Lower((*it)[1]));
    EXPECT_FALSE(imports.empty());
    // user32.dll has to be among the imports.
    EXPECT_NE(std::find(imports.begin(), imports.end(), "user32.dll"), imports.end());
    // Each import must be one of the three allowed names.
    for (const std::string& name : imports) EXPECT_TRUE(system.count(name) == 1) << "imports " << name;
}

}  // namespace
