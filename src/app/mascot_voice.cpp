#include "app/mascot_voice.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "app/actions.h"
#include "app/balloon_window.h"
#include "common/character_record.h"
#include "common/interface_language.h"
#include "common/program_values.h"
#include "common/texts.h"
#include "platform/platform.h"
#include "platform/text_form.h"

namespace {

constexpr uint32_t kMillisecondsPerMinute = 60000;
constexpr uint32_t kMillisecondsPerSecond = 1000;

std::unique_ptr<VoiceValues>& Storage() {
    static std::unique_ptr<VoiceValues> values(new VoiceValues);
    return values;
}

// A plain file name: nothing that could reach out of the folder beside the module.
bool IsPlainFileName(const char* name) {
    if (*name == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    return std::strpbrk(name, "\\/:") == nullptr;
}

// Reads at most the bound, and refuses a file larger than it before reading a byte.
bool ReadBoundedFile(const char* path, std::string& bytes, bool& tooLarge) {
    platform::FileHandle file(platform::OpenFileForReading(path));
    uint64_t size = 0;
    if (!file || !platform::FileByteSize(file.get(), size)) return false;
    tooLarge = size > static_cast<uint64_t>(kMaxLinesFileBytes);
    if (tooLarge) return false;
    bytes.assign(static_cast<size_t>(size), '\0');
    int32_t read = 0;
    while (read < static_cast<int32_t>(size)) {
        const int32_t got = platform::ReadFileBytes(file.get(), bytes.data() + read, static_cast<int32_t>(size) - read);
        if (got <= 0) break;
        read += got;
    }
    bytes.resize(static_cast<size_t>(read));
    return true;
}

// The characters of a text in the program's form, as a reader counts them.
int32_t CountCharacters(std::string_view text) {
    int32_t count = 0;
    while (!text.empty()) {
        const size_t step = platform::NextTextUnit(text).length;
        text.remove_prefix(step > 0 ? step : 1);
        ++count;
    }
    return count;
}

uint32_t NextRandom() {
    // xorshift32: any sequence will do for how long chatter waits and which line comes.
    uint32_t& x = Voice().Random;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

int32_t IndexOf(const Mascot& mascot) {
    const Flock& flock = Program().Mascots;
    const int32_t index = static_cast<int32_t>(&mascot - flock.begin());
    return index >= 0 && index < kMaxMascots ? index : 0;
}

bool IsFirst(const Mascot& mascot) { return &mascot == &Program().Mascots.First(); }

// Hidden by the user, or stepped aside for fullscreen work.
bool Aside(const Mascot& mascot) { return mascot.Modes.HiddenMode || mascot.HiddenForFullscreen; }

void StopVoiceTimer(const Mascot& mascot, std::uintptr_t id, bool& running) {
    if (running && !platform::IsNone(mascot.Window)) platform::StopTimer(mascot.Window, id);
    running = false;
}

void StartVoiceTimer(const Mascot& mascot, std::uintptr_t id, uint32_t milliseconds, bool& running) {
    StopVoiceTimer(mascot, id, running);
    if (platform::IsNone(mascot.Window)) return;
    running = platform::StartTimer(mascot.Window, id, milliseconds > 0 ? milliseconds : 1) != 0;
}

// The balloon up now: shown, its time started unless it stays until clicked.
void BringUp(Mascot& mascot, BalloonState& balloon, PendingLine line) {
    balloon.Showing = std::move(line);
    balloon.Shown = true;
    StopVoiceTimer(mascot, kBalloonTimerId, balloon.CloseTimer);
    if (Aside(mascot)) {
        // It shows when the mascot does.
        HideBalloonWindow(balloon);
        return;
    }
    if (!ShowBalloonWindow(mascot, balloon)) {
        balloon.Shown = false;
        HideBalloonWindow(balloon);
        return;
    }
    if (balloon.Showing.Kind != BalloonKind::Reminder) {
        StartVoiceTimer(mascot, kBalloonTimerId,
                        BalloonMilliseconds(CountCharacters(balloon.Showing.Text)), balloon.CloseTimer);
    }
}

// A line may be said now: the mascot seen, the user not asking for quiet.
bool MaySpeak(const Mascot& mascot) {
    return !platform::IsNone(mascot.Window) && mascot.Character != nullptr && !Aside(mascot) && !QuietChosen();
}

void ArmChatter(Mascot& mascot, BalloonState& balloon) {
    if (balloon.Lines.Lines[static_cast<int32_t>(LineEvent::Chatter)].empty()) {
        StopVoiceTimer(mascot, kChatterTimerId, balloon.ChatterTimer);
        return;
    }
    StartVoiceTimer(mascot, kChatterTimerId, ChatterDelayMilliseconds(balloon.Lines.ChatterMinutes, NextRandom()),
                    balloon.ChatterTimer);
}

// The start's turn: the greeting of the hour or a start line, whichever the turn gives
// when the character has both.
void Greet(Mascot& mascot, BalloonState& balloon) {
    const LineEvent greeting = GreetingForHour(platform::LocalHour());
    const bool hasGreeting = !balloon.Lines.Lines[static_cast<int32_t>(greeting)].empty();
    const bool hasStart = !balloon.Lines.Lines[static_cast<int32_t>(LineEvent::Start)].empty();
    uint32_t& turn = balloon.Turn[static_cast<int32_t>(LineEvent::Start)];
    const bool sayGreeting = hasGreeting && (!hasStart || (turn & 1u) != 0);
    if (!sayGreeting) {
        SayLine(mascot, LineEvent::Start);
        return;
    }
    ++turn;
    SayLine(mascot, greeting);
}

// The character shown has changed (or is the first): its lines, its greeting.
void MeetCharacter(Mascot& mascot, BalloonState& balloon) {
    balloon.LinesOf = mascot.Character;
    balloon.Lines = CharacterLines{};
    if (mascot.Character != nullptr) ReadLinesOf(*mascot.Character, balloon.Lines);
    // The turns start where the clock says at the first character met, so two runs
    // seldom say the same first line.
    VoiceValues& voice = Voice();
    if (!voice.Seeded) {
        voice.Random ^= platform::TickCount() | 1u;
        voice.Seeded = true;
    }
    for (uint32_t& turn : balloon.Turn) turn = NextRandom();
    // The line of the previous character is no line of this one.
    if (balloon.Shown && balloon.Showing.Kind != BalloonKind::Reminder) CloseBalloon(mascot);
    balloon.Waiting = PendingLine{};
    ArmChatter(mascot, balloon);
    Greet(mascot, balloon);
}

void SayDueReminders();

// The next reminder's one-shot timer, on the first mascot's window. A reminder due
// during fullscreen work arms none: the end of that work brings it (FollowVoice).
void SyncReminderTimer() {
    VoiceValues& voice = Voice();
    const Mascot& first = Program().Mascots.First();
    uint32_t milliseconds = 0;
    if (!NextReminderIn(voice.Asked, platform::TickCount(), milliseconds) ||
        (milliseconds == 0 && first.HiddenForFullscreen)) {
        StopVoiceTimer(first, kReminderTimerId, voice.ReminderTimer);
        return;
    }
    if (milliseconds == 0) {
        SayDueReminders();
        return;
    }
    StartVoiceTimer(first, kReminderTimerId, milliseconds, voice.ReminderTimer);
}

void SayDueReminders() {
    VoiceValues& voice = Voice();
    Mascot& first = Program().Mascots.First();
    const DueReminder due = TakeDueReminder(voice.Asked, platform::TickCount(), first.HiddenForFullscreen);
    if (due != DueReminder::None && !platform::IsNone(first.Window)) {
        SayText(first, Say(due == DueReminder::OneOff ? texts::choice::kReminderDue : texts::choice::kBreakDue),
                BalloonKind::Reminder);
        // With its click strip, as if the user had tapped it to get their attention.
        NoteButtonUp(first.Window);
    }
    SyncReminderTimer();
}

}  // namespace

VoiceValues& Voice() { return *Storage(); }

void ResetVoiceValues() { Storage().reset(new VoiceValues); }

BalloonState& BalloonOf(const Mascot& mascot) { return Voice().Balloons[IndexOf(mascot)]; }

void ReadLinesOf(const CharacterRecord& record, CharacterLines& lines) {
    lines = CharacterLines{};
    if (record.LinesName[0] == '\0') return;
    ReadLinesFile(record.LinesName, record.ModuleFile[0] != '\0', Program().ModuleDirectory, lines);
}

LinesVerdict ReadLinesFile(const char* name, bool besideModule, const char* directory, CharacterLines& lines) {
    lines = CharacterLines{};
    std::string path;
    if (besideModule) {
        if (!IsPlainFileName(name)) return LinesVerdict::NotPlainName;
        path = std::string(directory) + name;
    } else {
        // A definition file's section: placed in the pack's folder when it was read.
        path = name;
    }
    std::string bytes;
    bool tooLarge = false;
    if (!ReadBoundedFile(path.c_str(), bytes, tooLarge)) {
        return tooLarge ? LinesVerdict::TooLarge : LinesVerdict::Unreadable;
    }
    return ReadCharacterLines(bytes, lines) == LinesFault::None ? LinesVerdict::Read : LinesVerdict::Silent;
}

int32_t CountLines(const CharacterLines& lines) {
    int32_t count = 0;
    for (const auto& event : lines.Lines) count += static_cast<int32_t>(event.size());
    return count;
}

bool QuietChosen() { return Program().LiveSettings.Quiet != 0; }

void SayLine(Mascot& mascot, LineEvent event) {
    if (!MaySpeak(mascot)) return;
    BalloonState& balloon = BalloonOf(mascot);
    if (balloon.LinesOf != mascot.Character) return;
    const int32_t index = static_cast<int32_t>(event);
    const std::string* text = ChooseLine(balloon.Lines, event, SpokenLanguage(), balloon.Turn[index]++);
    if (text == nullptr) return;
    SayText(mascot, *text, event == LineEvent::Chatter ? BalloonKind::Chatter : BalloonKind::Line);
}

void SayText(Mascot& mascot, const std::string& text, BalloonKind kind) {
    BalloonState& balloon = BalloonOf(mascot);
    PendingLine line{true, text, kind};
    if (!balloon.Shown || kind == BalloonKind::Reminder) {
        BringUp(mascot, balloon, std::move(line));
        return;
    }
    const BalloonKind up = balloon.Showing.Kind;
    if (kind == BalloonKind::Chatter) return;
    if (up == BalloonKind::Chatter) {
        BringUp(mascot, balloon, std::move(line));
        return;
    }
    balloon.Waiting = std::move(line);
}

void CloseBalloon(Mascot& mascot) {
    BalloonState& balloon = BalloonOf(mascot);
    StopVoiceTimer(mascot, kBalloonTimerId, balloon.CloseTimer);
    balloon.Shown = false;
    balloon.Showing = PendingLine{};
    balloon.TextFont.reset();
    HideBalloonWindow(balloon);
    if (!balloon.Waiting.Set) return;
    PendingLine waiting = std::move(balloon.Waiting);
    balloon.Waiting = PendingLine{};
    // What waited through quiet or the mascot stepping aside is no longer news.
    if (MaySpeak(mascot)) BringUp(mascot, balloon, std::move(waiting));
}

void FollowVoice(Mascot& mascot) {
    if (platform::IsNone(mascot.Window)) return;
    BalloonState& balloon = BalloonOf(mascot);
    const bool hopping = mascot.Motion.Hopping;
    const bool sleeping = mascot.Actions.Sleeping;
    const platform::Window target = mascot.TargetWindow;
    if (mascot.Character != balloon.LinesOf) {
        MeetCharacter(mascot, balloon);
    } else {
        const bool newTarget = !platform::IsNone(target) && target != balloon.SeenTarget;
        const bool hopped = hopping && !balloon.SeenHopping;
        if (hopped && !balloon.Lines.Lines[static_cast<int32_t>(LineEvent::Hop)].empty()) {
            SayLine(mascot, LineEvent::Hop);
        } else if (newTarget) {
            SayLine(mascot, LineEvent::Target);
        }
        if (balloon.SeenSleeping && !sleeping) SayLine(mascot, LineEvent::Wake);
    }
    // The Settings dialog may have changed the break reminder's minutes.
    if (IsFirst(mascot)) FollowBreakReminder();
    balloon.SeenTarget = target;
    balloon.SeenHopping = hopping;
    balloon.SeenSleeping = sleeping;

    if (!platform::IsNone(balloon.Window) && ClicksThrough(mascot) != balloon.SeenThrough) {
        FollowBalloonClickThrough(mascot, balloon);
    }
    const bool aside = Aside(mascot);
    if (aside != balloon.SeenAside) {
        balloon.SeenAside = aside;
        if (aside) {
            // A line said beside a mascot that is gone is no longer news; a reminder
            // waits for it.
            if (balloon.Shown && balloon.Showing.Kind != BalloonKind::Reminder) CloseBalloon(mascot);
            balloon.Waiting = PendingLine{};
            HideBalloonWindow(balloon);
        } else if (balloon.Shown) {
            BringUp(mascot, balloon, balloon.Showing);
        }
        if (!aside && IsFirst(mascot)) SyncReminderTimer();
        return;
    }
    if (!aside) KeepBalloonBeside(mascot, balloon);
}

void KeepBalloonWithMascot(Mascot& mascot) {
    if (!Aside(mascot)) KeepBalloonBeside(mascot, BalloonOf(mascot));
}

bool HandleVoiceTimer(Mascot& mascot, std::uintptr_t id) {
    BalloonState& balloon = BalloonOf(mascot);
    switch (id) {
    case kBalloonTimerId:
        StopVoiceTimer(mascot, kBalloonTimerId, balloon.CloseTimer);
        CloseBalloon(mascot);
        return true;
    case kChatterTimerId:
        StopVoiceTimer(mascot, kChatterTimerId, balloon.ChatterTimer);
        if (!balloon.Shown) SayLine(mascot, LineEvent::Chatter);
        ArmChatter(mascot, balloon);
        return true;
    case kReminderTimerId:
        if (!IsFirst(mascot)) return false;
        StopVoiceTimer(mascot, kReminderTimerId, Voice().ReminderTimer);
        SayDueReminders();
        return true;
    default:
        return false;
    }
}

void NoteVoiceClick(platform::Window window) {
    Mascot* mascot = Program().Mascots.Of(window);
    // The release after a double click is no click of its own.
    if (mascot == nullptr || mascot->Actions.AfterDoubleClick) return;
    SayLine(*mascot, LineEvent::Click);
}

void BalloonClicked(platform::Window window) {
    for (Mascot& mascot : Program().Mascots) {
        const BalloonState& balloon = BalloonOf(mascot);
        if (!platform::IsNone(balloon.Window) && balloon.Window == window) {
            CloseBalloon(mascot);
            return;
        }
    }
}

void DropVoice(Mascot& mascot) {
    BalloonState& balloon = BalloonOf(mascot);
    StopVoiceTimer(mascot, kBalloonTimerId, balloon.CloseTimer);
    StopVoiceTimer(mascot, kChatterTimerId, balloon.ChatterTimer);
    if (IsFirst(mascot)) StopVoiceTimer(mascot, kReminderTimerId, Voice().ReminderTimer);
    if (!platform::IsNone(balloon.Window)) platform::DestroyWindowOf(balloon.Window);
    balloon = BalloonState{};
}

void AskOneOffReminder(int32_t choice) {
    if (choice < 0 || choice >= kReminderChoiceCount) return;
    const int32_t testSeconds = Program().LiveSettings.ReminderTestSeconds;
    const uint32_t milliseconds =
        testSeconds > 0 ? static_cast<uint32_t>(testSeconds) * kMillisecondsPerSecond
                        : static_cast<uint32_t>(kReminderMinutes[choice]) * kMillisecondsPerMinute;
    SetOneOffReminder(Voice().Asked, platform::TickCount(), milliseconds);
    SyncReminderTimer();
}

void CancelAskedReminder() {
    CancelOneOffReminder(Voice().Asked);
    SyncReminderTimer();
}

void FollowBreakReminder() {
    VoiceValues& voice = Voice();
    const int32_t minutes = Program().LiveSettings.BreakMinutes;
    if (minutes == voice.Asked.BreakMinutes) return;
    SetBreakReminder(voice.Asked, platform::TickCount(), minutes);
    SyncReminderTimer();
}

void ToggleQuiet() {
    Settings& settings = Program().LiveSettings;
    settings.Quiet = settings.Quiet != 0 ? 0 : 1;
    if (settings.Quiet == 0) return;
    for (Mascot& mascot : Program().Mascots) {
        BalloonState& balloon = BalloonOf(mascot);
        balloon.Waiting = PendingLine{};
        if (balloon.Shown && balloon.Showing.Kind != BalloonKind::Reminder) CloseBalloon(mascot);
    }
}

int32_t ReminderMinutesLeft() { return OneOffMinutesLeft(Voice().Asked, platform::TickCount()); }
