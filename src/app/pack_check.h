#pragma once
// The pack check (/CHECK): what a start would make of the definition file and the
// character modules beside the program, every entry with its verdict, for the pack's
// maker. Nothing of the mascot is shown.
#include <string>
#include <vector>

#include "common/character_verdicts.h"
#include "platform/picture_fault.h"
#include "platform/types.h"

inline constexpr char kCheckFileName[] = "perchling-check.txt";

// The report, one line an entry after a heading, in the language spoken and the
// program's text form; directory is the folder that was read (none: not known).
// With a flock stored (mascots > 1), a line after the counts says how many mascots there
// are and how much memory their pictures may take: the bound of one picture shown, for
// each character they show (characters counts those, each once).
std::vector<std::string> CheckReportLines(const CharacterVerdicts& verdicts, const char* directory,
                                          int32_t mascots = 1, int32_t characters = 1);

// The report as its box shows it, under the heading as its caption: no empty line, names
// and paths cut with an ellipsis to a width the screen holds, as many entries as fit and
// how many more the file has, then whether the file (at file) was written.
std::string CheckBoxText(const CharacterVerdicts& verdicts, const char* directory, const std::string& file,
                         bool written, int32_t mascots = 1, int32_t characters = 1);

// Gathers as a start would (with the stored settings unless useRegistry is off), writes
// the report to perchling-check.txt beside the program (UTF-8 with its mark, CRLF lines)
// and shows it in a message box, which says whether the file could be written.
void RunPackCheck(platform::Module instance, bool useRegistry);

// Of one entry, as the report says them: where it came from (the definition file's
// section, a module's string, the program itself), and for one left out why, in words
// (the key, the reason, the path's or the picture's fault, the sizes and file).
std::string EntryPlace(const CharacterVerdict& verdict);
std::string WhyLeftOut(const CharacterVerdict& verdict);

// The words the report gives a verdict's reason and a picture's fault, for any message
// that must say the same.
const char* VerdictReasonWords(VerdictReason reason);
const char* PictureFaultWords(platform::PictureFault fault);
