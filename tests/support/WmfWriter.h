#pragma once
// Writes small Windows metafiles for tests: an optional placeable header,
// the standard header, and drawing records in the file's own logical units,
// in the format of core/MetafileFormat.h.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/MetafileFormat.h"

namespace velmora::testing {

class WmfWriter {
public:
    struct Rgb {
        std::uint8_t R = 0, G = 0, B = 0;
    };

    // The record function the polygon tests write by hand.
    static constexpr std::uint16_t PolygonRecord = metafile::Polygon;

    // A placeable file whose frame is (left, top) to (right, bottom) in
    // logical units, inch of them to the inch.
    void Placeable(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                   std::uint16_t inch) {
        // Only remembers the frame; Bytes writes it ahead of the standard header, so this may be
        // called before or after the drawing.
        placeable_ = true;
        frame_[0] = left;
        frame_[1] = top;
        frame_[2] = right;
        frame_[3] = bottom;
        inch_ = inch;
    }

    void MapMode(std::uint16_t mode) { Record(metafile::SetMapMode, {mode}); }
    void WindowOrg(std::int16_t x, std::int16_t y) { Record(metafile::SetWindowOrg, {W(y), W(x)}); }
    void WindowExt(std::int16_t x, std::int16_t y) { Record(metafile::SetWindowExt, {W(y), W(x)}); }
    void BkMode(std::uint16_t mode) { Record(metafile::SetBkMode, {mode}); }
    void TextColor(Rgb c) { Record(metafile::SetTextColor, ColorWords(c)); }

    // Objects take the lowest free slot, as in the player; the slot is returned.
    int SolidBrush(Rgb c) {
        std::vector<std::uint16_t> p{0};
        Append(p, ColorWords(c));
        p.push_back(0);
        return Create(metafile::CreateBrushIndirect, p);
    }
    int NullBrush() { return Create(metafile::CreateBrushIndirect, {1, 0, 0, 0}); }
    int SolidPen(Rgb c, std::int16_t width) {
        std::vector<std::uint16_t> p{0, W(width), 0};
        Append(p, ColorWords(c));
        return Create(metafile::CreatePenIndirect, p);
    }
    int NullPen() { return Create(metafile::CreatePenIndirect, {5, 0, 0, 0, 0}); }
    // A pen of any style word (line style, end cap and join bits).
    int Pen(std::uint16_t style, std::int16_t width, Rgb c) {
        std::vector<std::uint16_t> p{style, W(width), 0};
        Append(p, ColorWords(c));
        return Create(metafile::CreatePenIndirect, p);
    }
    // A font height in logical units (negative: character height), a face name.
    int Font(std::int16_t height, const std::string& face, std::uint16_t weight = 700) {
        std::vector<std::uint16_t> p{W(height), 0, 0, 0, weight, 0, 0, 0, 0};
        std::string name = face.substr(0, 31);
        name.push_back('\0');
        if (name.size() % 2 != 0)
            name.push_back('\0');
        Append(p, Chars(name));
        return Create(metafile::CreateFontIndirect, p);
    }
    void Select(int slot) { Record(metafile::SelectObject, {static_cast<std::uint16_t>(slot)}); }
    void Delete(int slot) {
        Record(metafile::DeleteObject, {static_cast<std::uint16_t>(slot)});
        used_[static_cast<std::size_t>(slot)] = false;
        firstFree_ = std::min(firstFree_, static_cast<std::size_t>(slot));
    }

    void Ellipse(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
        Record(metafile::Ellipse, {W(bottom), W(right), W(top), W(left)});
    }
    void Rectangle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
        Record(metafile::Rectangle, {W(bottom), W(right), W(top), W(left)});
    }
    void Polygon(const std::vector<std::pair<std::int16_t, std::int16_t>>& points) {
        std::vector<std::uint16_t> p{static_cast<std::uint16_t>(points.size())};
        for (auto [x, y] : points) {
            p.push_back(W(x));
            p.push_back(W(y));
        }
        Record(metafile::Polygon, p);
    }
    // Text in Windows-1252 bytes with its reference point at (x, y).
    void Text(std::int16_t x, std::int16_t y, const std::string& text) {
        std::vector<std::uint16_t> p{static_cast<std::uint16_t>(text.size())};
        std::string padded = text;
        if (padded.size() % 2 != 0)
            padded.push_back('\0');
        Append(p, Chars(padded));
        p.push_back(W(y));
        p.push_back(W(x));
        Record(metafile::TextOut, p);
    }
    // The same through an extended text record, without a rectangle or
    // spacing of its own.
    void ExtText(std::int16_t x, std::int16_t y, const std::string& text) {
        std::vector<std::uint16_t> p{W(y), W(x), static_cast<std::uint16_t>(text.size()), 0};
        std::string padded = text;
        if (padded.size() % 2 != 0)
            padded.push_back('\0');
        Append(p, Chars(padded));
        Record(metafile::ExtTextOut, p);
    }

    // A raw record, for malformed files.
    void Record(std::uint16_t function, const std::vector<std::uint16_t>& params) {
        std::vector<std::uint16_t> r;
        const std::uint32_t size = static_cast<std::uint32_t>(params.size() + metafile::RecordHeadWords);
        r.push_back(static_cast<std::uint16_t>(size));
        r.push_back(static_cast<std::uint16_t>(size >> 16));
        r.push_back(function);
        Append(r, params);
        maxRecord_ = std::max(maxRecord_, size);
        Append(records_, r);
    }

    // The whole file.
    std::string Bytes() const {
        std::string bytes;
        if (placeable_)
            bytes = metafile::PlaceableHeader(frame_[0], frame_[1], frame_[2], frame_[3], inch_);
        const std::uint32_t recordWords =
            static_cast<std::uint32_t>(records_.size() + metafile::RecordHeadWords);
        bytes += metafile::StandardHeader(recordWords, static_cast<std::uint16_t>(used_.size()), maxRecord_);
        for (std::uint16_t w : records_)
            metafile::PutWord(bytes, w);
        bytes += metafile::EndRecord;
        return bytes;
    }

private:
    static std::uint16_t W(std::int16_t v) { return static_cast<std::uint16_t>(v); }
    static std::vector<std::uint16_t> ColorWords(Rgb c) {
        return {static_cast<std::uint16_t>(c.R | (c.G << 8)), c.B};
    }
    static std::vector<std::uint16_t> Chars(const std::string& s) {
        std::vector<std::uint16_t> w;
        for (std::size_t i = 0; i + 1 < s.size(); i += 2)
            w.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(s[i]) |
                                                   (static_cast<unsigned char>(s[i + 1]) << 8)));
        return w;
    }
    static void Append(std::vector<std::uint16_t>& to, const std::vector<std::uint16_t>& from) {
        to.insert(to.end(), from.begin(), from.end());
    }
    int Create(std::uint16_t function, const std::vector<std::uint16_t>& params) {
        Record(function, params);
        // No slot below firstFree_ is free: files of thousands of objects
        // are written in linear time.
        auto free = std::find(used_.begin() + static_cast<std::ptrdiff_t>(firstFree_), used_.end(), false);
        firstFree_ = static_cast<std::size_t>(free - used_.begin()) + 1;
        if (free == used_.end()) {
            used_.push_back(true);
            return static_cast<int>(used_.size() - 1);
        }
        *free = true;
        return static_cast<int>(free - used_.begin());
    }

    bool placeable_ = false;
    std::int16_t frame_[4] = {0, 0, 0, 0};
    std::uint16_t inch_ = 1440;
    std::vector<std::uint16_t> records_;
    std::vector<bool> used_;
    std::size_t firstFree_ = 0;
    // Starts at 3, the size of the end record, which Bytes adds without going through Record.
    std::uint32_t maxRecord_ = 3;
};

} // namespace velmora::testing
