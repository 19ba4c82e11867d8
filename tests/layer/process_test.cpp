// Process services as the logic relies on them, checked against the fake and Win32.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/handles.h"
#include "platform/process.h"

#if !PERCHLING_PLATFORM_WIN32
#include "platform/fake/fake_process.h"
#endif

namespace {

using namespace platform;

// The program writes its paths with backslashes; the fake reads them on this system.
std::string ProgramPath(const std::filesystem::path& path) {
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

class Process : public ::testing::Test {
protected:
    void SetUp() override {
#if !PERCHLING_PLATFORM_WIN32
        fake::ResetProcess();
#endif
        std::random_device random;
        directory_ = std::filesystem::temp_directory_path() / ("perchling-process-" + std::to_string(random()));
        std::filesystem::create_directory(directory_);
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(directory_, error);
#if !PERCHLING_PLATFORM_WIN32
        EXPECT_EQ(fake::OpenFileCount(), 0);
        EXPECT_EQ(fake::OpenFileSearchCount(), 0);
        EXPECT_EQ(fake::OpenMutexHandleCount(), 0);
#endif
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::FILE* file = std::fopen((directory_ / name).string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    std::filesystem::path directory_;
};

TEST_F(Process, SearchFindsMatchingFilesAndDirectories) {
    Write("b.dll", "b");
    Write("A.DLL", "a");
    Write("notes.txt", "t");
    std::filesystem::create_directory(directory_ / "dir.dll");
    std::vector<std::pair<std::string, bool>> seen;
    FoundFile found;
    FileSearchHandle search(StartFileSearch(ProgramPath(directory_ / "*.dll").c_str(), found));
    ASSERT_TRUE(search);
    do {
        seen.emplace_back(found.name, found.directory);
    } while (NextFoundFile(search.get(), found));
    std::sort(seen.begin(), seen.end());
    const std::vector<std::pair<std::string, bool>> expected = {
        {"A.DLL", false}, {"b.dll", false}, {"dir.dll", true}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(search.reset());

    EXPECT_TRUE(IsNone(StartFileSearch(ProgramPath(directory_ / "*.cfg").c_str(), found)));
    EXPECT_TRUE(IsNone(StartFileSearch(ProgramPath(directory_ / "missing" / "*.dll").c_str(), found)));
}

TEST_F(Process, FilesReadAsBytesToTheEnd) {
    const std::string bytes = std::string("line\r\n\0\x83y", 9);
    Write("ledgewatch.cfg", bytes);
    FileHandle file(OpenFileForReading(ProgramPath(directory_ / "ledgewatch.cfg").c_str()));
    ASSERT_TRUE(file);
    std::string read;
    char buffer[4];
    std::int32_t count;
    while ((count = ReadFileBytes(file.get(), buffer, sizeof buffer)) > 0) read.append(buffer, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(read, bytes);
    EXPECT_TRUE(IsNone(OpenFileForReading(ProgramPath(directory_ / "absent.cfg").c_str())));
}

TEST_F(Process, FilesTellTheirLengthReadFromAnyPlaceAndAreWrittenAnew) {
    const std::string path = ProgramPath(directory_ / "report.txt");
    {
        FileHandle file(CreateFileForWriting(path.c_str()));
        ASSERT_TRUE(file);
        EXPECT_TRUE(WriteFileBytes(file.get(), "an older, longer text", 21));
    }
    {
        // Written anew: the older text does not show through.
        FileHandle file(CreateFileForWriting(path.c_str()));
        ASSERT_TRUE(file);
        EXPECT_TRUE(WriteFileBytes(file.get(), "0123456789", 10));
        EXPECT_TRUE(WriteFileBytes(file.get(), nullptr, 0));
    }
    FileHandle file(OpenFileForReading(path.c_str()));
    ASSERT_TRUE(file);
    std::uint64_t size = 0;
    ASSERT_TRUE(FileByteSize(file.get(), size));
    EXPECT_EQ(size, 10u);
    char buffer[4] = {};
    ASSERT_TRUE(SeekFile(file.get(), 6));
    EXPECT_EQ(ReadFileBytes(file.get(), buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    ASSERT_TRUE(SeekFile(file.get(), 2));
    EXPECT_EQ(ReadFileBytes(file.get(), buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "23");
    // Past the end there is nothing more to read.
    ASSERT_TRUE(SeekFile(file.get(), 20));
    EXPECT_EQ(ReadFileBytes(file.get(), buffer, sizeof buffer), 0);
    // A folder cannot be written as a file.
    EXPECT_TRUE(IsNone(CreateFileForWriting(ProgramPath(directory_).c_str())));
}

TEST_F(Process, NamedMutexLivesWhileAHandleIsOpen) {
    const std::string name = "PERCHLING_LAYER_TEST_" + std::to_string(std::random_device{}());
    EXPECT_TRUE(IsNone(OpenNamedMutex(name.c_str())));
    MutexHandle created(CreateNamedMutex(name.c_str()));
    ASSERT_TRUE(created);
    {
        MutexHandle opened(OpenNamedMutex(name.c_str()));
        EXPECT_TRUE(opened);
    }
    EXPECT_TRUE(created.reset());
    EXPECT_TRUE(IsNone(OpenNamedMutex(name.c_str())));
}

TEST_F(Process, ProgramPathCommandLineAndErrors) {
    char path[261];
    const std::int32_t length = ModuleFilePath(Module{}, path, sizeof path);
    ASSERT_GT(length, 0);
    EXPECT_EQ(static_cast<size_t>(length), std::string(path).size());
    EXPECT_NE(std::string(path).find('\\'), std::string::npos);
    char tiny[2];
    EXPECT_EQ(ModuleFilePath(Module{}, tiny, sizeof tiny), 0);

    ASSERT_NE(CommandLineText(), nullptr);

    SetLastErrorCode(err::FileNotFound);
    EXPECT_EQ(LastErrorCode(), err::FileNotFound);
    char text[1024];
    const std::int32_t textLength = SystemErrorText(err::FileNotFound, text, sizeof text);
    ASSERT_GT(textLength, 1);
    EXPECT_EQ(text[textLength - 1], '\n');
    EXPECT_EQ(SystemErrorText(0x2FFFFFFFu, text, sizeof text), 0);
}

}  // namespace
