#pragma once
// Small PNG files built in the test, chunk by chunk: the image data goes into stored
// (uncompressed) deflate blocks, so no compressor is needed, and every checksum is
// computed here on its own, independent of the program's checker.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace png_bytes {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
};

struct Chunk {
    std::string type;  // four letters
    std::vector<std::uint8_t> data;
};

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Bit by bit, as the format defines it.
inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

inline std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

// A zlib stream of stored blocks holding raw.
inline std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t count = raw.size() - at < 65535 ? raw.size() - at : 65535;
        const bool last = at + count == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(count));
        out.push_back(static_cast<std::uint8_t>(count >> 8));
        out.push_back(static_cast<std::uint8_t>(~count));
        out.push_back(static_cast<std::uint8_t>(~count >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + count));
        at += count;
    } while (at < raw.size());
    PutU32(out, Adler32(raw));
    return out;
}

inline Chunk Header(std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                    std::uint8_t colorType, std::uint8_t interlace = 0) {
    Chunk chunk{"IHDR", {}};
    PutU32(chunk.data, width);
    PutU32(chunk.data, height);
    chunk.data.insert(chunk.data.end(), {depth, colorType, 0, 0, interlace});
    return chunk;
}

// Image data for rows of rowBytes bytes each (filter byte 0 added before each row).
inline Chunk ImageData(const std::vector<std::uint8_t>& rows, std::size_t rowBytes) {
    std::vector<std::uint8_t> raw;
    for (std::size_t at = 0; at < rows.size(); at += rowBytes) {
        raw.push_back(0);
        raw.insert(raw.end(), rows.begin() + static_cast<std::ptrdiff_t>(at),
                   rows.begin() + static_cast<std::ptrdiff_t>(at + rowBytes));
    }
    return Chunk{"IDAT", StoredZlib(raw)};
}

inline Chunk End() { return Chunk{"IEND", {}}; }

inline std::vector<std::uint8_t> Assemble(const std::vector<Chunk>& chunks) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Chunk& chunk : chunks) {
        PutU32(out, static_cast<std::uint32_t>(chunk.data.size()));
        const std::size_t typeAt = out.size();
        out.insert(out.end(), chunk.type.begin(), chunk.type.end());
        out.insert(out.end(), chunk.data.begin(), chunk.data.end());
        PutU32(out, Crc32(out.data() + typeAt, out.size() - typeAt));
    }
    return out;
}

// The chunks of an 8-bit RGBA picture (colour type 6), top row first.
inline std::vector<Chunk> RgbaChunks(std::uint32_t width, std::uint32_t height,
                                     const std::vector<Rgba>& pixels) {
    std::vector<std::uint8_t> rows;
    for (const Rgba& p : pixels) rows.insert(rows.end(), {p.r, p.g, p.b, p.a});
    return {Header(width, height, 8, 6), ImageData(rows, std::size_t{width} * 4), End()};
}

inline std::vector<std::uint8_t> RgbaPng(std::uint32_t width, std::uint32_t height,
                                         const std::vector<Rgba>& pixels) {
    return Assemble(RgbaChunks(width, height, pixels));
}

// An 8-bit RGB picture (colour type 2), alpha ignored.
inline std::vector<std::uint8_t> RgbPng(std::uint32_t width, std::uint32_t height,
                                        const std::vector<Rgba>& pixels) {
    std::vector<std::uint8_t> rows;
    for (const Rgba& p : pixels) rows.insert(rows.end(), {p.r, p.g, p.b});
    return Assemble({Header(width, height, 8, 2), ImageData(rows, std::size_t{width} * 3), End()});
}

// 0xAARRGGBB with the colour scaled by alpha, rounded to nearest: what a decode to
// premultiplied pixels gives.
inline std::uint32_t Premultiplied(const Rgba& p) {
    auto scale = [&](std::uint32_t c) { return (c * p.a + 127) / 255; };
    return (std::uint32_t{p.a} << 24) | (scale(p.r) << 16) | (scale(p.g) << 8) | scale(p.b);
}

}  // namespace png_bytes
