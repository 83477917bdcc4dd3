#include "export/OutputBuffer.h"

#include "export/OutputFile.h"

#include <algorithm>
#include <bit>
#include <ostream>

namespace {

bool toFile(void* context, const char* data, std::size_t size)
{
    return static_cast<OutputFile*>(context)->write(data, size);
}

bool toStream(void* context, const char* data, std::size_t size)
{
    auto& out = *static_cast<std::ostream*>(context);
    out.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

bool toString(void* context, const char* data, std::size_t size)
{
    static_cast<std::string*>(context)->append(data, size);
    return true;
}

} // namespace

OutputBuffer::OutputBuffer(Sink sink, void* context)
    : sink_(sink), context_(context), block_(new char[kBlockSize]), pos_(block_.get()),
      end_(block_.get() + kBlockSize)
{
}

OutputBuffer::OutputBuffer(OutputFile& file) : OutputBuffer(&toFile, &file) {}
OutputBuffer::OutputBuffer(std::ostream& out) : OutputBuffer(&toStream, &out) {}
OutputBuffer::OutputBuffer(std::string& out) : OutputBuffer(&toString, &out) {}

OutputBuffer::~OutputBuffer()
{
    flush();
}

OutputBuffer& OutputBuffer::operator<<(std::string_view text)
{
    if (text.size() > kBlockSize) {
        flush();
        if (ok_ && !sink_(context_, text.data(), text.size()))
            ok_ = false;
        return *this;
    }
    reserve(text.size());
    std::memcpy(pos_, text.data(), text.size());
    pos_ += text.size();
    return *this;
}

bool OutputBuffer::flush()
{
    const auto size = static_cast<std::size_t>(pos_ - block_.get());
    pos_ = block_.get();
    if (size > 0 && ok_ && !sink_(context_, block_.get(), size))
        ok_ = false;
    return ok_;
}

namespace {

// Digits are put together in little-endian words.
static_assert(std::endian::native == std::endian::little);

namespace decimal {
constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                 "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                 "8081828384858687888990919293949596979899";
constexpr uint64_t kPowers[12] = {
    1ull,      10ull,      100ull,      1000ull,       10000ull,       100000ull,
    1000000ull, 10000000ull, 100000000ull, 1000000000ull, 10000000000ull, 100000000000ull};

// The two characters of v (0..99) in the low bytes of a word.
uint64_t pair(uint32_t v)
{
    uint16_t two;
    std::memcpy(&two, kPairs + 2 * v, 2);
    return two;
}
} // namespace decimal

// ---- %.6g of a float ------------------------------------------------------
// A float is m·2^e2 with a 24-bit m. Its six significant digits are the
// integer part of m·2^e2·10^p for the p that puts it in 100000..999999, and
// the rest decides the rounding: all of it fits in 64 or 128 bits for the
// values meshes hold, so it is worked out exactly, ties to even as printf
// rounds. The library formats what falls outside (below about 1e-22,
// subnormals, infinities, NaNs).

__extension__ typedef unsigned __int128 u128;

constexpr u128 pow10(int n)
{
    u128 v = 1;
    for (int i = 0; i < n; ++i)
        v *= 10;
    return v;
}

// Per biased exponent: floor(log10) of the binade's lowest value, and the
// least significand from which the binade has reached the next power of ten
// (2^24 where it never does), so the decimal exponent needs no second try.
struct DecimalExponents {
    int low[256];
    uint32_t nextAt[256];
};

constexpr DecimalExponents makeDecimalExponents()
{
    constexpr uint32_t never = 1u << 24;
    DecimalExponents t{};
    for (int b = 0; b < 256; ++b) {
        const int e2 = b - 150;
        const int low = ((b - 127) * 315653) >> 20; // floor(log10(2^(b-127)))
        const int q = low + 1;
        u128 at = never;
        if (q >= 0 && q <= 38) {
            const u128 ten = pow10(q);
            if (e2 >= 0)
                at = (ten + (u128{1} << e2) - 1) >> e2;
            else if (-e2 < 64)
                at = ten << -e2; // may pass 2^24: then never
        } else if (q < 0 && -q <= 38 && -e2 < 127) {
            const u128 ten = pow10(-q);
            at = ((u128{1} << -e2) + ten - 1) / ten;
        }
        t.low[b] = low;
        t.nextAt[b] = at < never ? static_cast<uint32_t>(at) : never;
    }
    return t;
}

constexpr DecimalExponents kDecimalExponents = makeDecimalExponents();

// For the values outside 1e-6..1e6: the six significant digits of |v|
// (100000..999999) and the decimal exponent of the first; false where the
// library must do it.
bool sixDigitsWide(uint32_t bits, uint32_t& digits, int& exponent)
{
    const uint32_t biased = (bits >> 23) & 0xFFu;
    if (biased == 0 || biased == 0xFFu)
        return false;
    const uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
    const int e2 = static_cast<int>(biased) - 150;
    const int e10 = kDecimalExponents.low[biased] + (m >= kDecimalExponents.nextAt[biased]);
    const int p = 5 - e10;

    uint64_t whole = 0;
    bool up = false;
    if (p >= 0 && p <= 27 && e2 > -120) {
        const u128 x = u128{m} * pow10(p);
        const int s = -e2;
        const u128 rest = x & ((u128{1} << s) - 1);
        const u128 half = u128{1} << (s - 1);
        whole = static_cast<uint64_t>(x >> s);
        up = rest > half || (rest == half && (whole & 1));
    } else if (p < 0 && p >= -33) {
        // 1e6 and more: divide by 10^-p, and by the power of two when e2 < 0
        u128 num = m, den = pow10(-p);
        if (e2 >= 0)
            num <<= e2;
        else
            den <<= -e2;
        whole = static_cast<uint64_t>(num / den);
        const u128 twice = (num % den) * 2;
        up = twice > den || (twice == den && (whole & 1));
    } else {
        return false;
    }
    if (whole < 100000 || whole >= 1000000)
        return false; // cannot happen; the library is the safe answer
    whole += up;
    exponent = e10;
    if (whole == 1000000) {
        whole = 100000;
        ++exponent;
    }
    digits = static_cast<uint32_t>(whole);
    return true;
}

// n (100000..999999) as six characters in the low bytes, first digit lowest.
uint64_t sixChars(uint32_t n)
{
    using decimal::pair;
    const uint32_t high = n / 10000, low = n % 10000;
    return pair(high) | pair(low / 100) << 16 | pair(low % 100) << 32;
}

// Bytes of w below byte k (1..6), then c, then the bytes from k on.
uint64_t insertAt(uint64_t w, int k, char c)
{
    const uint64_t below = w & (~uint64_t{0} >> (64 - 8 * k));
    return below | uint64_t{static_cast<unsigned char>(c)} << (8 * k) | (w >> (8 * k)) << (8 * (k + 1));
}

// How many of the six digits are left once trailing zeros go.
int usedDigits(uint64_t chars)
{
    const uint64_t nonzero = chars ^ 0x303030303030u; // zero bytes where a digit is 0
    return (63 - std::countl_zero(nonzero | 1)) / 8 + 1; // | 1: never zero, so no branch
}

void store(char* at, uint64_t word)
{
    std::memcpy(at, &word, sizeof word);
}

// ddd.ddd for x 0..5, 0.000dddddd for x -4..-1: both layouts are worked out
// and one is picked by mask, since numbers on both sides of 1 mix freely and a
// branch would often guess wrong. Two words are stored straight to `at`; the
// bytes past the end are scratch inside the caller's room.
[[gnu::always_inline]] inline char* putFixed(char* at, uint64_t chars, int used, int x)
{
    const uint64_t below = uint64_t{0} - static_cast<uint64_t>(x < 0);
    const int point = std::max(x, 0) + 1; // the point after this many digits
    // Without decimals the point lands just past the end, among the scratch.
    const uint64_t aboveWord = insertAt(chars, point, '.');
    const int aboveLength = used > point ? used + 1 : point;
    const int lead = 1 - x; // "0." and the zeros before the digits
    const auto pick = [below](int ifBelow, int ifAbove) {
        return static_cast<int>((static_cast<uint64_t>(ifBelow) & below) | (static_cast<uint64_t>(ifAbove) & ~below));
    };
    store(at, (0x303030302E30u /* "0.0000" */ & below) | (aboveWord & ~below));
    store(at + pick(lead, aboveLength), chars);
    return at + pick(lead + used, aboveLength);
}

// The digits (100000..999999, first decimal exponent x) in any notation.
[[gnu::noinline]] char* putDigits(char* at, uint32_t digits, int x)
{
    const uint64_t chars = sixChars(digits);
    const int used = usedDigits(chars);
    if (x >= -4 && x < 6)
        return putFixed(at, chars, used, x);
    // d.ddddde+XX
    const int mantissa = used > 1 ? used + 1 : 1;
    store(at, used > 1 ? insertAt(chars, 1, '.') : chars);
    const auto ax = static_cast<uint32_t>(x < 0 ? -x : x);
    const uint32_t tail = 'e' | (x < 0 ? '-' : '+') << 8 | ('0' + ax / 10) << 16 | ('0' + ax % 10) << 24;
    std::memcpy(at + mantissa, &tail, 4);
    return at + mantissa + 4;
}

// Zero, and everything the common path leaves.
[[gnu::noinline]] char* putGeneralRare(char* at, float value)
{
    const auto bits = std::bit_cast<uint32_t>(value);
    if ((bits & 0x7FFFFFFFu) == 0) {
        *at = '-';
        at += bits >> 31;
        *at = '0';
        return at + 1;
    }
    uint32_t digits = 0;
    int x = 0;
    if (!sixDigitsWide(bits, digits, x))
        return std::to_chars(at, at + OutputBuffer::kGeneralLength, static_cast<double>(value),
                             std::chars_format::general, 6)
            .ptr;
    *at = '-';
    return putDigits(at + (bits >> 31), digits, x);
}

} // namespace

char* OutputBuffer::putGeneral(char* at, float value)
{
    const auto bits = std::bit_cast<uint32_t>(value);
    const uint32_t biased = (bits >> 23) & 0xFFu;
    const uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
    const int e10 = kDecimalExponents.low[biased] + (m >= kDecimalExponents.nextAt[biased]);
    const int p = 5 - e10;
    // 1e-6 <= |v| < 1e6 (zero has p 44): m·10^p stays below 2^61 and the
    // binary point lies 4 to 43 bits up.
    if (static_cast<unsigned>(p) > 11)
        return putGeneralRare(at, value);
    const uint64_t x = m * decimal::kPowers[p];
    const int s = static_cast<int>(150 - biased);
    // Ties to even without a branch: half of all values round up, unpredictably.
    const uint64_t half = uint64_t{1} << (s - 1);
    const uint64_t whole = (x + (half - 1) + ((x >> s) & 1)) >> s;

    *at = '-';
    at += bits >> 31;
    if (whole == 1000000 || e10 < -4) [[unlikely]]
        return putDigits(at, whole == 1000000 ? 100000 : static_cast<uint32_t>(whole), e10 + (whole == 1000000));
    const uint64_t chars = sixChars(static_cast<uint32_t>(whole));
    return putFixed(at, chars, usedDigits(chars), e10);
}

std::string lineSafeName(std::string_view name)
{
    std::string safe(name);
    for (char& c : safe) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = ' ';
    }
    return safe;
}
