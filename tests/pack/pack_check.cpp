// The program's own readers of a character pack, for tools/make-pack's tests: gathers
// the characters of a program folder (its ledgewatch.cfg and its *.dll modules) on the
// in-memory desktop exactly as the program gathers them, loads each one's picture, and
// prints what the program made of it, one character a line:
//
//   SOURCE TAB NAME TAB JAPANESE TAB ENGLISH TAB LOADED TAB FRAMES TAB FRAMETIME TAB COLOUR
//   TAB BASE TAB VIEW TAB CORNER TAB ACTIONS TAB HOPTIME TAB SLEEPMINUTES TAB BOX
//
// SOURCE is cfg, module or builtin; NAME the name's CP932 bytes, JAPANESE and ENGLISH the
// names in each language or - (none given); LOADED 1 or 0; COLOUR
// r,g,b or - (none given); BASE and VIEW left,top+right,bottom or - (the defaults);
// ACTIONS the strips loaded, as Hop=FRAMES@FRAMETIME separated by commas, or -; BOX the
// outline's box as loaded (a frame's, every frame and strip laid over it), or - when the
// picture did not load.
//
//   pack_check FOLDER [NAME.dll=FILE.res]...
//
// A module is the compiled resources FILE.res, found as FOLDER/NAME.dll (that file must
// exist, for the program's search of the folder to find it). Mask files are looked up
// from the current folder, as the program looks them up.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "character/character_image.h"
#include "character/gather_characters.h"
#include "common/character_catalogue.h"
#include "common/character_record.h"
#include "common/program_values.h"
#include "common/settings.h"
#include "platform/fake/fake_graphics.h"

namespace {

std::string RectText(const Rect& rect, int32_t automatic) {
    if (automatic) return "-";
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "+" + std::to_string(rect.right) +
           "," + std::to_string(rect.bottom);
}

std::string ColourText(uint32_t colour) {
    if (colour == kNoTransColor) return "-";
    return std::to_string(colour & 0xFFu) + "," + std::to_string((colour >> 8) & 0xFFu) + "," +
           std::to_string((colour >> 16) & 0xFFu);
}

std::string ActionsText(const CharacterRecord& record) {
    static const char* const kNames[kActionKinds] = {"Hop", "Move", "Drag", "Click", "Sleep"};
    std::string text;
    for (int32_t kind = 0; kind < kActionKinds; ++kind) {
        const CharacterAction& action = record.Actions[static_cast<size_t>(kind)];
        if (action.Frames == 0) continue;
        if (!text.empty()) text += ",";
        text += std::string(kNames[kind]) + "=" + std::to_string(action.Frames) + "@" +
                std::to_string(action.FrameTime);
    }
    return text.empty() ? "-" : text;
}

const char* OrNone(const char* text) { return text[0] != '\0' ? text : "-"; }

const char* SourceOf(const CharacterRecord& record) {
    if (record.ModuleFile[0] != '\0') return "module";
    return platform::IsNone(record.ModuleHandle) ? "cfg" : "builtin";
}

bool AddModule(const std::string& folder, const std::string& argument) {
    const std::string::size_type equals = argument.find('=');
    if (equals == std::string::npos) return false;
    std::vector<std::uint8_t> bytes;
    if (!fake::ReadWholeFile(argument.substr(equals + 1).c_str(), bytes)) return false;
    const std::string path = folder + argument.substr(0, equals);
    return fake::AddModuleFromResources(path.c_str(), bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pack_check FOLDER [NAME.dll=FILE.res]...\n");
        return 2;
    }
    // The folder as the program builds it on Windows, with backslashes and a final one
    // ("/" separates a description's fields); the in-memory desktop opens it with slashes.
    std::string folder = argv[1];
    for (char& c : folder) {
        if (c == '/') c = '\\';
    }
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    for (int i = 2; i < argc; ++i) {
        if (!AddModule(folder, argv[i])) {
            std::fprintf(stderr, "pack_check: cannot read the module %s\n", argv[i]);
            return 2;
        }
    }
    ProgramValues& program = Program();
    std::snprintf(program.ModuleDirectory, sizeof program.ModuleDirectory, "%s", folder.c_str());
    CharacterCatalogue& catalogue = program.Catalogue;
    GatherCharacters(catalogue, Settings{}, fake::ProgramModule(), program.ModuleDirectory);
    for (int32_t i = 0; i < catalogue.Count; ++i) {
        CharacterRecord& record = *catalogue.RecordAt(i);
        const bool loaded = LoadCharacterImage(record);
        std::printf("%s\t%s\t%s\t%s\t%d\t%d\t%d\t%s\t%s\t%s\t%d\t%s\t%d\t%d\t%s\n", SourceOf(record),
                    record.Name, OrNone(record.JapaneseName), OrNone(record.EnglishName), loaded ? 1 : 0,
                    record.FrameCount, record.FrameTime,
                    ColourText(record.TransColor).c_str(), RectText(record.BaseRect, record.BaseAuto).c_str(),
                    RectText(record.ViewRect, record.ViewAuto).c_str(), record.DefCorner,
                    ActionsText(record).c_str(), record.HopTime, record.SleepMinutes,
                    RectText(record.BoundingBox, loaded ? 0 : 1).c_str());
        record.ReleaseImage();
    }
    return 0;
}
