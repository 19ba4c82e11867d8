// Checking a character's picture files by their structure; see picture_check.h.
#include "character/picture_check.h"

#include <cstring>

#include "character/frame_outlines.h"
#include "common/character_record.h"
#include "platform/bitmap_reader.h"
#include "platform/handles.h"
#include "platform/png_reader.h"
#include "platform/process.h"

namespace {

using platform::PictureFault;

// The file's first bytes, kept: the headers of either format and, mostly, a PNG's first
// chunks are served from them without another read.
struct OpenPicture {
    platform::File file{};
    uint64_t size = 0;
    uint8_t head[platform::kBitmapHeadBytes] = {};
    size_t headSize = 0;
};

bool ReadExactly(platform::File file, uint8_t* out, size_t count) {
    while (count > 0) {
        const int32_t want = count > (size_t{1} << 30) ? int32_t{1} << 30 : static_cast<int32_t>(count);
        const int32_t got = platform::ReadFileBytes(file, out, want);
        if (got <= 0 || got > want) return false;
        out += got;
        count -= static_cast<size_t>(got);
    }
    return true;
}

bool ReadAt(void* context, uint64_t offset, uint8_t* out, size_t count) {
    auto& picture = *static_cast<OpenPicture*>(context);
    if (offset > picture.size || count > picture.size - offset) return false;
    if (offset <= picture.headSize && count <= picture.headSize - offset) {
        std::memcpy(out, picture.head + offset, count);
        return true;
    }
    return platform::SeekFile(picture.file, offset) && ReadExactly(picture.file, out, count);
}

PictureCheck Refused(PictureFault fault) {
    PictureCheck check;
    check.Fault = fault;
    return check;
}

}  // namespace

PictureCheck CheckPictureFile(const char* path) {
    if (path == nullptr || *path == '\0') return Refused(PictureFault::CannotOpen);
    platform::FileHandle file(platform::OpenFileForReading(path));
    if (!file) return Refused(PictureFault::CannotOpen);
    OpenPicture picture;
    picture.file = file.get();
    if (!platform::FileByteSize(picture.file, picture.size)) return Refused(PictureFault::CannotOpen);
    // The picture is read whole to be shown, and no larger file is.
    if (picture.size > platform::kMaxPictureFileBytes) return Refused(PictureFault::FileTooLarge);
    picture.headSize = picture.size < sizeof picture.head ? static_cast<size_t>(picture.size)
                                                           : sizeof picture.head;
    if (!ReadExactly(picture.file, picture.head, picture.headSize)) return Refused(PictureFault::CannotOpen);

    PictureCheck check;
    if (platform::HasPngSignature(picture.head, picture.headSize)) {
        platform::PngLayout layout;
        if (!platform::ReadPngStructure(&ReadAt, &picture, picture.size, layout, &check.Fault)) return check;
        check.IsPng = true;
        check.HasAlpha = layout.hasAlpha;
        check.Width = layout.width;
        check.Height = layout.height;
        return check;
    }
    platform::BitmapLayout layout;
    if (!platform::ReadBitmapHeaders(picture.head, picture.headSize, picture.size,
                                     platform::BitmapForm::File, layout, &check.Fault)) {
        return check;
    }
    check.Width = layout.width;
    check.Height = layout.height;
    return check;
}

CharacterVerdict CheckSectionPictures(const DefinitionSection& section, const char* directory,
                                      PictureCheck* imageCheck) {
    CharacterVerdict verdict;
    verdict.Name = section.Name;
    if (section.ImageFile.empty()) {
        verdict.Reason = VerdictReason::NoImageFile;
        return verdict;
    }
    // The image is tested where it is later loaded from, the program's directory, so
    // the file works whatever the current directory is. The mask is loaded as given.
    verdict.File = std::string(directory) + section.ImageFile;
    const PictureCheck image = CheckPictureFile(verdict.File.c_str());
    if (imageCheck != nullptr) *imageCheck = image;
    if (image.Fault != PictureFault::None) {
        verdict.Reason = VerdictReason::ImageUnreadable;
        verdict.Fault = image.Fault;
        return verdict;
    }
    verdict.Width = image.Width;
    verdict.Height = image.Height;
    verdict.Frames = ParseFrameCount(section.Frames.c_str());
    // Frames that do not split the picture evenly would show parts of their neighbours.
    if (!FramesFit(verdict.Frames, static_cast<uint32_t>(image.Width))) {
        verdict.Reason = VerdictReason::FramesDoNotSplit;
        return verdict;
    }
    // A picture with its own alpha is never masked, so its mask cannot keep it out.
    if (image.HasAlpha || section.MaskFile.empty() || section.MaskFile == section.ImageFile) return verdict;
    verdict.File = section.MaskFile;
    const PictureCheck mask = CheckPictureFile(section.MaskFile.c_str());
    if (mask.Fault != PictureFault::None) {
        verdict.Reason = VerdictReason::MaskUnreadable;
        verdict.Fault = mask.Fault;
        return verdict;
    }
    verdict.MaskWidth = mask.Width;
    verdict.MaskHeight = mask.Height;
    // The outline comes from the mask and the window shows the image: of another size,
    // the two could never agree.
    if (mask.Width != image.Width || mask.Height != image.Height) {
        verdict.Reason = VerdictReason::MaskSizeDiffers;
        return verdict;
    }
    verdict.File.clear();
    return verdict;
}

void CheckSectionStrips(const CharacterRecord& record, const PictureCheck& image, CharacterVerdict& verdict) {
    auto read = [](void*, const char* file, StripShape& shape, PictureFault& fault) {
        const PictureCheck check = CheckPictureFile(file);
        fault = check.Fault;
        shape = StripShape{check.Width, check.Height, check.IsPng && check.HasAlpha};
        return fault == PictureFault::None;
    };
    CheckActionStrips(record, image.Width, image.Height, image.IsPng && image.HasAlpha, read, nullptr, verdict);
    verdict.LinesName = record.LinesName;
}
