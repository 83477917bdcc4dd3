// Floats are formatted by hand and integers with std::to_chars; files must
// still read exactly as an ostream would have written them.
#include "export/OutputBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<float> sampleFloats()
{
    using L = std::numeric_limits<float>;
    std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1e-7f, -1e-7f, 123456789.0f, 999999.5f,
                                 999999.4f, 1e6f, 1e-5f, 1e-4f, 0.0001f, 0.1f, 0.2f, 1.2f, 0.999f, 100000.0f,
                                 L::min(), L::denorm_min(), -L::denorm_min(), L::max(), -L::max(), L::epsilon(),
                                 L::infinity(), -L::infinity(), L::quiet_NaN(), -L::quiet_NaN()};
    // Every 4099th bit pattern: all exponents, denormals and both signs.
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4099)
        values.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits)));
    return values;
}

std::string formatted(float value, bool fixed)
{
    std::string text;
    {
        OutputBuffer out(text);
        if (fixed)
            out.setFixed();
        out << value;
    }
    return text;
}

// Formats every sample, one per line, both ways; reports the first that differs.
void expectSameAsStream(bool fixed)
{
    const std::vector<float> values = sampleFloats();
    std::string ours;
    std::ostringstream stream;
    if (fixed)
        stream << std::fixed << std::setprecision(6);
    {
        OutputBuffer out(ours);
        if (fixed)
            out.setFixed();
        for (const float v : values) {
            out << v << '\n';
            stream << static_cast<double>(v) << '\n';
        }
    }
    const std::string theirs = stream.str();
    if (ours == theirs)
        return;
    std::istringstream a(ours), b(theirs);
    std::string lineA, lineB;
    for (const float v : values) {
        std::getline(a, lineA);
        std::getline(b, lineB);
        ASSERT_EQ(lineA, lineB) << "bits " << std::bit_cast<uint32_t>(v);
    }
    FAIL() << "outputs differ";
}

TEST(NumberFormat, GeneralMatchesStreamDefaultNotation)
{
    expectSameAsStream(false);
}

// Every float whose significand ends in twelve zero bits, of every exponent
// and both signs: values with short binary fractions, among them the exact
// ties between two six-digit texts in every decade.
TEST(NumberFormat, GeneralMatchesStreamForShortSignificands)
{
    std::string ours;
    std::ostringstream stream;
    {
        OutputBuffer out(ours);
        for (uint32_t high = 0; high < (1u << 20); ++high) {
            const float v = std::bit_cast<float>(high << 12);
            out << v << '\n';
            stream << static_cast<double>(v) << '\n';
        }
    }
    const std::string theirs = stream.str();
    ASSERT_EQ(ours.size(), theirs.size());
    EXPECT_TRUE(ours == theirs) << "first difference at byte "
                                << std::mismatch(ours.begin(), ours.end(), theirs.begin()).first - ours.begin();
}

TEST(NumberFormat, FixedMatchesStreamFixedSixDecimals)
{
    expectSameAsStream(true);
}

TEST(NumberFormat, NotationOfTheTricky)
{
    struct Case {
        float value;
        const char* general;
        const char* fixed;
    };
    const Case cases[] = {
        {1.0f, "1", "1.000000"},
        {0.5f, "0.5", "0.500000"},
        {-0.0f, "-0", "-0.000000"},
        {1e-7f, "1e-07", "0.000000"},
        {123456789.0f, "1.23457e+08", "123456792.000000"},
        {std::numeric_limits<float>::infinity(), "inf", "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf", "-inf"},
        // Exact ties round to even; a carry moves the exponent and may change notation.
        {123456.5f, "123456", "123456.500000"},
        {123457.5f, "123458", "123457.500000"},
        {1234565.0f, "1.23456e+06", "1234565.000000"},
        {12345650.0f, "1.23456e+07", "12345650.000000"},
        {999999.5f, "1e+06", "999999.500000"},
        {0.0001f, "0.0001", "0.000100"},
        {0.00009999995f, "9.99999e-05", "0.000100"},
        {1e-5f, "1e-05", "0.000010"},
        {1e21f, "1e+21", "1000000020040877342720.000000"},
        {1e-22f, "1e-22", "0.000000"},
        {1e-23f, "1e-23", "0.000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatted(c.value, false), c.general);
        EXPECT_EQ(formatted(c.value, true), c.fixed);
    }
}

TEST(NumberFormat, DecimalOfEveryLength)
{
    std::vector<uint64_t> values = {0, 1, 9, 10, 99, 100, 101, 4294967295u, 4294967296u, UINT64_MAX};
    for (uint64_t ten = 10; ten <= 10000000000000000000u; ten *= 10) {
        values.insert(values.end(), {ten - 1, ten, ten + 1, ten / 2 * 3});
        if (ten > UINT64_MAX / 10)
            break;
    }
    for (const uint64_t v : values) {
        std::string text;
        {
            OutputBuffer out(text);
            out << v;
        }
        EXPECT_EQ(text, std::to_string(v));
    }
}

// Text far larger than one block must arrive whole and in order.
TEST(NumberFormat, BufferCarriesMoreThanOneBlock)
{
    std::string text;
    std::string expected;
    {
        OutputBuffer out(text);
        for (int i = 0; i < 300000; ++i) {
            out << static_cast<uint32_t>(i) << ' ' << 0.25f << '\n';
            expected += std::to_string(i) + " 0.25\n";
        }
        out << std::string(OutputBuffer::kBlockSize + 7, 'x');
        expected += std::string(OutputBuffer::kBlockSize + 7, 'x');
    }
    EXPECT_GT(text.size(), 2 * OutputBuffer::kBlockSize);
    EXPECT_EQ(text, expected);
}

} // namespace
