#pragma once

#include <bit>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

class OutputFile;

// Formats text and binary fields into a large block and hands each full block
// to a sink, so writers never pay per line for the file system.
//
// Floats are widened to double and written like an ostream's default notation
// with precision 6 (C's %g), or like std::fixed with precision 6 (%.6f) once
// setFixed() is called. Integers are plain decimal.
class OutputBuffer {
public:
    // Writes `size` bytes; false when they could not all be written.
    using Sink = bool (*)(void* context, const char* data, std::size_t size);

    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

    OutputBuffer(Sink sink, void* context);
    explicit OutputBuffer(OutputFile& file);
    explicit OutputBuffer(std::ostream& out); // a failed write sets the stream's badbit
    explicit OutputBuffer(std::string& out);
    ~OutputBuffer();

    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void setFixed() { fixed_ = true; }

    OutputBuffer& operator<<(std::string_view text);
    OutputBuffer& operator<<(const char* text) { return *this << std::string_view(text); }
    OutputBuffer& operator<<(const std::string& text) { return *this << std::string_view(text); }
    OutputBuffer& operator<<(char c)
    {
        reserve(1);
        *pos_++ = c;
        return *this;
    }
    OutputBuffer& operator<<(float value)
    {
        reserve(kNumberRoom);
        pos_ = fixed_ ? std::to_chars(pos_, end_, static_cast<double>(value), std::chars_format::fixed, 6).ptr
                      : putGeneral(pos_, value);
        return *this;
    }
    template <std::integral T>
        requires(!std::same_as<T, char> && !std::same_as<T, bool>)
    OutputBuffer& operator<<(T value)
    {
        reserve(kNumberRoom);
        pos_ = std::to_chars(pos_, end_, value).ptr;
        return *this;
    }

    // Little-endian binary fields.
    void putU16(uint16_t v)
    {
        reserve(2);
        *pos_++ = static_cast<char>(v & 0xFFu);
        *pos_++ = static_cast<char>(v >> 8);
    }
    void putU32(uint32_t v)
    {
        reserve(4);
        for (int shift = 0; shift < 32; shift += 8)
            *pos_++ = static_cast<char>((v >> shift) & 0xFFu);
    }
    void putF32(float v) { putU32(std::bit_cast<uint32_t>(v)); }

    // Lets a writer format a whole row in place: room(n) gives space for up
    // to n bytes (n <= kBlockSize), advance(end) keeps what was written there.
    char* room(std::size_t n)
    {
        reserve(n);
        return pos_;
    }
    void advance(char* end) { pos_ = end; }

    // %.6g of the float widened to double, at `at`; returns the end. The
    // text is at most kGeneralLength bytes, but up to kGeneralRoom bytes from
    // `at` may be written. Written by hand: std::to_chars gives the same
    // bytes but makes a text save of a large mesh two to four times slower.
    static char* putGeneral(char* at, float value);
    static constexpr std::size_t kGeneralLength = 12;
    static constexpr std::size_t kGeneralRoom = 16;

    // Hands the pending bytes to the sink. False once any write has failed.
    bool flush();
    bool ok() const { return ok_; }

private:
    // %.6g of a double needs at most 13 characters; %.6f of a widened float at
    // most 47 (39 integer digits, sign, point, six decimals).
    static constexpr std::size_t kNumberRoom = 64;

    void reserve(std::size_t n)
    {
        if (static_cast<std::size_t>(end_ - pos_) < n)
            flush();
    }

    Sink sink_;
    void* context_;
    std::unique_ptr<char[]> block_;
    char* pos_;
    char* end_;
    bool fixed_ = false;
    bool ok_ = true;
};

// Control characters would end a line or a record early; spaces keep the name
// readable and the file well-formed.
std::string lineSafeName(std::string_view name);
