// The records between the picture reader and the window, encoded and decoded
// on their own: whole, cut short anywhere, of the wrong length, unknown.

#include "app/PictureChannel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace picturechannel;

// A stream of records, encoded as the reader sends them.
class Stream {
public:
    Stream& record(Tag tag, std::initializer_list<Field> fields, const std::string& payload = {})
    {
        const Head h = head(tag, fields, payload.size());
        EXPECT_GT(h.size, 0u) << "fields that do not fit the tag " << char(tag);
        bytes.append(h.data(), h.size);
        bytes += payload;
        return *this;
    }

    // A record of any tag and length, as no reader of ours sends it.
    Stream& raw(std::uint8_t tag, const std::string& body, Length length)
    {
        bytes += static_cast<char>(tag);
        bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
        bytes += body;
        return *this;
    }
    Stream& raw(std::uint8_t tag, const std::string& body) { return raw(tag, body, static_cast<Length>(body.size())); }

    Records decoded(std::size_t size) const { return decode(bytes.data(), size); }
    Records decoded() const { return decoded(bytes.size()); }

    std::string bytes;
};

// The rows of a w × h picture whose every byte tells where it is.
std::string pixels(int w, int h)
{
    std::string rows;
    for (int i = 0; i < 3 * w * h; ++i)
        rows += static_cast<char>(i * 7 + 1);
    return rows;
}

std::string fieldBytes(std::initializer_list<Field> fields)
{
    std::string bytes;
    for (const Field f : fields)
        bytes.append(reinterpret_cast<const char*>(&f), sizeof f);
    return bytes;
}

bool holds(const QImage& picture, const std::string& rows)
{
    if (picture.format() != QImage::Format_RGB888)
        return false;
    const auto rowBytes = static_cast<std::size_t>(3 * picture.width());
    for (int y = 0; y < picture.height(); ++y) {
        if (std::memcmp(picture.constScanLine(y), rows.data() + rowBytes * y, rowBytes) != 0)
            return false;
    }
    return rows.size() == rowBytes * picture.height();
}

TEST(PictureChannel, EveryRecordComesThroughWhole)
{
    const std::string rows = pixels(5, 3);
    const Records r = Stream()
                          .record(Size, {5000, 3000})
                          .record(Oversized, {5000, 3000, 1234567})
                          .record(PastReader, {17000, 17000, Gif})
                          .record(Failed, {}, "Unsupported image format — «ß»")
                          .record(NoMemory, {})
                          .record(NoThreads, {11})
                          .record(Reduced, {5, 3}, rows)
                          .record(Peak, {987654321})
                          .decoded();
    ASSERT_TRUE(r.size);
    EXPECT_EQ(*r.size, QSize(5000, 3000));
    EXPECT_EQ(r.oversized, (Fields{5000, 3000, 1234567}));
    EXPECT_EQ(r.pastReader, (Fields{17000, 17000, Gif}));
    EXPECT_EQ(r.failed, QString::fromUtf8("Unsupported image format — «ß»"));
    EXPECT_TRUE(r.noMemory);
    EXPECT_EQ(r.noThreads, 11);
    EXPECT_EQ(r.picture.size(), QSize(5, 3));
    EXPECT_TRUE(holds(r.picture, rows));
    EXPECT_EQ(r.peakBytes, 987654321u);
}

// Cut after any byte, the stream gives the records before the cut and no
// part of the one it falls in, whichever record comes last.
TEST(PictureChannel, StreamCutAtEveryByteGivesOnlyWholeRecords)
{
    const std::string rows = pixels(4, 2);
    Stream stream;
    stream.record(Size, {40, 20});
    const std::size_t afterSize = stream.bytes.size();
    stream.record(Reduced, {4, 2}, rows);
    const std::size_t afterPicture = stream.bytes.size();
    stream.record(Peak, {4096});
    const std::size_t afterPeak = stream.bytes.size();
    stream.record(Failed, {}, "Unsupported image format");
    for (std::size_t cut = 0; cut <= stream.bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Records r = stream.decoded(cut);
        EXPECT_EQ(r.size.has_value(), cut >= afterSize);
        EXPECT_EQ(!r.picture.isNull(), cut >= afterPicture);
        if (!r.picture.isNull()) {
            EXPECT_TRUE(holds(r.picture, rows));
        }
        EXPECT_EQ(r.peakBytes, cut >= afterPeak ? 4096u : 0u);
        EXPECT_FALSE(r.noMemory);
        if (cut == stream.bytes.size()) {
            EXPECT_EQ(r.failed, QStringLiteral("Unsupported image format"));
        } else {
            EXPECT_FALSE(r.failed) << "a reason cut short";
        }
    }
}

// A record whose length does not fit its tag, or whose fields make no sense,
// is not taken; those after it are.
TEST(PictureChannel, RecordsThatDoNotFitTheirTagAreSkipped)
{
    const std::string rows = pixels(6, 4);
    const std::string rowShort = rows.substr(0, rows.size() - 18);
    const std::string byteShort = rows.substr(0, rows.size() - 1);
    struct Case {
        const char* name;
        Stream stream;
    };
    const Case cases[] = {
        {"a picture one row short", Stream().raw(Reduced, fieldBytes({6, 4}) + rowShort)},
        {"a picture one byte short", Stream().raw(Reduced, fieldBytes({6, 4}) + byteShort)},
        {"a picture one byte long", Stream().raw(Reduced, fieldBytes({6, 4}) + rows + "x")},
        {"a picture past the largest side", Stream().raw(Reduced, fieldBytes({201, 1}) + pixels(201, 1))},
        {"a picture of no rows", Stream().raw(Reduced, fieldBytes({6, 0}))},
        {"a picture without its size", Stream().raw(Reduced, fieldBytes({6}))},
        {"a reason too long", Stream().raw(Failed, std::string(kMostReasonBytes + 1, 'r'))},
        {"a size with a field too many", Stream().raw(Size, fieldBytes({40, 20, 1}))},
        {"a size past an int", Stream().raw(Size, fieldBytes({40, Field{1} << 40}))},
        {"a peak without its field", Stream().raw(Peak, "")},
        {"a reader of no known kind", Stream().raw(PastReader, fieldBytes({17000, 17000, 2}))},
        {"no memory, with a payload", Stream().raw(NoMemory, "x")},
        {"no threads, without its reason", Stream().raw(NoThreads, "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream stream = c.stream;
        stream.record(Oversized, {1, 2, 3});
        const Records r = stream.decoded();
        EXPECT_TRUE(r.picture.isNull());
        EXPECT_FALSE(r.failed);
        EXPECT_FALSE(r.size);
        EXPECT_FALSE(r.pastReader);
        EXPECT_EQ(r.peakBytes, 0u);
        EXPECT_FALSE(r.noMemory);
        EXPECT_FALSE(r.noThreads);
        EXPECT_EQ(r.oversized, (Fields{1, 2, 3})) << "the record after it";
    }
    // A reason of the longest length is taken whole.
    const std::string longest(kMostReasonBytes, 'r');
    EXPECT_EQ(Stream().record(Failed, {}, longest).decoded().failed, QString::fromStdString(longest));
}

// Records of tags the window does not know, from a newer reader, say, are
// stepped over by their length, whatever their bytes look like.
TEST(PictureChannel, UnknownRecordsAreSkippedByTheirLength)
{
    const std::string rows = pixels(2, 2);
    // Bodies that read as records of known tags if taken for such.
    const std::string lookalike = Stream().record(Failed, {}, "not this").record(Peak, {1}).bytes;
    const Records r = Stream()
                          .raw('Z', lookalike)
                          .record(Size, {2, 2})
                          .raw(0, "")
                          .raw(0xFF, lookalike + lookalike)
                          .record(Reduced, {2, 2}, rows)
                          .raw('a', std::string(300, Reduced))
                          .record(Peak, {77})
                          .decoded();
    EXPECT_EQ(r.size, QSize(2, 2));
    EXPECT_TRUE(holds(r.picture, rows));
    EXPECT_EQ(r.peakBytes, 77u);
    EXPECT_FALSE(r.failed);

    // A length past what came ends the stream there.
    const Records cut = Stream().record(Size, {2, 2}).raw('Z', "abc", 0xFFFFFFFFu).decoded();
    EXPECT_EQ(cut.size, QSize(2, 2));
}

// The encoder writes nothing for fields that do not fit the tag.
TEST(PictureChannel, FieldsOfTheWrongCountAreNotEncoded)
{
    EXPECT_EQ(head(Size, {1}).size, 0u);
    EXPECT_EQ(head(NoMemory, {1}).size, 0u);
    EXPECT_EQ(head(Oversized, {1, 2, 3}).size, kHeadBytes + 3 * sizeof(Field));
}

} // namespace
