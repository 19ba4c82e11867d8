// Hostile character packs beside the real perchling.exe: cut and absurd bitmap files,
// definition files of any bytes, modules whose resources lie about their size, and
// mixtures of good and broken characters. Whatever the pack, the program shows a good
// character of it, or the built-in one when the pack gave it nothing, or says that no
// character could be selected and ends cleanly; it never crashes, hangs or shows any
// other message. Each pack is one run of the program and one test named after the pack.
//
// Besides the fixed packs the run adds seeded random mutants of the good packs and of the
// fuzzers' corpora: PERCHLING_CRASH_HUNT_PACKS of them (default 4) from the seed
// PERCHLING_CRASH_HUNT_SEED (default 1). With PERCHLING_CRASH_HUNT_KEEP naming a
// directory, every failing pack is written there under its name.
#include "support/hostile_bytes.h"
#include "support/mascot_session.h"
#include "support/png_bytes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace e2e;
using namespace hostile;

// The texts as the user reads them.
const wchar_t kSelectionFailedText[] =
    L"マスコットの選択に失敗しました。\nPerchlingは終了します。";
const wchar_t kReportCaption[] = L"エラー情報";
constexpr int kMessageBoxTextId = 0xFFFF;

// サンプル一, サンプル二: the two characters of the sample module.
const char kSampleFirstName[] = "\x83T\x83\x93\x83v\x83\x8B\x88\xEA";
const char kSampleSecondName[] = "\x83T\x83\x93\x83v\x83\x8B\x93\xF1";

// --- Packs ----------------------------------------------------------------------------

// What a character's picture allows: Good must load, Broken must never be shown, and
// Either is a picture a careful reader may take or refuse.
enum class Verdict { Good, Either, Broken };

struct Character {
    std::string name;  // CP932
    Verdict verdict;
    std::optional<RECT> box;  // the shape a good one must have, when known
};

struct PackFile {
    std::wstring name;
    Bytes bytes;
    bool directory = false;  // a directory stands where the file would be
};

struct Pack {
    std::string name;
    std::vector<PackFile> files;
    std::vector<Character> characters;
    // The names are whatever the pack's own bytes say: any character of it may show.
    bool namesFromFile = false;
    // The character the store asks for first, when not the catalogue's first one.
    std::wstring startModule;
    std::string startCharacter;
};

bool HasGood(const Pack& pack) {
    return std::any_of(pack.characters.begin(), pack.characters.end(),
                       [](const Character& c) { return c.verdict == Verdict::Good; });
}

Pack MakePack(std::string name, std::vector<PackFile> files, std::vector<Character> characters) {
    Pack pack;
    pack.name = std::move(name);
    pack.files = std::move(files);
    pack.characters = std::move(characters);
    return pack;
}

PackFile File(std::wstring name, Bytes bytes) { return {std::move(name), std::move(bytes), false}; }
PackFile Folder(std::wstring name) { return {std::move(name), {}, true}; }

const Character kPlain{"Plain", Verdict::Good, kFigure};
Character BuiltIn() { return {kBuiltInName, Verdict::Good, std::nullopt}; }

std::string Section(const std::string& name, const std::string& image, const std::string& mask = "") {
    std::string text = name + "\n\tImageFile:" + image + "\n";
    if (!mask.empty()) text += "\tMaskFile:" + mask + "\n";
    return text + "\tTransColor:255,0,255\n";
}

const std::string kPlainSection = Section("Plain", "plain.bmp");

Bytes Garbage(std::size_t size, std::uint32_t seed) {
    Random random(seed);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random.Below(256));
    return bytes;
}

// A definition file whose first character shows the hostile picture and whose second
// one is good: the picture is read when the catalogue is gathered and again when it is
// selected, and a good character must still come up after it.
Pack ImagePack(std::string name, PackFile hostile, Verdict verdict) {
    hostile.name = L"hostile.bmp";
    return MakePack(std::move(name),
            {std::move(hostile), File(L"plain.bmp", GoodBitmap(24)),
             File(L"ledgewatch.cfg", FromText(Section("Hostile", "hostile.bmp") + kPlainSection))},
            {{"Hostile", verdict, std::nullopt}, kPlain});
}

Pack ImagePack(std::string name, Bytes bytes, Verdict verdict) {
    return ImagePack(std::move(name), File(L"", std::move(bytes)), verdict);
}

// The hostile picture as the mask of a good image.
Pack MaskPack(std::string name, Bytes mask, Verdict verdict) {
    return MakePack(std::move(name),
            {File(L"hostile.bmp", std::move(mask)), File(L"plain.bmp", GoodBitmap(24)),
             File(L"ledgewatch.cfg",
                  FromText(Section("Masked", "plain.bmp", "hostile.bmp") + kPlainSection))},
            {{"Masked", verdict, std::nullopt}, kPlain});
}

// A definition file beside the good picture, as plain.bmp and as a.bmp (the name the
// fuzzers' definition files use).
Pack DefinitionPack(std::string name, Bytes text, std::vector<Character> characters) {
    return MakePack(std::move(name),
                    {File(L"ledgewatch.cfg", std::move(text)), File(L"plain.bmp", GoodBitmap(24)),
                     File(L"a.bmp", GoodBitmap(24))},
                    std::move(characters));
}

Pack ModulePack(std::string name, PackFile module, std::vector<Character> characters) {
    module.name = L"hostile.dll";
    return MakePack(std::move(name), {std::move(module)}, std::move(characters));
}

Pack ModulePack(std::string name, Bytes module, Verdict verdict) {
    return ModulePack(std::move(name), File(L"", std::move(module)),
                      {{kSampleFirstName, verdict, std::nullopt},
                       {kSampleSecondName, verdict == Verdict::Good ? Verdict::Either : verdict,
                        std::nullopt}});
}

// --- What the packs are made from -----------------------------------------------------

Bytes ReadWholeFile(const std::wstring& path) {
    Bytes bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    std::uint8_t chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) {
        bytes.insert(bytes.end(), chunk, chunk + read);
    }
    CloseHandle(file);
    return bytes;
}

struct CorpusFile {
    std::string stem;  // letters, digits and underscores, fit for a test's name
    Bytes bytes;
};

// The corpus in name order, so a seed picks the same files on every system.
std::vector<CorpusFile> ReadCorpus(const char* fuzzer) {
    const std::wstring directory = WindowsPath(std::string(PERCHLING_CORPUS_DIR) + "/" + fuzzer) + L"\\";
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry = {};
    HANDLE search = FindFirstFileW((directory + L"*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    std::sort(names.begin(), names.end());
    std::vector<CorpusFile> corpus;
    for (const std::wstring& name : names) {
        std::string stem;
        for (wchar_t c : name.substr(0, name.find(L'.'))) {
            stem += std::iswalnum(c) && c < 0x80 ? static_cast<char>(c) : '_';
        }
        corpus.push_back({stem, ReadWholeFile(directory + name)});
    }
    return corpus;
}

struct Sources {
    Bytes module;  // the sample character module
    std::optional<ResourceSpot> bitmap;   // its IDB_SAMPLE
    std::optional<ResourceSpot> strings;  // its string block of strings 0 to 15
    std::vector<CorpusFile> bitmapCorpus;
    std::vector<CorpusFile> definitionCorpus;
    std::vector<CorpusFile> pngCorpus;
};

const Sources& TheSources() {
    static const Sources sources = [] {
        Sources s;
        const std::wstring module = BuildFile("tests/fixtures/modules/sample64.dll");
        if (!module.empty()) s.module = ReadWholeFile(module);
        s.bitmap = FindResourceSpot(s.module, 2, {0, L"IDB_SAMPLE"});        // RT_BITMAP
        s.strings = FindResourceSpot(s.module, 6, {1, L""});                 // RT_STRING
        s.bitmapCorpus = ReadCorpus("fuzz_bitmap_file");
        s.definitionCorpus = ReadCorpus("fuzz_definition_file");
        s.pngCorpus = ReadCorpus("fuzz_png_reader");
        return s;
    }();
    return sources;
}

// --- The fixed packs ------------------------------------------------------------------

std::vector<Pack> BitmapFilePacks() {
    using namespace file;
    const Bytes good24 = GoodBitmap(24);
    const Bytes good8 = GoodBitmap(8);
    const std::size_t paletteEnd = kHeadersSize + 256 * sizeof(RGBQUAD);
    const Verdict broken = Verdict::Broken;
    const Verdict either = Verdict::Either;
    struct Case {
        const char* name;
        Bytes bytes;
        Verdict verdict;
    };
    const Case cases[] = {
        {"bmp_empty", {}, broken},
        {"bmp_cut_in_file_header", Cut(good24, kFileHeaderSize / 2), broken},
        {"bmp_cut_after_file_header", Cut(good24, kFileHeaderSize), broken},
        {"bmp_cut_in_info_header", Cut(good24, kFileHeaderSize + kInfoHeaderSize / 2), broken},
        {"bmp_cut_after_info_header", Cut(good8, kHeadersSize), broken},
        {"bmp_cut_in_palette", Cut(good8, kHeadersSize + 100 * sizeof(RGBQUAD)), broken},
        {"bmp_cut_after_palette", Cut(good8, paletteEnd), broken},
        // A 40 × 40 picture whose file ends after 70 bytes.
        {"bmp_cut_into_pixels", Cut(good24, 70), broken},
        {"bmp_cut_half_way", Cut(good24, good24.size() / 2), broken},
        {"bmp_one_byte_short", Cut(good24, good24.size() - 1), broken},
        {"bmp_width_0", With(good24, kWidth, 0), broken},
        {"bmp_height_0", With(good24, kHeight, 0), broken},
        {"bmp_width_negative", With(good24, kWidth, static_cast<std::uint32_t>(-40)), broken},
        {"bmp_100000_square", With(With(good24, kWidth, 100000), kHeight, 100000), broken},
        // 65536 × 65536 × 4 bytes is 2^34: any 32-bit size product wraps to 0.
        {"bmp_size_wraps_32_bits",
         With(With(With(good24, kWidth, 0x10000), kHeight, 0x10000), kBitCount, 32), broken},
        {"bmp_palette_past_end", With(good8, kClrUsed, 100000), broken},
        {"bmp_pixels_past_end", With(good24, kOffBits, good24.size() + 4096), broken},
        {"bmp_depth_0", With(good24, kBitCount, 0), broken},
        {"bmp_depth_2", With(good8, kBitCount, 2), broken},
        {"bmp_depth_64", With(good24, kBitCount, 64), broken},
        {"bmp_planes_0", With(good24, kPlanes, 0), either},
        {"bmp_compression_unknown", With(good24, kCompression, 0x55), broken},
        {"bmp_rle8", Rle8Bitmap(), either},
        // After the last row: a jump far outside the picture, a run there, and a literal
        // run of 255 bytes of which three are in the file.
        {"bmp_rle8_codes_past_the_picture", Rle8Bitmap({0, 2, 255, 255, 200, 1, 0, 255, 1, 2, 3}), either},
        {"bmp_rle8_at_24_bits", With(Rle8Bitmap(), kBitCount, 24), broken},
        {"bmp_info_header_size_huge", With(good24, kInfoSize, 0xFFFFFFF0), broken},
        {"bmp_bitfields_without_masks",
         Cut(With(With(good24, kBitCount, 32), kCompression, BI_BITFIELDS), kHeadersSize + 4), broken},
    };
    std::vector<Pack> packs;
    for (const Case& c : cases) packs.push_back(ImagePack(c.name, c.bytes, c.verdict));
    packs.push_back(ImagePack("bmp_is_a_directory", Folder(L""), broken));
    packs.push_back(MaskPack("mask_cut_into_pixels", Cut(good24, 70), broken));
    return packs;
}

// PNG pictures under the name hostile.bmp: a PNG is told by its signature alone.
std::vector<Pack> PngFilePacks() {
    using png_bytes::Rgba;
    std::vector<Rgba> pixels(16 * 12, Rgba{255, 0, 255, 255});
    for (std::size_t i = 16 * 3; i < 16 * 9; ++i) {
        pixels[i] = Rgba{20, 40, 200, static_cast<std::uint8_t>(i % 3 == 0 ? 0 : 160)};
    }
    const Bytes alpha = png_bytes::RgbaPng(16, 12, pixels);
    const Bytes keyed = png_bytes::RgbPng(16, 12, pixels);
    const std::size_t header = 8 + 8;  // where the header chunk's fields start
    const Verdict broken = Verdict::Broken;
    const Verdict either = Verdict::Either;
    struct Case {
        const char* name;
        Bytes bytes;
        Verdict verdict;
    };
    const Case cases[] = {
        // With alpha there is no region, which the verdict of a good picture asks for.
        {"png_alpha", alpha, either},
        {"png_keyed", keyed, Verdict::Good},
        {"png_signature_only", Cut(alpha, 8), broken},
        {"png_cut_in_header", Cut(alpha, header + 5), broken},
        {"png_cut_half_way", Cut(alpha, alpha.size() / 2), broken},
        {"png_without_end", Cut(alpha, alpha.size() - 12), broken},
        {"png_checksum_wrong", With(alpha, Field{alpha.size() - 16, 4}, 0x12345678), broken},
        // Checksums right, but wider than any picture may be.
        {"png_100000_wide",
         png_bytes::Assemble({png_bytes::Header(100000, 12, 8, 6),
                              png_bytes::ImageData(Bytes(4 * 16 * 12, 0x80), 4 * 16), png_bytes::End()}),
         broken},
        // A picture of the largest size whose data holds only a few rows: the checker
        // takes it, the decoder must cope.
        {"png_data_short_of_the_size",
         png_bytes::Assemble({png_bytes::Header(4096, 4096, 8, 6),
                              png_bytes::ImageData(Bytes(4 * 4096, 0x80), 4 * 4096), png_bytes::End()}),
         either},
        {"png_garbage_after_signature", Joined(Cut(alpha, 8), Garbage(300, 7)), broken},
    };
    std::vector<Pack> packs;
    for (const Case& c : cases) packs.push_back(ImagePack(c.name, c.bytes, c.verdict));
    packs.push_back(MaskPack("png_as_a_mask", keyed, either));
    return packs;
}

std::vector<Pack> DefinitionFilePacks() {
    Bytes zeroInName = FromText("Zero");
    zeroInName.push_back(0);
    zeroInName = Joined(zeroInName, FromText("Name\n\tImageFile:plain.bmp\n" + kPlainSection));
    const std::string overLong = std::string(5000, 'N') + "\n\tImageFile:" + std::string(600, 'x') +
                                 ".bmp\n\tTransColor:" + std::string(1000, '9') + "\n" + kPlainSection;
    const std::string absurd =
        "Absurd\n\tImageFile:plain.bmp\n\tTransColor:99999,-5,abc\n"
        "\tBaseSize:-2147483648,2147483647+-2147483648,2147483647\n"
        "\tViewSize:2147483647,2147483647+-2147483648,-2147483648\n\tDefCorner:-7\n";

    std::vector<Pack> packs = {
        DefinitionPack("def_empty_file", {}, {BuiltIn()}),
        DefinitionPack("def_binary_garbage", Garbage(4096, 7), {BuiltIn()}),
        DefinitionPack("def_over_long_lines", FromText(overLong), {kPlain}),
        DefinitionPack("def_zero_in_a_name", zeroInName, {{"Zero", Verdict::Either, kFigure}, kPlain}),
        // The slash ends the name in the description: the image field becomes "sh".
        DefinitionPack("def_slash_in_a_name", FromText(Section("Sla/sh", "plain.bmp") + kPlainSection),
                       {{"Sla", Verdict::Broken, std::nullopt}, kPlain}),
        DefinitionPack("def_absurd_geometry", FromText(absurd), {{"Absurd", Verdict::Good, std::nullopt}}),
        // Frames that do not split the 40 pixels evenly, or more than the program takes,
        // and absurd frame times; only the plain character can be shown.
        DefinitionPack("def_frames_that_do_not_fit",
                       FromText(Section("Seven", "plain.bmp") + "\tFrames:7\n\tFrameTime:-9\n" +
                                Section("Wide", "plain.bmp") + "\tFrames:99999999999\n" +
                                Section("Many", "plain.bmp") + "\tFrames:80\n\tFrameTime:1\n" +
                                kPlainSection),
                       {{"Seven", Verdict::Broken, std::nullopt},
                        {"Wide", Verdict::Broken, std::nullopt},
                        {"Many", Verdict::Broken, std::nullopt},
                        kPlain}),
    };

    // Nothing of the file can be shown: the built-in character stands in.
    Pack onlyBroken = DefinitionPack(
        "def_only_broken_pictures",
        FromText(Section("Cut", "cut.bmp") + Section("Folder", "folder.bmp") +
                 Section("Empty", "empty.bmp") + Section("Missing", "missing.bmp")),
        {{"Cut", Verdict::Broken, std::nullopt},
         {"Folder", Verdict::Broken, std::nullopt},
         {"Empty", Verdict::Broken, std::nullopt},
         {"Missing", Verdict::Broken, std::nullopt},
         BuiltIn()});
    onlyBroken.files.push_back(File(L"cut.bmp", Cut(GoodBitmap(24), 70)));
    onlyBroken.files.push_back(Folder(L"folder.bmp"));
    onlyBroken.files.push_back(File(L"empty.bmp", {}));
    packs.push_back(std::move(onlyBroken));
    return packs;
}

std::vector<Pack> ModulePacks(const Sources& s) {
    std::vector<Pack> packs = {
        ModulePack("module_empty_file", File(L"", {}), {BuiltIn()}),
        ModulePack("module_binary_garbage", File(L"", Joined(FromText("MZ"), Garbage(4094, 11))),
                   {BuiltIn()}),
        ModulePack("module_is_a_directory", Folder(L""), {BuiltIn()}),
    };
    if (!s.bitmap || !s.strings) return packs;
    const ResourceSpot& bitmap = *s.bitmap;
    const ResourceSpot& strings = *s.strings;
    const Bytes& module = s.module;
    const Bytes picture = ResourceBytes(module, bitmap);
    const Verdict broken = Verdict::Broken;
    const Verdict either = Verdict::Either;
    auto withPicture = [&](const Bytes& bytes) { return WithResourceBytes(module, bitmap, bytes); };
    struct Case {
        const char* name;
        Bytes bytes;
        Verdict verdict;
    };
    const Case cases[] = {
        {"module_control", module, Verdict::Good},
        {"module_cut_in_resources", Cut(module, bitmap.data + 16), either},
        {"module_bitmap_cut_to_its_header", With(module, bitmap.SizeField(), kInfoHeaderSize), broken},
        {"module_bitmap_cut_into_pixels", With(module, bitmap.SizeField(), 70), broken},
        // The 120 bytes of a 6 × 4 picture, whose header now promises 40 × 40.
        {"module_bitmap_promises_40x40",
         withPicture(With(With(picture, info::kWidth, 40), info::kHeight, 40)), broken},
        {"module_bitmap_claims_more_than_the_file", With(module, bitmap.SizeField(), 0x7FFFFFF0), either},
        {"module_bitmap_huge_and_claims_more_than_the_file",
         With(withPicture(With(picture, info::kHeight, 100000)), bitmap.SizeField(), 0x7FFFFFF0), broken},
        {"module_bitmap_depth_64", withPicture(With(picture, info::kBitCount, 64)), broken},
        {"module_strings_claim_more_than_the_file", With(module, strings.SizeField(), 0x7FFFFFF0), either},
    };
    for (const Case& c : cases) packs.push_back(ModulePack(c.name, c.bytes, c.verdict));

    // Too little of the module, or of its string list, to hold any character.
    packs.push_back(ModulePack("module_cut_in_headers", File(L"", Cut(module, sizeof(IMAGE_DOS_HEADER))),
                               {BuiltIn()}));
    packs.push_back(ModulePack("module_strings_cut", File(L"", With(module, strings.SizeField(), 6)),
                               {BuiltIn()}));

    // The store asks for the broken module's character; the others are tried in turn
    // and the good one of the definition file comes up.
    Pack mixed = ModulePack("module_broken_beside_a_good_definition",
                            With(module, bitmap.SizeField(), kInfoHeaderSize), broken);
    mixed.files.push_back(File(L"plain.bmp", GoodBitmap(24)));
    mixed.files.push_back(File(L"ledgewatch.cfg", FromText(kPlainSection)));
    mixed.characters.push_back(kPlain);
    mixed.startModule = L"hostile.dll";
    mixed.startCharacter = kSampleFirstName;
    packs.push_back(std::move(mixed));
    return packs;
}

std::vector<Pack> CorpusPacks(const Sources& s) {
    std::vector<Pack> packs;
    for (const CorpusFile& f : s.bitmapCorpus) {
        packs.push_back(ImagePack("corpus_bitmap_" + f.stem, f.bytes, Verdict::Either));
    }
    for (const CorpusFile& f : s.pngCorpus) {
        packs.push_back(ImagePack("corpus_png_" + f.stem, f.bytes, Verdict::Either));
    }
    for (const CorpusFile& f : s.definitionCorpus) {
        Pack pack = DefinitionPack("corpus_definition_" + f.stem, f.bytes, {});
        pack.namesFromFile = true;
        packs.push_back(std::move(pack));
    }
    return packs;
}

// --- Mutants --------------------------------------------------------------------------

std::vector<Pack> MutantPacks(const Sources& s, std::uint32_t count, std::uint32_t seed) {
    Random random(seed);
    std::vector<Bytes> bitmaps = {GoodBitmap(24), GoodBitmap(8), Rle8Bitmap()};
    for (const CorpusFile& f : s.bitmapCorpus) bitmaps.push_back(f.bytes);
    for (const CorpusFile& f : s.pngCorpus) bitmaps.push_back(f.bytes);
    std::vector<Bytes> definitions = {
        FromText(Section("Plain", "a.bmp") + Section("Masked", "a.bmp", "plain.bmp"))};
    for (const CorpusFile& f : s.definitionCorpus) definitions.push_back(f.bytes);
    const std::vector<Field> fileFields(std::begin(file::kAll), std::end(file::kAll));
    const std::vector<Field> infoFields(std::begin(info::kAll), std::end(info::kAll));
    const bool withModule = s.bitmap && s.strings;

    std::vector<Pack> packs;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string prefix = "mutant_" + std::to_string(seed) + "_" + std::to_string(i);
        switch (i % (withModule ? 3 : 2)) {
        case 0:
            packs.push_back(ImagePack(prefix + "_bitmap",
                                      Mutate(random.Pick(bitmaps), fileFields, bitmaps, random),
                                      Verdict::Either));
            break;
        case 1: {
            Pack pack = DefinitionPack(prefix + "_definition",
                                       Mutate(random.Pick(definitions), {}, definitions, random), {});
            pack.namesFromFile = true;
            packs.push_back(std::move(pack));
            break;
        }
        default: {
            const ResourceSpot& bitmap = *s.bitmap;
            const Bytes picture =
                Mutate(ResourceBytes(s.module, bitmap), infoFields, {}, random);
            Bytes module = WithResourceBytes(s.module, bitmap, picture);
            if (picture.size() < bitmap.size) module = With(module, bitmap.SizeField(), picture.size());
            if (random.OneIn(4)) module = With(module, bitmap.SizeField(), ExtremeValue(random));
            // Now and then the strings too, and with them the characters' names.
            const bool stringsMutated = random.OneIn(3);
            if (stringsMutated) {
                const ResourceSpot& strings = *s.strings;
                module = random.OneIn(2)
                             ? WithResourceBytes(module, strings,
                                                 FlipBits(ResourceBytes(module, strings), random))
                             : With(module, strings.SizeField(), ExtremeValue(random));
            }
            Pack pack = ModulePack(prefix + "_module", module, Verdict::Either);
            pack.namesFromFile = stringsMutated;
            packs.push_back(std::move(pack));
            break;
        }
        }
    }
    return packs;
}

std::uint32_t FromEnvironment(const char* name, std::uint32_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
}

const std::vector<Pack>& Packs() {
    static const std::vector<Pack> packs = [] {
        const Sources& s = TheSources();
        std::vector<Pack> all;
        for (auto part : {BitmapFilePacks(), PngFilePacks(), DefinitionFilePacks(), ModulePacks(s),
                          CorpusPacks(s)}) {
            for (Pack& pack : part) all.push_back(std::move(pack));
        }
        const std::uint32_t count = FromEnvironment("PERCHLING_CRASH_HUNT_PACKS", 4);
        const std::uint32_t seed = FromEnvironment("PERCHLING_CRASH_HUNT_SEED", 1);
        for (Pack& pack : MutantPacks(s, count, seed)) all.push_back(std::move(pack));
        std::printf("crash hunt: %zu packs, %u of them mutants from seed %u\n", all.size(), count, seed);
        return all;
    }();
    return packs;
}

// --- One run --------------------------------------------------------------------------

struct SeenBox {
    std::wstring caption;
    std::wstring text;
};

struct Outcome {
    bool started = false;
    bool shown = false;  // a character came up
    std::wstring title;
    std::optional<RECT> shape;
    std::vector<SeenBox> boxes;
    bool ended = false;
    DWORD exitCode = 0;
};

// Reads and confirms every message box of the child that has its text by now; the box
// exists a moment before its set-up has given it its text.
void AnswerBoxes(const ChildProcess& child, std::vector<HWND>& answered, std::vector<SeenBox>& seen) {
    for (HWND box : ProcessWindows(child.Id(), L"#32770")) {
        if (std::find(answered.begin(), answered.end(), box) != answered.end()) continue;
        const std::wstring text = WindowText(GetDlgItem(box, kMessageBoxTextId));
        if (!IsWindowVisible(box) || text.empty()) continue;
        seen.push_back({WindowText(box), text});
        answered.push_back(box);
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
}

// The mascot window is shown only at the end of a selection that succeeded, after its
// title and shape were set; a character with an empty outline shows a window of no size.
HWND ShownMascot(const ChildProcess& child) {
    HWND mascot = FindProcessWindow(child.Id(), L"PerchlingWindow");
    return mascot != nullptr && IsWindowVisible(mascot) ? mascot : nullptr;
}

// The window paints from the loaded picture; a paint is forced and waited for, so a
// picture that breaks only when drawn is caught before the exit.
void PaintNow(HWND mascot) {
    RedrawWindow(mascot, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    DWORD_PTR unused = 0;
    SendMessageTimeoutW(mascot, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kExitWaitMilliseconds, &unused);
}

Outcome Observe(ChildProcess& child) {
    Outcome outcome;
    outcome.started = child.Started();
    if (!outcome.started) return outcome;
    std::vector<HWND> answered;
    HWND mascot = nullptr;
    WaitFor([&] {
        AnswerBoxes(child, answered, outcome.boxes);
        if (!child.Running()) return true;
        mascot = ShownMascot(child);
        return mascot != nullptr;
    });
    if (mascot != nullptr) {
        outcome.shown = true;
        outcome.title = WindowText(mascot);
        outcome.shape = RegionBox(mascot);
        PaintNow(mascot);
        PostCommand(mascot, kExitCommand);
    }
    WaitFor([&] {
        AnswerBoxes(child, answered, outcome.boxes);
        return !child.Running();
    });
    outcome.ended = !child.Running();
    if (outcome.ended) outcome.exitCode = child.ExitCode().value_or(0xFFFFFFFFu);
    return outcome;
}

// --- The verdict ----------------------------------------------------------------------

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

std::string Quoted(const std::wstring& text) { return "\"" + Narrow(text) + "\""; }

bool IsSelectionFailure(const SeenBox& box) {
    return box.caption == kReportCaption && box.text.rfind(kSelectionFailedText, 0) == 0;
}

std::vector<std::string> ShownFaults(const Pack& pack, const Outcome& run) {
    if (pack.namesFromFile) return {};
    const auto shown = std::find_if(pack.characters.begin(), pack.characters.end(),
                                    [&](const Character& c) { return Wide(c.name.c_str()) == run.title; });
    if (shown == pack.characters.end()) {
        // The built-in character stands in when nothing of the pack entered the catalogue.
        if (run.title == Wide(kBuiltInName) && !HasGood(pack)) return {};
        return {"shows " + Quoted(run.title) + ", no character of the pack that may be shown"};
    }
    if (shown->verdict == Verdict::Broken) {
        return {"shows " + Quoted(run.title) + ", whose picture is broken (" +
                (run.shape ? "shape box " + Show(*run.shape) : std::string("no shape")) + ")"};
    }
    if (shown->verdict != Verdict::Good) return {};
    if (!run.shape) return {"shows " + Quoted(run.title) + " without a shape"};
    if (shown->box && !SameRect(*run.shape, *shown->box)) {
        return {"shows " + Quoted(run.title) + " with the shape box " + Show(*run.shape) +
                ", expected " + Show(*shown->box)};
    }
    return {};
}

std::vector<std::string> Faults(const Pack& pack, const Outcome& run) {
    if (!run.started) return {"perchling.exe did not start"};
    std::vector<std::string> faults;
    const bool crashed = run.ended && run.exitCode >= 0xC0000000u;
    if (!run.ended) {
        faults.push_back("still running after the wait: it hangs");
    } else if (crashed) {
        faults.push_back("crashed with exception code " + Hex(run.exitCode));
    } else if (run.exitCode != 0) {
        faults.push_back("ended with exit code " + std::to_string(run.exitCode));
    }
    std::size_t failureBoxes = 0;
    for (const SeenBox& box : run.boxes) {
        if (IsSelectionFailure(box)) {
            ++failureBoxes;
        } else {
            faults.push_back("an unexpected message box " + Quoted(box.caption) + ": " + Quoted(box.text));
        }
    }
    if (run.shown) {
        for (std::string& fault : ShownFaults(pack, run)) faults.push_back(std::move(fault));
        if (failureBoxes > 0) faults.push_back("the selection-failed box as well as a character");
    } else if (failureBoxes > 0) {
        if (failureBoxes > 1) faults.push_back("the selection-failed box more than once");
        if (HasGood(pack)) faults.push_back("the selection-failed box, though a good character is there");
    } else if (run.ended && !crashed) {
        faults.push_back("ended without a character or the selection-failed box");
    }
    return faults;
}

std::string Lines(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += "\n  " + item;
    return text;
}

// --- Keeping what failed --------------------------------------------------------------

bool WriteWholeFile(const std::wstring& path, const Bytes& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()),
                                                   &written, nullptr) &&
                                         written == bytes.size());
    CloseHandle(file);
    return whole;
}

// The pack's files as they lay beside the program, and why it failed; copy
// perchling.exe beside them to run it again.
void Keep(const Pack& pack, const std::vector<std::string>& faults) {
    const char* keep = std::getenv("PERCHLING_CRASH_HUNT_KEEP");
    if (keep == nullptr || *keep == '\0') return;
    const std::wstring root = WindowsPath(keep);
    CreateDirectoryW(root.c_str(), nullptr);
    const std::wstring directory = root + L"\\" + std::wstring(pack.name.begin(), pack.name.end());
    CreateDirectoryW(directory.c_str(), nullptr);
    for (const PackFile& f : pack.files) {
        const std::wstring path = directory + L"\\" + f.name;
        if (f.directory) {
            CreateDirectoryW(path.c_str(), nullptr);
        } else {
            WriteWholeFile(path, f.bytes);
        }
    }
    std::string verdict = pack.name + ":" + Lines(faults) + "\n";
    if (!pack.startModule.empty()) {
        verdict += "Started with TargetDll " + Narrow(pack.startModule) + ", TargetCharacter " +
                   Narrow(Wide(pack.startCharacter.c_str())) + "\n";
    }
    WriteWholeFile(directory + L"\\verdict.txt", FromText(verdict));
}

// --- The tests ------------------------------------------------------------------------

class CrashHunt : public MascotSession, public testing::WithParamInterface<std::size_t> {};

TEST_P(CrashHunt, ShowsAGoodCharacterOrEndsCleanlyAfterSayingNoneCouldBeSelected) {
    const Pack& pack = Packs()[GetParam()];
    for (const PackFile& f : pack.files) {
        const bool made = f.directory ? MakeDirectoryBesideProgram(f.name) : WriteBesideProgram(f.name, f.bytes);
        ASSERT_TRUE(made) << pack.name << ": cannot put " << Narrow(f.name) << " beside the program";
    }
    if (!pack.startModule.empty()) {
        PutString(kApplication, L"TargetDll", pack.startModule);
        PutString(kApplication, L"TargetCharacter", Wide(pack.startCharacter.c_str()));
    }
    const Outcome outcome = Observe(StartInProgramDirectory());
    const std::vector<std::string> faults = Faults(pack, outcome);
    if (!faults.empty()) Keep(pack, faults);
    EXPECT_TRUE(faults.empty()) << "pack " << pack.name << ":" << Lines(faults);
}

std::vector<std::size_t> PackIndices() {
    std::vector<std::size_t> indices(Packs().size());
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = i;
    return indices;
}

INSTANTIATE_TEST_SUITE_P(Packs, CrashHunt, testing::ValuesIn(PackIndices()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return Packs()[info.param].name;
                         });

// The module and corpus packs come from files of the build and the source tree; without
// them the hunt would quietly run fewer packs.
TEST(CrashHuntSources, TheSampleModuleAndTheCorporaAreThere) {
    if (BuildFile("tests/fixtures/modules").empty()) {
        GTEST_SKIP() << "PERCHLING_BUILD_DIR is not set: run through CTest or scripts/crash-hunt";
    }
    const Sources& s = TheSources();
    EXPECT_FALSE(s.module.empty()) << "no sample64.dll in the build";
    EXPECT_TRUE(s.bitmap.has_value()) << "no IDB_SAMPLE bitmap found in sample64.dll";
    EXPECT_TRUE(s.strings.has_value()) << "no string block 1 found in sample64.dll";
    if (s.bitmap) {
        EXPECT_EQ(s.bitmap->size, 120u) << "the 6 x 4 picture at 24 bits, after its header";
    }
    EXPECT_FALSE(s.bitmapCorpus.empty()) << "no corpus in " << PERCHLING_CORPUS_DIR;
    EXPECT_FALSE(s.definitionCorpus.empty()) << "no corpus in " << PERCHLING_CORPUS_DIR;
    EXPECT_FALSE(s.pngCorpus.empty()) << "no corpus in " << PERCHLING_CORPUS_DIR;
}

}  // namespace
