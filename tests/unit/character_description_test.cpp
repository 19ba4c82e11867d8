#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "common/character_record.h"
#include "common/interface_language.h"
#include "common/resource_ids.h"
#include "platform/fake/fake_graphics.h"
#include "platform/resources.h"

namespace {

struct Parsed {
    bool ok = false;
    std::string name, image, mask;
    uint32_t color = kNoTransColor;
    Rect base, view;
    int32_t baseAuto = 1, viewAuto = 1, corner = 0, freeAllowed = 1;
};

Parsed Parse(const char* text) {
    CharacterRecord record(0);
    Parsed p;
    p.ok = record.ParseDescription(text);
    p.name = record.Name;
    p.image = record.ImageName;
    p.mask = record.MaskName;
    p.color = record.TransColor;
    p.base = record.BaseRect;
    p.view = record.ViewRect;
    p.baseAuto = record.BaseAuto;
    p.viewAuto = record.ViewAuto;
    p.corner = record.DefCorner;
    p.freeAllowed = record.FreeAllowed;
    return p;
}

TEST(CharacterDescriptionTest, FreshRecordHoldsInitialValues) {
    CharacterRecord record(7);
    EXPECT_EQ(record.Index, 7);
    EXPECT_STREQ(record.ModuleFile, "");
    EXPECT_TRUE(platform::IsNone(record.ModuleHandle));
    EXPECT_STREQ(record.Name, "");
    EXPECT_EQ(record.TransColor, 0xFFFFFFFFu);
    EXPECT_EQ(record.BaseAuto, 1);
    EXPECT_EQ(record.ViewAuto, 1);
    EXPECT_EQ(record.FreeAllowed, 1);
    EXPECT_EQ(record.LoadFailed, 0);
    EXPECT_EQ(record.Next, nullptr);
}

TEST(CharacterDescriptionTest, BuiltInDescriptionParsesToItsGeometry) {
    // The description as the program's resources hold it.
    char description[kRecordTextSize];
    ASSERT_GT(platform::LoadModuleString(fake::ProgramModule(), IDS_BUILTINCHARACTER, description,
                                         sizeof description),
              0);
    const Parsed p = Parse(description);
    ASSERT_TRUE(p.ok);
    // ペル=オーブリン
    EXPECT_EQ(p.name, "\x83y\x83\x8B=\x83I\x81[\x83u\x83\x8A\x83\x93");
    EXPECT_EQ(p.image, "IDB_CHRBITS");
    EXPECT_EQ(p.mask, "");
    EXPECT_EQ(p.color, 0x00FF0024u);
    EXPECT_EQ(p.base, (Rect{9, 69, 69, 76}));
    EXPECT_EQ(p.view, (Rect{5, 3, 75, 74}));
    EXPECT_EQ(p.baseAuto, 0);
    EXPECT_EQ(p.viewAuto, 0);
    EXPECT_EQ(p.corner, 2);
    EXPECT_EQ(p.freeAllowed, 1);
}

TEST(CharacterDescriptionTest, FieldsAndTheirDefaults) {
    const Rect none{};
    struct Case {
        const char* text;
        Parsed want;
    };
    const Case cases[] = {
        {"Name/img.bmp", {true, "Name", "img.bmp", "", kNoTransColor, none, none, 1, 1, 0, 1}},
        {"N/i/m", {true, "N", "i", "m", kNoTransColor, none, none, 1, 1, 0, 1}},
        {"N/i//300,-5,x", {true, "N", "i", "", 0x000000FFu, none, none, 1, 1, 0, 1}},
        {"N/i//-1", {true, "N", "i", "", 0u, none, none, 1, 1, 0, 1}},
        {"N/i//255", {true, "N", "i", "", 0x000000FFu, none, none, 1, 1, 0, 1}},
        {"N/i//1,2,3", {true, "N", "i", "", 0x00030201u, none, none, 1, 1, 0, 1}},
        {"N/i///5", {true, "N", "i", "", kNoTransColor, {5, 0, 0, 0}, none, 0, 1, 0, 1}},
        {"N/i///x", {true, "N", "i", "", kNoTransColor, none, none, 0, 1, 0, 1}},
        {"N/i////1,2+3,4", {true, "N", "i", "", kNoTransColor, none, {1, 2, 3, 4}, 1, 0, 0, 1}},
        {"N/i/////7", {true, "N", "i", "", kNoTransColor, none, none, 1, 1, 3, 1}},
        {"N/i/////-2", {true, "N", "i", "", kNoTransColor, none, none, 1, 1, 0, 1}},
        {"N/i/////x", {true, "N", "i", "", kNoTransColor, none, none, 1, 1, 0, 1}},
        {"N/i/////1/1", {true, "N", "i", "", kNoTransColor, none, none, 1, 1, 1, 0}},
        {"N/i//////-9", {true, "N", "i", "", kNoTransColor, none, none, 1, 1, 0, 0}},
        {"N/i//////0", {true, "N", "i", "", kNoTransColor, none, none, 1, 1, 0, 1}},
        {"N/i//////x", {true, "N", "i", "", kNoTransColor, none, none, 1, 1, 0, 1}},
        {"N/i//////", {true, "N", "i", "", kNoTransColor, none, none, 1, 1, 0, 1}},
        {"N/i//////0/1/1/1", {true, "N", "i", "", kNoTransColor, none, none, 1, 1, 0, 1}},
        // A "/" inside a path shifts every later field.
        {"N/dir/img.bmp/1,2,3", {true, "N", "dir", "img.bmp", 0x00030201u, none, none, 1, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed p = Parse(c.text);
        EXPECT_EQ(p.ok, c.want.ok);
        EXPECT_EQ(p.name, c.want.name);
        EXPECT_EQ(p.image, c.want.image);
        EXPECT_EQ(p.mask, c.want.mask);
        EXPECT_EQ(p.color, c.want.color);
        EXPECT_EQ(p.base, c.want.base);
        EXPECT_EQ(p.view, c.want.view);
        EXPECT_EQ(p.baseAuto, c.want.baseAuto);
        EXPECT_EQ(p.viewAuto, c.want.viewAuto);
        EXPECT_EQ(p.corner, c.want.corner);
        EXPECT_EQ(p.freeAllowed, c.want.freeAllowed);
    }
}

TEST(CharacterDescriptionTest, MissingNameOrImageFails) {
    for (const char* text : {"", "Name", "Name/", "/img", "//", "/", "Name//mask"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Parse(text).ok);
    }
    CharacterRecord record(0);
    EXPECT_FALSE(record.ParseDescription(nullptr));
}

TEST(CharacterDescriptionTest, TextFieldsLongerThanTheirBufferRejectTheDescription) {
    const std::string fits(260, 'a');
    const std::string tooLong(261, 'a');
    for (const std::string& text : {tooLong + "/img", "N/" + tooLong, "N/img/" + tooLong}) {
        SCOPED_TRACE(text.size());
        EXPECT_FALSE(Parse(text.c_str()).ok);
    }
    const Parsed p = Parse((fits + "/" + fits + "/" + fits).c_str());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.name, fits);
    EXPECT_EQ(p.image, fits);
    EXPECT_EQ(p.mask, fits);
}

TEST(CharacterDescriptionTest, LongNumberFieldsAreReadWhole) {
    const std::string spaces(300, ' ');
    const Parsed p = Parse(("N/img//" + spaces + "1," + spaces + "2,3/" + spaces + "7/1,2+3," +
                            spaces + "4/" + spaces + "2")
                               .c_str());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.color, 0x00030201u);
    EXPECT_EQ(p.base, (Rect{7, 0, 0, 0}));
    EXPECT_EQ(p.view, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(p.corner, 2);
}

TEST(CharacterDescriptionTest, DisplayNameMarksAFailedLoad) {
    CharacterRecord record(0);
    ASSERT_TRUE(record.ParseDescription("Pel/img"));
    EXPECT_STREQ(record.GetDisplayName(), "Pel");
    record.LoadFailed = 1;
    EXPECT_STREQ(record.GetDisplayName(), "Pel ?");
    record.LoadFailed = 0;
    EXPECT_STREQ(record.GetDisplayName(), "Pel");
}

TEST(CharacterDescriptionTest, DisplayNameOfALongNameKeepsTheMarkAndWholeCharacters) {
    struct Case {
        std::string name;
        std::string wantFailed;  // display name while LoadFailed
    };
    const std::string a258(258, 'a');
    const std::string dbcs = "\x83y";  // ペ, a double-byte character
    const Case cases[] = {
        {a258, a258 + " ?"},
        {a258 + "bc", a258 + " ?"},
        // 257 bytes, then a double-byte character that would end at byte 259: dropped whole.
        {std::string(257, 'a') + dbcs + "c", std::string(257, 'a') + " ?"},
        {std::string(256, 'a') + dbcs + "cd", std::string(256, 'a') + dbcs + " ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        CharacterRecord record(0);
        ASSERT_TRUE(record.ParseDescription((c.name + "/img").c_str()));
        EXPECT_EQ(record.GetDisplayName(), c.name);
        record.LoadFailed = 1;
        EXPECT_EQ(record.GetDisplayName(), c.wantFailed);
    }
}

// A name per language, shown while that language is spoken; the own name otherwise, and
// always as the record's Name.
TEST(CharacterDescriptionTest, NamesInEachLanguageAndTheNameShown) {
    const std::string e260(260, 'e');
    const struct {
        std::string text;
        bool ok;
        const char* japanese;  // shown while each language is spoken
        std::string english;
    } cases[] = {
        {"Own/img", true, "Own", "Own"},
        {"Own/img///////EnglishName:Pel", true, "Own", "Pel"},
        {"Own/img///////englishname:Pel/JAPANESENAME:\x83y\x83\x8B", true, "\x83y\x83\x8B", "Pel"},
        {"Own/img///////JapaneseName:\x83y\x83\x8B", true, "\x83y\x83\x8B", "Own"},
        {"Own/img///////EnglishName:", true, "Own", "Own"},
        {"Own/img///////EnglishName:A/EnglishName:B", true, "Own", "B"},
        {"Own/img///////EnglishName: spaced ", true, "Own", " spaced "},
        // Before the keyed fields it is no key: the eighth field is the lock.
        {"Own/img//////EnglishName:Pel", true, "Own", "Own"},
        {"Own/img///////EnglishName:" + e260, true, "Own", e260},
        {"Own/img///////EnglishName:" + e260 + "e", false, "", ""},
        {"Own/img///////JapaneseName:" + e260 + "e", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CharacterRecord record(0);
        ASSERT_EQ(record.ParseDescription(c.text.c_str()), c.ok);
        if (!c.ok) continue;
        EXPECT_STREQ(record.Name, "Own");
        SpeakLanguage(Language::Japanese);
        EXPECT_STREQ(record.GetDisplayName(), c.japanese);
        SpeakLanguage(Language::English);
        EXPECT_EQ(record.GetDisplayName(), c.english);
        record.LoadFailed = 1;
        EXPECT_EQ(record.GetDisplayName(), c.english.substr(0, 258) + " ?");
        SpeakLanguage(Language::Japanese);
    }
}

// A module's keyed field says which way the figure faces; an older description that
// says nothing, or a word the program does not know, shows it as drawn.
TEST(CharacterDescriptionTest, FacingField) {
    const struct {
        const char* text;
        FigureFacing facing;
    } cases[] = {
        {"Own/img///////Facing:left", FigureFacing::Left},
        {"Own/img///////facing:RIGHT", FigureFacing::Right},
        {"Own/img///////Facing:right/Facing:left", FigureFacing::Left},
        {"Own/img///////Facing:rightward", FigureFacing::Unsaid},
        {"Own/img///////Facing:", FigureFacing::Unsaid},
        {"Own/img", FigureFacing::Unsaid},
        // In the eighth field it is no keyed field at all.
        {"Own/img//////Facing:left", FigureFacing::Unsaid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CharacterDescription description;
        ASSERT_TRUE(ParseDescription(c.text, description));
        EXPECT_EQ(description.Facing, c.facing);
        CharacterRecord record(0);
        ASSERT_TRUE(record.TakeDescription(description));
        EXPECT_EQ(record.Facing, c.facing);
    }
}

TEST(CharacterDescriptionTest, SetSourceCutsTheFileNameTo260Bytes) {
    CharacterRecord record(0);
    const platform::Module module{42};
    const std::string longName(300, 'm');
    ASSERT_TRUE(record.SetSource(module, longName.c_str()));
    EXPECT_EQ(record.ModuleHandle, module);
    EXPECT_EQ(std::string(record.ModuleFile), longName.substr(0, 260));

    EXPECT_TRUE(record.SetSource(platform::Module{}, ""));
    EXPECT_STREQ(record.ModuleFile, "");
    EXPECT_FALSE(record.SetSource(module, nullptr));
}

TEST(CharacterDescriptionTest, NextFieldCutsTheCopyButStepsPastTheWholeField) {
    const char* text = "abcdef/gh//";
    const char* cursor = text;
    char out[4];
    NextField(cursor, out, sizeof out, '/');
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(cursor, text + 7);
    NextField(cursor, out, sizeof out, '/');
    EXPECT_STREQ(out, "gh");
    NextField(cursor, out, sizeof out, '/');
    EXPECT_STREQ(out, "");
    // At the end the cursor rests on the terminating zero and every call yields nothing.
    for (int i = 0; i < 3; ++i) {
        NextField(cursor, out, sizeof out, '/');
        EXPECT_STREQ(out, "");
        EXPECT_EQ(cursor, text + std::strlen(text));
    }
    // The end of the text as separator never steps past the terminator.
    cursor = text;
    NextField(cursor, out, sizeof out, '\0');
    EXPECT_EQ(cursor, text + std::strlen(text));
}

TEST(CharacterDescriptionTest, ReadNumberReadsAsAtolAndSaturates) {
    struct Case {
        const char* text;
        int32_t want;
    };
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"  \t\n-17", -17},
        {"+8", 8},
        {"12abc", 12},
        {"1,2", 1},
        {"", 0},
        {"x5", 0},
        {"-", 0},
        {"- 5", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MAX},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999999999999999", INT32_MAX},
        {"-99999999999999999999999999999999", INT32_MIN},
        {"00000000000000000000000000000000000000000007", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadNumber(c.text), c.want);
    }
}

TEST(CharacterDescriptionTest, ParseRectReadsFourParts) {
    struct Case {
        const char* text;
        Rect want;
    };
    const Case cases[] = {
        {"9,69+69,76", {9, 69, 69, 76}},
        {"5", {5, 0, 0, 0}},
        {"9,69,69,76", {9, 69, 0, 0}},  // the "+" never comes
        {"-1,-2+-3,-4", {-1, -2, -3, -4}},
        {"1,2+3,4,5", {1, 2, 3, 4}},
        {"", {0, 0, 0, 0}},
        {"99999999999,0+0,-99999999999", {INT32_MAX, 0, 0, INT32_MIN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseRect(c.text), c.want);
    }
}

TEST(CharacterDescriptionTest, ParseColorClampsAndPacks) {
    struct Case {
        const char* text;
        uint32_t want;
    };
    const Case cases[] = {
        {"36,0,255", 0x00FF0024u},
        {"300,-5,x", 0x000000FFu},
        {"255", 0x000000FFu},
        {"-1", 0u},
        {"0,0,256", 0x00FF0000u},
        {"1,2,3,4", 0x00030201u},
        {"99999999999,99999999999,99999999999", 0x00FFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseColor(c.text), c.want);
    }
}

// The frame fields follow the eighth and name their key; anything else there, and any
// other key, means nothing, as it meant nothing before.
TEST(CharacterDescriptionTest, FrameKeysAndTheirDefaults) {
    struct Case {
        const char* text;
        int32_t frames;
        int32_t frameTime;
        int32_t freeAllowed;
    };
    const Case cases[] = {
        {"N/i", 1, 125, 1},
        {"N/i//////0", 1, 125, 1},
        {"N/i///////Frames:4/FrameTime:100", 4, 100, 1},
        {"N/i//////1/frametime:40/FRAMES:3", 3, 40, 0},
        {"N/i///////Frames:0/FrameTime:0", 1, 125, 1},
        {"N/i///////Frames:-2/FrameTime:-5", 1, 125, 1},
        {"N/i///////Frames:x/FrameTime:x", 1, 125, 1},
        {"N/i///////Frames:/FrameTime:", 1, 125, 1},
        {"N/i///////FrameTime:5", 1, 16, 1},
        {"N/i///////FrameTime:16", 1, 16, 1},
        {"N/i///////FrameTime:17", 1, 17, 1},
        {"N/i///////Frames:65", 65, 125, 1},  // kept here; the load refuses it
        {"N/i///////Frames:99999999999", INT32_MAX, 125, 1},
        {"N/i//////Frames:4", 1, 125, 1},       // in the eighth field it is no key
        {"N/i///////4/100", 1, 125, 1},         // a ninth field without a key
        {"N/i///////Colour:3/Frames:2", 2, 125, 1},
        {"N/i///////Frames 2/Frame:2/FrameTimes:20", 1, 125, 1},
        {"N/i///////Frames:2/Frames:3", 3, 125, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CharacterRecord record(0);
        ASSERT_TRUE(record.ParseDescription(c.text));
        EXPECT_EQ(record.FrameCount, c.frames);
        EXPECT_EQ(record.FrameTime, c.frameTime);
        EXPECT_EQ(record.FreeAllowed, c.freeAllowed);
    }
}

}  // namespace

namespace {

// The actions' keyed fields after the eighth, in any case and order, with their limits;
// a description without them has none, and an over-long strip name rejects it as an
// over-long image name does.
TEST(CharacterDescriptionTest, ActionKeysAndTheirDefaults) {
    CharacterRecord plain(0);
    ASSERT_TRUE(plain.ParseDescription("N/i///////Frames:2"));
    EXPECT_FALSE(plain.NamesActions());
    EXPECT_EQ(plain.HopTime, 400);
    EXPECT_EQ(plain.SleepMinutes, 5);

    CharacterRecord actor(0);
    ASSERT_TRUE(actor.ParseDescription(
        "N/i///////hopfile:h.png/HOPFRAMES:6/HopFrameTime:10/HopTime:900/SleepFile:s/"
        "SleepMinutes:2/ClickFrames:3/Unknown:1/MoveFile:m/MoveFrameTime:-3"));
    EXPECT_TRUE(actor.NamesActions());
    EXPECT_STREQ(actor.Action(ActionKind::Hop).FileName, "h.png");
    EXPECT_EQ(actor.Action(ActionKind::Hop).DeclaredFrames, 6);
    EXPECT_EQ(actor.Action(ActionKind::Hop).FrameTime, kMinFrameTime);
    EXPECT_EQ(actor.HopTime, kMaxHopTime);
    EXPECT_STREQ(actor.Action(ActionKind::Sleep).FileName, "s");
    EXPECT_EQ(actor.Action(ActionKind::Sleep).DeclaredFrames, 1);
    EXPECT_EQ(actor.SleepMinutes, 2);
    EXPECT_STREQ(actor.Action(ActionKind::Click).FileName, "") << "a count names no strip";
    EXPECT_EQ(actor.Action(ActionKind::Click).DeclaredFrames, 3);
    EXPECT_EQ(actor.Action(ActionKind::Move).FrameTime, kDefaultFrameTime);
    EXPECT_EQ(actor.Action(ActionKind::Drag).FileName[0], '\0');
    EXPECT_EQ(actor.FrameCount, 1);

    CharacterRecord times(0);
    ASSERT_TRUE(times.ParseDescription("N/i///////HopTime:0/SleepMinutes:99999"));
    EXPECT_EQ(times.HopTime, kDefaultHopTime);
    EXPECT_EQ(times.SleepMinutes, 24 * 60);

    const std::string longest = "N/i///////DragFile:" + std::string(260, 'd');
    CharacterRecord fits(0);
    EXPECT_TRUE(fits.ParseDescription(longest.c_str()));
    CharacterRecord cut(0);
    EXPECT_FALSE(cut.ParseDescription((longest + "d").c_str()));
}

}  // namespace
