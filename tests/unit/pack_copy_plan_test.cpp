// What of a dropped pack is copied, decided from its listing alone, and the name its new
// folder gets: tables of listings and names.
#include "character/pack_copy_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/user_packs.h"

namespace {

// The depth is passed in and not worked out from the path, so a nested entry has to state it: 0 is
// the top of the pack, and art\pel.png is given 1. The default of 100 bytes keeps the few files of
// a case far below the byte limits of Small(), so a case that leaves the size out cannot fail on
// size.
PackEntry File(const std::string& path, uint64_t size = 100, int32_t depth = 0) {
    PackEntry entry;
    entry.Path = path;
    entry.Size = size;
    entry.Depth = depth;
    return entry;
}

PackEntry Folder(const std::string& path, int32_t depth = 0) {
    PackEntry entry;
    entry.Path = path;
    entry.Folder = true;
    entry.Depth = depth;
    return entry;
}

// Takes its entry by value and hands back the marked copy, so it wraps File() and Folder() alike;
// the link differs from the plain entry in the flag alone.
PackEntry Linked(PackEntry entry) {
    entry.Link = true;
    return entry;
}

PackEntry Cut(PackEntry entry) {
    entry.NameCut = true;
    return entry;
}

// Small limits, so each bound is met with a few entries.
CopyLimits Small() {
    CopyLimits limits;
    // Reaching a limit is allowed, passing it is refused: four files are copied whole further
    // down, while a fifth, e.dll, is TooManyFiles.
    limits.MaxFiles = 4;
    // Folders are counted apart from files but share their fault: the third folder, z, is reported
    // as TooManyFiles.
    limits.MaxFolders = 2;
    limits.MaxFileBytes = 1000;
    // Sizes of 1000, 1000 and 501 make 2501, one byte over, although none of the three passes
    // MaxFileBytes; the fault names c.bmp, the file that tips the sum.
    limits.MaxTotalBytes = 2500;
    // A file at depth 2 is copied (art\hop\1.bmp), but a folder at depth 2 is refused (a\b\c):
    // what it held would lie at depth 3.
    limits.MaxDepth = 2;
    return limits;
}

struct PlanCase {
    const char* what;
    std::vector<PackEntry> entries;
    CopyFault fault;
    const char* entry;  // the entry the fault names
};

TEST(PackCopyPlan, EachRefusalIsDecidedBeforeAnythingIsCopied) {
    // The listings that should fail for another reason hold ledgewatch.cfg or a.dll at the top, so
    // NotAPack cannot hide the fault under test. Precedence is fixed here too: x.bmp is both a
    // link and over the file limit, and Link wins; a\b\c is too deep and also a third folder where
    // two are allowed, and TooDeep wins. NotAPack names no entry, being a verdict on the whole
    // listing.
    const std::vector<PlanCase> cases = {
        {"a link among plain files", {File("ledgewatch.cfg"), Linked(Folder("art"))}, CopyFault::Link, "art"},
        {"a link to a file", {File("a.dll"), Linked(File("pic.bmp"))}, CopyFault::Link, "pic.bmp"},
        {"a link comes before any other fault", {Linked(File("x.bmp", 5000)), File("a.dll", 5000)}, CopyFault::Link,
         "x.bmp"},
        {"a name cut short", {File("ledgewatch.cfg"), Cut(File("long.bmp"))}, CopyFault::BadName, "long.bmp"},
        {"a device name", {File("ledgewatch.cfg"), File("CON.bmp")}, CopyFault::BadName, "CON.bmp"},
        {"a device name in a folder", {File("a.dll"), File("art\\nul", 10, 1)}, CopyFault::BadName, "art\\nul"},
        {"a name climbing out", {File("a.dll"), File("..\\evil.dll")}, CopyFault::BadName, "..\\evil.dll"},
        {"a name resolved away", {File("a.dll"), File("art\\..\\b.bmp", 10, 1)}, CopyFault::BadName, "art\\..\\b.bmp"},
        {"a stream", {File("a.dll"), File("a.dll:hidden")}, CopyFault::BadName, "a.dll:hidden"},
        {"a trailing dot", {File("a.dll"), File("b.")}, CopyFault::BadName, "b."},
        {"an absolute name", {File("a.dll"), File("C:\\Windows\\x.dll")}, CopyFault::BadName, "C:\\Windows\\x.dll"},
        {"a network name", {File("a.dll"), File("\\\\host\\share\\x")}, CopyFault::BadName, "\\\\host\\share\\x"},
        {"too deep", {File("a.dll"), Folder("a"), Folder("a\\b", 1), Folder("a\\b\\c", 2)}, CopyFault::TooDeep,
         "a\\b\\c"},
        {"too many files",
         {File("a.dll"), File("b.dll"), File("c.dll"), File("d.dll"), File("e.dll")},
         CopyFault::TooManyFiles, "e.dll"},
        {"too many folders", {File("a.dll"), Folder("x"), Folder("y"), Folder("z")}, CopyFault::TooManyFiles, "z"},
        {"one file too large", {File("a.dll"), File("big.bmp", 1001)}, CopyFault::FileTooLarge, "big.bmp"},
        {"too large altogether",
         {File("a.dll", 1000), File("b.bmp", 1000), File("c.bmp", 501)},
         CopyFault::TotalTooLarge, "c.bmp"},
        {"no definition file and no module", {File("readme.txt"), File("pic.bmp")}, CopyFault::NotAPack, ""},
        {"a definition file only below the top", {Folder("inner"), File("inner\\ledgewatch.cfg", 10, 1)},
         CopyFault::NotAPack, ""},
        {"a folder named like a module", {Folder("x.dll")}, CopyFault::NotAPack, ""},
        {"nothing", {}, CopyFault::NotAPack, ""},
    };
    for (const PlanCase& c : cases) {
        PackListing listing;
        listing.Entries = c.entries;
        const CopyPlan plan = PlanPackCopy(listing, Small());
        EXPECT_EQ(plan.Fault, c.fault) << c.what;
        EXPECT_EQ(plan.Entry, c.entry) << c.what;
        // The cases are all refusals, so this asks for an empty Files: a caller must not find a
        // partial list beside a fault.
        EXPECT_TRUE(plan.Files.empty() || plan.Fault == CopyFault::None) << c.what;
    }
}

TEST(PackCopyPlan, AListingCutAtItsBoundIsRefusedUnread) {
    PackListing listing;
    listing.Entries = {File("ledgewatch.cfg")};
    // The one entry would pass as a pack, so the refusal can come from this flag alone.
    listing.Overflow = true;
    EXPECT_EQ(PlanPackCopy(listing).Fault, CopyFault::TooManyFiles);
}

TEST(PackCopyPlan, APackIsCopiedWholeFoldersFirst) {
    PackListing listing;
    // The definition file counts in capitals too. The listing sits right on the limits of Small():
    // four files, two folders and a file at depth 2.
    listing.Entries = {File("LEDGEWATCH.CFG", 40), Folder("art"), File("readme.txt", 10),
                       File("art\\pel.png", 900, 1), Folder("art\\hop", 1), File("art\\hop\\1.bmp", 500, 2)};
    const CopyPlan plan = PlanPackCopy(listing, Small());
    ASSERT_EQ(plan.Fault, CopyFault::None);
    // A parent has to come before its child, or art\hop would be made before art exists. The files
    // keep the order of the listing.
    EXPECT_EQ(plan.Folders, (std::vector<std::string>{"art", "art\\hop"}));
    EXPECT_EQ(plan.Files,
              (std::vector<std::string>{"LEDGEWATCH.CFG", "readme.txt", "art\\pel.png", "art\\hop\\1.bmp"}));
    // 40 + 10 + 900 + 500; the folders add nothing.
    EXPECT_EQ(plan.TotalBytes, 1450u);
}

TEST(PackCopyPlan, OneModuleIsAPack) {
    PackListing listing;
    // A module at the top makes a pack without a definition file, its extension in capitals or
    // not. Its 1000 bytes are exactly MaxFileBytes.
    listing.Entries = {File("Birds.DLL", 1000)};
    const CopyPlan plan = PlanPackCopy(listing, Small());
    ASSERT_EQ(plan.Fault, CopyFault::None);
    EXPECT_EQ(plan.Files, (std::vector<std::string>{"Birds.DLL"}));
}

TEST(PackCopyPlan, OnlyAPlainPathDroppedIsRead) {
    for (const char* path : {"C:\\Users\\me\\Birds", "c:\\Birds\\", "D:\\", "\\\\host\\share\\Birds",
                             "\\tmp\\Birds", "C:\\\x82\xDC\x82\xE9\\b.dll"}) {
        EXPECT_TRUE(IsPlainDroppedPath(path)) << path;
    }
    // A drive root passes above, but a lone backslash does not, nor does a drive letter without a
    // separator after it. Dot segments, doubled separators and forward slashes are refused rather
    // than tidied up.
    for (const char* path : {"", "Birds", "C:Birds", "\\", "\\\\?\\C:\\Birds", "\\\\.\\PhysicalDrive0",
                             "C:\\a\\..\\Birds", "C:\\a\\.\\Birds", "C:\\a\\\\b", "C:\\a/b",
                             "C:\\Birds:stream", "C:\\a\\NUL", "C:\\a.\\b"}) {
        EXPECT_FALSE(IsPlainDroppedPath(path)) << path;
    }
}

TEST(PackNames, ADroppedNameBecomesAFolderNameOfItsOwn) {
    struct Case {
        std::string dropped;
        std::string name;
    };
    // まる (CP932), whose second bytes are no separators.
    const std::string maru = "\x82\xDC\x82\xE9";
    // A long name stops five bytes short of kMaxPackNameBytes, so a suffix as long as " (99)"
    // still fits behind it. In the last case one byte of room is left after the x's, and the
    // two-byte character is dropped whole.
    const std::vector<Case> cases = {
        {"Birds", "Birds"},
        {"My birds 2", "My birds 2"},
        {maru, maru},
        {"a:b*c?", "a_b_c_"},
        {"ends in dots...", "ends in dots"},
        {"  leading", "leading"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"...", "Character"},
        {"", "Character"},
        {std::string(300, 'x'), std::string(kMaxPackNameBytes - 5, 'x')},
        // Cut before a double-byte character rather than through it.
        {std::string(kMaxPackNameBytes - 6, 'x') + maru, std::string(kMaxPackNameBytes - 6, 'x')},
    };
    for (const Case& c : cases) {
        const std::string name = DerivePackName(c.dropped);
        EXPECT_EQ(name, c.name) << c.dropped;
        EXPECT_TRUE(IsPackName(name)) << name;
    }
}

TEST(PackNames, ANameTakenGetsTheNextNumberWhateverItsCase) {
    EXPECT_EQ(UniquePackName("Birds", {"Cats"}), "Birds");
    EXPECT_EQ(UniquePackName("Birds", {"birds"}), "Birds (2)");
    // The number 2 is taken in another letter case and 3 as written, so the search goes on to 4.
    EXPECT_EQ(UniquePackName("Birds", {"Birds", "BIRDS (2)", "Birds (3)"}), "Birds (4)");
    std::vector<std::string> all = {"P"};
    // The bare name counts as the first, so numbering starts at 2. With the numbers up to and
    // including kMaxSameNamedPacks taken, the empty string reports that no name is left.
    for (int32_t n = 2; n <= kMaxSameNamedPacks; ++n) all.push_back("P (" + std::to_string(n) + ")");
    EXPECT_EQ(UniquePackName("P", all), "");
}

TEST(PackNames, WhatNamesAPackAndInWhichOrder) {
    for (const char* name : {"Birds", "a b", "x.dll", "\x82\xDC\x82\xE9"}) EXPECT_TRUE(IsPackName(name)) << name;
    for (const char* name : {"", ".", "..", "CON", "a.", "a ", "a:b", "a\\b", "a/b"}) {
        EXPECT_FALSE(IsPackName(name)) << name;
    }
    EXPECT_FALSE(IsPackName(std::string(kMaxPackNameBytes + 1, 'x')));
    std::vector<std::string> names = {"gamma", "Beta", "alpha", "beta", "Alpha2"};
    SortPackNames(names);
    // Letter case does not decide the order: by plain bytes Alpha2 and Beta would come before
    // alpha.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Alpha2", "Beta", "beta", "gamma"}));
}

}  // namespace
