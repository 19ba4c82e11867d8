// Start-up's structure check for every kind of PNG: the walk over the chunks' framing,
// the full check the decoder is handed the bytes by, and the gathering's check of a
// picture file take and refuse the same kinds, for the same reason, and tell the same of
// the alpha. That each kind taken is one the decoders decode, and to what, is checked
// on the fake and on the real system with the same table (layer/png_pictures_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "character/picture_check.h"
#include "platform/png_reader.h"
#include "support/character_sources.h"
#include "support/png_kinds.h"

namespace {

using platform::PictureFault;

bool ReadFromBytes(void* context, std::uint64_t offset, std::uint8_t* out, std::size_t count) {
    const auto& bytes = *static_cast<const std::vector<std::uint8_t>*>(context);
    if (offset > bytes.size() || count > bytes.size() - offset) return false;
    std::memcpy(out, bytes.data() + offset, count);
    return true;
}

std::string Says(PictureFault fault) { return std::to_string(static_cast<int>(fault)); }

TEST(PngKinds, EachCheckTakesAndRefusesTheSameKinds) {
    const std::vector<png_kinds::Kind> kinds = png_kinds::AllKinds();
    character_sources::TempDirectory dir;
    int taken = 0;
    for (const png_kinds::Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        platform::PngLayout framed;
        PictureFault fault = PictureFault::CannotOpen;
        std::vector<std::uint8_t> bytes = kind.bytes;
        const bool walked = platform::ReadPngStructure(&ReadFromBytes, &bytes, bytes.size(), framed, &fault);
        EXPECT_EQ(walked, kind.Accepted());
        EXPECT_EQ(Says(fault), Says(kind.fault));

        platform::PngLayout layout;
        EXPECT_EQ(platform::ReadPngLayout(bytes.data(), bytes.size(), layout), kind.Accepted());

        const std::string file = "kind.png";
        ASSERT_TRUE(dir.WriteText(file, std::string(bytes.begin(), bytes.end())));
        const PictureCheck check = CheckPictureFile((dir / file).c_str());
        EXPECT_EQ(Says(check.Fault), Says(kind.fault));
        if (!kind.Accepted()) continue;
        ++taken;
        EXPECT_EQ(framed.hasAlpha, kind.hasAlpha);
        EXPECT_EQ(layout.hasAlpha, kind.hasAlpha);
        EXPECT_EQ(check.HasAlpha, kind.hasAlpha) << "the alpha decides the layered window";
        EXPECT_TRUE(check.IsPng);
        EXPECT_EQ(check.Width, static_cast<std::int32_t>(png_kinds::kWidth));
        EXPECT_EQ(check.Height, static_cast<std::int32_t>(png_kinds::kHeight));
        EXPECT_EQ(layout.checkedSize, bytes.size());
    }
    // Grey at five depths, palette at four, RGB, grey with alpha and RGBA at two each:
    // 15, and the transparency chunk on the 11 of them without an alpha channel.
    EXPECT_EQ(taken, 26);
    EXPECT_EQ(kinds.size(), 49u);
}

}  // namespace
