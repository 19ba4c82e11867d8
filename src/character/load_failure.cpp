// Why a load failed; see load_failure.h.
#include "character/load_failure.h"

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "character/gather_characters.h"
#include "character/picture_check.h"
#include "character/png_picture.h"
#include "common/memory_check.h"
#include "common/program_values.h"
#include "platform/handles.h"
#include "platform/resources.h"

namespace {

LoadFailure Failure(LoadFault fault, std::string file,
                    platform::PictureFault picture = platform::PictureFault::None) {
    LoadFailure failure;
    failure.Fault = fault;
    failure.File = std::move(file);
    failure.Picture = picture;
    return failure;
}

LoadFailure ExplainModule(const CharacterRecord& record) {
    const std::string path = SourceFolderOf(record) + record.ModuleFile;
    platform::ModuleHandle module(platform::OpenResourceModule(path.c_str()));
    if (!module) return Failure(LoadFault::ModuleUnreadable, path);
    LoadFailure failure = Failure(LoadFault::Unknown, path);
    for (const char* name : {record.ImageName, record.MaskName}) {
        if (name[0] != '\0' && !platform::HasBitmapResource(module.get(), name)) {
            failure.Fault = LoadFault::ResourceMissing;
            failure.Resource = name;
            break;
        }
    }
    return failure;
}

// A PNG decoded as the load decodes it: whether its data holds, and whether any pixel of
// one with alpha shows.
LoadFailure ExplainPngData(const CharacterRecord& record) {
    LoadFailure failure = Failure(LoadFault::Unknown, record.ImageName);
    CompletesInMemory([&] {
        PngPicture png;
        if (!ReadPngPicture(record.ImageName, png)) {
            failure.Fault = LoadFault::DataBroken;
            return true;
        }
        if (png.isPng && png.hasAlpha) {
            std::vector<Rect> rects;
            CollectAlphaOutlineRects(png.pixels, rects);
            if (rects.empty()) failure.Fault = LoadFault::NothingShows;
        }
        return true;
    });
    return failure;
}

LoadFailure ExplainFromFiles(const CharacterRecord& record) {
    if (record.ModuleFile[0] != '\0') return ExplainModule(record);
    // The program's own character: its resources are the program's.
    if (!platform::IsNone(record.ModuleHandle)) return Failure(LoadFault::Unknown, "");

    const PictureCheck image = CheckPictureFile(record.ImageName);
    if (image.Fault != platform::PictureFault::None) {
        return Failure(LoadFault::ImageUnreadable, record.ImageName, image.Fault);
    }
    if (!FramesFit(record.FrameCount, static_cast<uint32_t>(image.Width))) {
        return Failure(LoadFault::FramesDoNotSplit, record.ImageName);
    }
    const bool masked = !(image.IsPng && image.HasAlpha) && record.MaskName[0] != '\0' &&
                        std::strcmp(record.MaskName, record.ImageName) != 0;
    if (masked) {
        const PictureCheck mask = CheckPictureFile(record.MaskName);
        // A mask of another size is the gathering's to refuse; the load takes it, so it
        // is never why a load failed.
        if (mask.Fault != platform::PictureFault::None) {
            return Failure(LoadFault::MaskUnreadable, record.MaskName, mask.Fault);
        }
    }
    if (image.IsPng) return ExplainPngData(record);
    return Failure(LoadFault::Unknown, record.ImageName);
}

}  // namespace

LoadFailure ExplainLoadFailure(const CharacterRecord& record) {
    // Reading the files again takes memory as the load did; without it the reason is
    // the one the system gave the load.
    LoadFailure failure;
    if (!CompletesInMemory([&] {
            failure = ExplainFromFiles(record);
            return true;
        })) {
        failure = LoadFailure{};
        failure.File = record.ModuleFile[0] != '\0' ? record.ModuleFile : record.ImageName;
    }
    return failure;
}
