#pragma once
// Every kind of PNG a character pack may bring, each as a small whole picture of 5 x 2
// pixels: grey, RGB, palette, grey with alpha and RGBA, at every depth the format names
// for them, with and without a transparency chunk. Each says whether the program's
// checker takes it, what it then tells of its alpha, and the premultiplied pixels a
// decoder must give for it; the checker's and the decoders' tests read the one table,
// so what gathering calls usable is what the decoders show. The sample values are
// chosen so that no decoder's rounding matters: 16-bit samples repeat their byte, and a
// partial alpha comes only with channels of 0 or 255.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/picture_fault.h"
#include "support/png_bytes.h"

namespace png_kinds {

constexpr std::uint32_t kWidth = 5;
constexpr std::uint32_t kHeight = 2;
constexpr std::uint32_t kCount = kWidth * kHeight;

struct Kind {
    std::string name;
    std::vector<std::uint8_t> bytes;
    // What the checker finds wrong with it; None for a kind it takes.
    platform::PictureFault fault = platform::PictureFault::None;
    bool hasAlpha = false;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB premultiplied, top row first; empty when refused
    bool Accepted() const { return fault == platform::PictureFault::None; }
};

namespace detail {

constexpr std::uint8_t kGrey = 0;
constexpr std::uint8_t kRgb = 2;
constexpr std::uint8_t kPalette = 3;
constexpr std::uint8_t kGreyAlpha = 4;
constexpr std::uint8_t kRgba = 6;

// Packs rows of samples of depth bits, most significant first, each row to whole bytes;
// 16-bit samples go big-endian.
inline std::vector<std::uint8_t> PackRows(const std::vector<std::uint32_t>& samples, std::uint32_t perRow,
                                          std::uint8_t depth, std::size_t& rowBytes) {
    rowBytes = (std::size_t{perRow} * depth + 7) / 8;
    std::vector<std::uint8_t> rows;
    for (std::size_t row = 0; row * perRow < samples.size(); ++row) {
        std::vector<std::uint8_t> bytes(rowBytes, 0);
        for (std::uint32_t i = 0; i < perRow; ++i) {
            const std::uint32_t sample = samples[row * perRow + i];
            if (depth == 16) {
                bytes[2 * i] = static_cast<std::uint8_t>(sample >> 8);
                bytes[2 * i + 1] = static_cast<std::uint8_t>(sample);
            } else if (depth == 8) {
                bytes[i] = static_cast<std::uint8_t>(sample);
            } else {
                const std::size_t bit = std::size_t{i} * depth;
                bytes[bit / 8] |= static_cast<std::uint8_t>(sample << (8 - depth - bit % 8));
            }
        }
        rows.insert(rows.end(), bytes.begin(), bytes.end());
    }
    return rows;
}

// A sample of 8 bits at depth: 16-bit ones repeat the byte, lower ones are cut to the
// depth's top bits.
inline std::uint32_t AtDepth(std::uint32_t value8, std::uint8_t depth) {
    if (depth == 16) return value8 * 257u;
    return value8 >> (8 - depth);
}

// What a decoder makes of such a sample: the depth's range stretched over 0 to 255.
inline std::uint32_t Stretched(std::uint32_t sample, std::uint8_t depth) {
    if (depth == 16) return sample >> 8;
    return sample * 255u / ((1u << depth) - 1u);
}

inline std::uint32_t Pixel(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return png_bytes::Premultiplied(png_bytes::Rgba{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                                    static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a)});
}

inline void PutSample(std::vector<std::uint8_t>& out, std::uint32_t sample) {
    out.push_back(static_cast<std::uint8_t>(sample >> 8));
    out.push_back(static_cast<std::uint8_t>(sample));
}

inline std::string Name(const char* colour, std::uint8_t depth, bool transparency) {
    return std::string(colour) + " " + std::to_string(depth) + " bit" + (transparency ? " + tRNS" : "");
}

inline bool ValidDepth(std::uint8_t colourType, std::uint8_t depth) {
    switch (colourType) {
    case kGrey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case kPalette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    default: return depth == 8 || depth == 16;
    }
}

inline Kind Finish(std::string name, std::uint8_t colourType, std::uint8_t depth, const std::vector<std::uint32_t>& samples,
                   std::uint32_t channels, std::vector<png_bytes::Chunk> before, std::vector<std::uint32_t> pixels,
                   bool transparency) {
    std::size_t rowBytes = 0;
    const std::vector<std::uint8_t> rows = PackRows(samples, kWidth * channels, depth, rowBytes);
    std::vector<png_bytes::Chunk> chunks = {png_bytes::Header(kWidth, kHeight, depth, colourType)};
    chunks.insert(chunks.end(), before.begin(), before.end());
    chunks.push_back(png_bytes::ImageData(rows, rowBytes));
    chunks.push_back(png_bytes::End());
    Kind kind;
    kind.name = std::move(name);
    kind.bytes = png_bytes::Assemble(chunks);
    const bool alphaChannel = colourType == kGreyAlpha || colourType == kRgba;
    if (!ValidDepth(colourType, depth)) {
        kind.fault = platform::PictureFault::PngHeader;
    } else if (transparency && alphaChannel) {
        // An alpha channel and a transparency chunk would say two things of one pixel.
        kind.fault = platform::PictureFault::PngOrder;
    } else {
        kind.hasAlpha = alphaChannel || transparency;
        kind.pixels = std::move(pixels);
    }
    return kind;
}

inline Kind Grey(std::uint8_t depth, bool transparency) {
    std::vector<std::uint32_t> samples;
    for (std::uint32_t i = 0; i < kCount; ++i) samples.push_back(AtDepth((i * 53u) % 256u, depth));
    std::vector<png_bytes::Chunk> before;
    // With a transparency chunk, every pixel of the second pixel's grey is clear.
    const std::uint32_t clear = samples[1];
    if (transparency) {
        before.push_back({"tRNS", {}});
        PutSample(before.back().data, clear);
    }
    std::vector<std::uint32_t> pixels;
    for (const std::uint32_t sample : samples) {
        const std::uint32_t grey = Stretched(sample, depth);
        pixels.push_back(transparency && sample == clear ? 0u : Pixel(grey, grey, grey, 255));
    }
    return Finish(Name("grey", depth, transparency), kGrey, depth, samples, 1, before, pixels, transparency);
}

inline Kind Rgb(std::uint8_t depth, bool transparency) {
    std::vector<std::uint32_t> samples;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        const std::uint32_t rgb[3] = {(20 + 23 * i) % 256, 255 - 19 * i, (i * 37) % 256};
        for (const std::uint32_t c : rgb) samples.push_back(AtDepth(c, depth));
    }
    std::vector<png_bytes::Chunk> before;
    if (transparency) {
        before.push_back({"tRNS", {}});
        for (int c = 0; c < 3; ++c) PutSample(before.back().data, samples[3 + c]);
    }
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        const bool clear = transparency && samples[3 * i] == samples[3] && samples[3 * i + 1] == samples[4] &&
                           samples[3 * i + 2] == samples[5];
        pixels.push_back(clear ? 0u
                               : Pixel(Stretched(samples[3 * i], depth), Stretched(samples[3 * i + 1], depth),
                                       Stretched(samples[3 * i + 2], depth), 255));
    }
    return Finish(Name("RGB", depth, transparency), kRgb, depth, samples, 3, before, pixels, transparency);
}

inline Kind Palette(std::uint8_t depth, bool transparency) {
    const std::uint32_t entries = depth >= 4 ? 6u : (1u << depth);
    // Entry 0 clear and entry 1 half clear with a transparency chunk, which names only
    // those two: the others stay opaque.
    png_bytes::Chunk palette{"PLTE", {}};
    std::vector<std::uint32_t> colours;
    for (std::uint32_t e = 0; e < entries; ++e) {
        const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(e == 1 ? 255 : (e * 61) % 256),
                                     static_cast<std::uint8_t>(e == 1 ? 0 : 250 - 41 * e),
                                     static_cast<std::uint8_t>(e == 1 ? 255 : (e * 97) % 256)};
        palette.data.insert(palette.data.end(), rgb, rgb + 3);
        const std::uint32_t alpha = transparency && e == 0 ? 0u : transparency && e == 1 ? 128u : 255u;
        colours.push_back(Pixel(rgb[0], rgb[1], rgb[2], alpha));
    }
    std::vector<png_bytes::Chunk> before = {palette};
    if (transparency) before.push_back({"tRNS", {0, 128}});
    std::vector<std::uint32_t> samples;
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        const std::uint32_t index = (i * 5 + 1) % entries;
        samples.push_back(index);
        pixels.push_back(colours[index]);
    }
    return Finish(Name("palette", depth, transparency), kPalette, depth, samples, 1, before, pixels, transparency);
}

// Greys and alphas for the kinds with an alpha channel: opaque ones of many colours,
// clear ones, and half clear ones in 0 or 255.
inline std::uint32_t AlphaOf(std::uint32_t i) { return i % 3 == 0 ? 255u : i % 3 == 1 ? 0u : 128u; }
inline std::uint32_t ChannelOf(std::uint32_t i, std::uint32_t step) {
    return AlphaOf(i) == 128 ? (i % 2 == 0 ? 255u : 0u) : (i * step + 11) % 256;
}

inline Kind GreyAlpha(std::uint8_t depth, bool transparency) {
    std::vector<std::uint32_t> samples;
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        const std::uint32_t grey = ChannelOf(i, 47);
        samples.push_back(AtDepth(grey, depth));
        samples.push_back(AtDepth(AlphaOf(i), depth));
        pixels.push_back(Pixel(grey, grey, grey, AlphaOf(i)));
    }
    std::vector<png_bytes::Chunk> before;
    if (transparency) before.push_back({"tRNS", {0, 1}});
    return Finish(Name("grey+alpha", depth, transparency), kGreyAlpha, depth, samples, 2, before, pixels,
                  transparency);
}

inline Kind Rgba(std::uint8_t depth, bool transparency) {
    std::vector<std::uint32_t> samples;
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        const std::uint32_t r = ChannelOf(i, 29);
        const std::uint32_t g = AlphaOf(i) == 128 ? 255 - r : ChannelOf(i, 71);
        const std::uint32_t b = ChannelOf(i, 113);
        for (const std::uint32_t c : {r, g, b, AlphaOf(i)}) samples.push_back(AtDepth(c, depth));
        pixels.push_back(Pixel(r, g, b, AlphaOf(i)));
    }
    std::vector<png_bytes::Chunk> before;
    if (transparency) before.push_back({"tRNS", {0, 1, 0, 2, 0, 3}});
    return Finish(Name("RGBA", depth, transparency), kRgba, depth, samples, 4, before, pixels, transparency);
}

}  // namespace detail

// Every colour type at every depth from 1 to 16 bits, each without and with a
// transparency chunk.
inline std::vector<Kind> AllKinds() {
    std::vector<Kind> kinds;
    const std::uint8_t depths[] = {1, 2, 4, 8, 16};
    for (const std::uint8_t depth : depths) {
        for (const bool transparency : {false, true}) {
            kinds.push_back(detail::Grey(depth, transparency));
            kinds.push_back(detail::Rgb(depth, transparency));
            if (depth <= 8) kinds.push_back(detail::Palette(depth, transparency));
            kinds.push_back(detail::GreyAlpha(depth, transparency));
            kinds.push_back(detail::Rgba(depth, transparency));
        }
    }
    // A palette of 16 bits, which the format does not have.
    std::vector<png_bytes::Chunk> chunks = {png_bytes::Header(kWidth, kHeight, 16, detail::kPalette),
                                            {"PLTE", {0, 0, 0, 255, 255, 255}},
                                            png_bytes::ImageData(std::vector<std::uint8_t>(2 * kCount, 0), 2 * kWidth),
                                            png_bytes::End()};
    Kind palette16;
    palette16.name = "palette 16 bit";
    palette16.bytes = png_bytes::Assemble(chunks);
    palette16.fault = platform::PictureFault::PngHeader;
    kinds.push_back(palette16);
    return kinds;
}

}  // namespace png_kinds
