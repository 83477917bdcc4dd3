// The writers format with std::to_chars; files must still read exactly as an
// ostream would have written them.
#include "export/OutputBuffer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <sstream>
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
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatted(c.value, false), c.general);
        EXPECT_EQ(formatted(c.value, true), c.fixed);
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
