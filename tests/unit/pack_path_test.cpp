// Where a file a pack names may lie: the rule, case by case, from the path's text alone.
#include "common/pack_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char kFolder[] = "C:\\Perchling\\";

struct Case {
    const char* path;
    PackPathFault fault;
    const char* placed;  // the path the system is given, with no fault
};

const Case kCases[] = {
    // Inside the folder, as packs have always been written.
    {"pel.bmp", PackPathFault::None, "C:\\Perchling\\pel.bmp"},
    {"art\\pel.bmp", PackPathFault::None, "C:\\Perchling\\art\\pel.bmp"},
    {".\\pel.bmp", PackPathFault::None, "C:\\Perchling\\pel.bmp"},
    {"art\\.\\.\\pel.bmp", PackPathFault::None, "C:\\Perchling\\art\\pel.bmp"},
    {"art\\..\\pel.bmp", PackPathFault::None, "C:\\Perchling\\pel.bmp"},
    {"art\\old\\..\\..\\pel.bmp", PackPathFault::None, "C:\\Perchling\\pel.bmp"},
    {"art\\\\pel.bmp", PackPathFault::None, "C:\\Perchling\\art\\pel.bmp"},
    {"art/pel.bmp", PackPathFault::None, "C:\\Perchling\\art\\pel.bmp"},
    {"..pel.bmp", PackPathFault::None, "C:\\Perchling\\..pel.bmp"},
    {".hidden", PackPathFault::None, "C:\\Perchling\\.hidden"},
    {"console.bmp", PackPathFault::None, "C:\\Perchling\\console.bmp"},
    {"COM10.bmp", PackPathFault::None, "C:\\Perchling\\COM10.bmp"},
    {"nul_bird.bmp", PackPathFault::None, "C:\\Perchling\\nul_bird.bmp"},
    // An absolute path that stays in the folder, in any letter case of the ASCII part.
    {"C:\\Perchling\\pel.bmp", PackPathFault::None, "C:\\Perchling\\pel.bmp"},
    {"c:\\perchling\\art\\pel.bmp", PackPathFault::None, "C:\\Perchling\\art\\pel.bmp"},
    {"C:/Perchling/pel.bmp", PackPathFault::None, "C:\\Perchling\\pel.bmp"},
    {"C:\\Perchling\\art\\..\\pel.bmp", PackPathFault::None, "C:\\Perchling\\pel.bmp"},
    // Out by climbing, even when the path would come back.
    {"..\\outside\\pel.bmp", PackPathFault::ClimbsOut, ""},
    {"..", PackPathFault::ClimbsOut, ""},
    {"art\\..\\..\\pel.bmp", PackPathFault::ClimbsOut, ""},
    {"..\\Perchling\\pel.bmp", PackPathFault::ClimbsOut, ""},
    {"C:\\Perchling\\..\\Perchling\\pel.bmp", PackPathFault::ClimbsOut, ""},
    {"../outside.bmp", PackPathFault::ClimbsOut, ""},
    // Absolute elsewhere, and a folder whose name only begins like ours.
    {"C:\\Windows\\win.ini", PackPathFault::Outside, ""},
    {"D:\\Perchling\\pel.bmp", PackPathFault::Outside, ""},
    {"C:\\PerchlingOther\\pel.bmp", PackPathFault::Outside, ""},
    {"C:\\", PackPathFault::Outside, ""},
    // Network and device namespaces.
    {"\\\\127.0.0.1\\share\\m.bmp", PackPathFault::Network, ""},
    {"\\\\host\\share", PackPathFault::Network, ""},
    {"//host/share/m.bmp", PackPathFault::Network, ""},
    {"\\\\?\\C:\\Perchling\\pel.bmp", PackPathFault::Device, ""},
    {"\\\\?\\UNC\\host\\share\\m.bmp", PackPathFault::Device, ""},
    {"\\\\.\\PhysicalDrive0", PackPathFault::Device, ""},
    {"\\\\.\\COM1", PackPathFault::Device, ""},
    {"//?/C:/x.bmp", PackPathFault::Device, ""},
    // Device names in any segment, any case, with any extension.
    {"CON", PackPathFault::Device, ""},
    {"nul", PackPathFault::Device, ""},
    {"NUL.bmp", PackPathFault::Device, ""},
    {"aux .bmp", PackPathFault::Device, ""},
    {"com1", PackPathFault::Device, ""},
    {"LPT9.png", PackPathFault::Device, ""},
    {"COM\x7F\xC2\xB9.bmp", PackPathFault::Device, ""},  // COM¹, escaped as CP932 lacks it
    {"CONIN$", PackPathFault::Device, ""},
    {"prn\\pel.bmp", PackPathFault::Device, ""},
    {"art\\Con.bmp", PackPathFault::Device, ""},
    // Relative to a drive's current folder or to its root.
    {"C:pel.bmp", PackPathFault::DriveRelative, ""},
    {"C:", PackPathFault::DriveRelative, ""},
    {"C:..\\pel.bmp", PackPathFault::DriveRelative, ""},
    {"\\pel.bmp", PackPathFault::DriveRelative, ""},
    {"\\Perchling\\pel.bmp", PackPathFault::DriveRelative, ""},
    {"\\??\\C:\\x.bmp", PackPathFault::DriveRelative, ""},
    // No plain file name: nothing, the folder itself, a stream, a wildcard, a name the
    // system would shorten.
    {"", PackPathFault::NotAFileName, ""},
    {".", PackPathFault::NotAFileName, ""},
    {"art\\..", PackPathFault::NotAFileName, ""},
    {"C:\\Perchling\\", PackPathFault::NotAFileName, ""},
    {"pel.bmp:secret", PackPathFault::NotAFileName, ""},
    {"p*.bmp", PackPathFault::NotAFileName, ""},
    {"p?l.bmp", PackPathFault::NotAFileName, ""},
    {"a|b.bmp", PackPathFault::NotAFileName, ""},
    {"pel.bmp.", PackPathFault::NotAFileName, ""},
    {"pel.bmp ", PackPathFault::NotAFileName, ""},
    {"...\\pel.bmp", PackPathFault::NotAFileName, ""},
    {".. \\pel.bmp", PackPathFault::NotAFileName, ""},
    {"pel\tx.bmp", PackPathFault::NotAFileName, ""},
    {"1:\\pel.bmp", PackPathFault::NotAFileName, ""},
    // A first byte of CP932 with no second byte CP932 has, or none at all.
    {"\x81/..\\x.bmp", PackPathFault::NotAFileName, ""},
    {"a\x94.bmp", PackPathFault::NotAFileName, ""},
    {"pel\x81", PackPathFault::NotAFileName, ""},
};

class PackPathRule : public testing::TestWithParam<Case> {};

TEST_P(PackPathRule, JudgesThePathByItsText) {
    const Case& c = GetParam();
    const PackPath placed = PlaceInPackFolder(kFolder, c.path);
    EXPECT_EQ(placed.Fault, c.fault) << c.path;
    EXPECT_EQ(placed.Path, c.placed) << c.path;
}

INSTANTIATE_TEST_SUITE_P(Table, PackPathRule, testing::ValuesIn(kCases));

// A CP932 character whose second byte is 0x5C holds no backslash: 表 is 0x95 0x5C, so
// "表\..\x" has one segment climbing back to the folder, not two; and "..表" (0x2E 0x2E
// 0x95 0x5C) is one name, never a ".." followed by a separator.
TEST(PackPathRule, ReadsDoubleByteCharactersWhole) {
    EXPECT_EQ(PlaceInPackFolder(kFolder, "\x95\x5C.bmp").Path, "C:\\Perchling\\\x95\x5C.bmp");
    EXPECT_EQ(PlaceInPackFolder(kFolder, "\x95\x5C\\..\\x.bmp").Path, "C:\\Perchling\\x.bmp");
    EXPECT_EQ(PlaceInPackFolder(kFolder, "a\x95\x5C\\x.bmp").Path, "C:\\Perchling\\a\x95\x5C\\x.bmp");
    EXPECT_EQ(PlaceInPackFolder(kFolder, "..\x95\x5C").Path, "C:\\Perchling\\..\x95\x5C");
    // A folder named in CP932 compares by its bytes, its double-byte characters exactly.
    const char folder[] = "C:\\\x83y\x83\x8B\\";  // C:\ペル\ .
    EXPECT_EQ(PlaceInPackFolder(folder, "C:\\\x83y\x83\x8B\\a.bmp").Path, "C:\\\x83y\x83\x8B\\a.bmp");
    EXPECT_EQ(PlaceInPackFolder(folder, "C:\\\x83Y\x83\x8B\\a.bmp").Fault, PackPathFault::Outside);
}

// Whatever form the program's own folder has, a path that starts in it stays there;
// absolute forms elsewhere keep their fault.
TEST(PackPathRule, AFolderOnTheNetworkOrInTheLongFormKeepsItsOwnFiles) {
    const char share[] = "\\\\server\\tools\\Perchling\\";
    EXPECT_EQ(PlaceInPackFolder(share, "\\\\server\\tools\\Perchling\\art\\a.bmp").Path,
              "\\\\server\\tools\\Perchling\\art\\a.bmp");
    EXPECT_EQ(PlaceInPackFolder(share, "a.bmp").Path, "\\\\server\\tools\\Perchling\\a.bmp");
    EXPECT_EQ(PlaceInPackFolder(share, "\\\\server\\tools\\other.bmp").Fault, PackPathFault::Network);
    const char longForm[] = "\\\\?\\C:\\Perchling\\";
    EXPECT_EQ(PlaceInPackFolder(longForm, "a.bmp").Path, "\\\\?\\C:\\Perchling\\a.bmp");
    EXPECT_EQ(PlaceInPackFolder(longForm, "C:\\Perchling\\a.bmp").Fault, PackPathFault::Outside);
}

TEST(PackPathRule, RefusesATextLongerThanAnyPathUnread) {
    EXPECT_EQ(PlaceInPackFolder(kFolder, std::string(kMaxPackPathBytes, 'a')).Fault, PackPathFault::None);
    EXPECT_EQ(PlaceInPackFolder(kFolder, std::string(kMaxPackPathBytes + 1, 'a')).Fault,
              PackPathFault::NotAFileName);
}

}  // namespace
