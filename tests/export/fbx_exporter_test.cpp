/*
 * Checks the FBX writer's text against golden files and hand-built expectations. The animated
 * export must equal the static triangle golden file plus an animation stack object and the
 * connection that links it to the model. The stop time must scale with the duration and saturate,
 * and the header's time stamp must match the local calendar breakdown of a given or current clock
 * value. Two helpers cut out and rebuild the stamp block so the tests can compare it field by
 * field.
 */
#include "export/FBXExporter.h"
#include "tests/export/ExportFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <sstream>

namespace {

using namespace exportfixtures;

std::string stampOf(const std::string& fbx)
{
    // The slice runs from the Year line up to, but not including, the Millisecond line, so
    // milliseconds, which stampFor never produces, stay out of every comparison.
    const auto from = fbx.find("\t\tYear: ");
    const auto to = fbx.find("\t\tMillisecond: ");
    return fbx.substr(from, to - from);
}

std::string stampFor(const std::tm& t)
{
    std::ostringstream s;
    // std::tm counts years from 1900 and months from zero, so the offsets turn them into calendar
    // numbers. Fields print without zero padding, so a month of 3 prints as 3.
    s << "\t\tYear: " << t.tm_year + 1900 << "\n\t\tMonth: " << t.tm_mon + 1 << "\n\t\tDay: " << t.tm_mday
      << "\n\t\tHour: " << t.tm_hour << "\n\t\tMinute: " << t.tm_min << "\n\t\tSecond: " << t.tm_sec << "\n";
    return s.str();
}

TEST(FBXExporter, AnimatedFormAddsTheStackAndItsConnection)
{
    VertexAnimator animator;
    const Mesh mesh = specialTriangle();
    animator.addKeyFrame(0.0f, mesh);
    animator.addKeyFrame(1.0f, mesh);
    const auto path = scratchDir() / "animated.fbx";
    ASSERT_TRUE(FBXExporter::exportAnimatedMesh(path.string(), mesh, animator));

    std::string expected = readFile(goldenDir() / "triangle.fbx");
    // The stack object is spliced in just before the brace that closes Objects, so the rest of the
    // static golden text serves unchanged as the expectation.
    const auto objectsEnd = expected.find("}\n\nConnections:  {\n");
    ASSERT_NE(objectsEnd, std::string::npos);
    expected.insert(objectsEnd, "\tAnimationStack: 5678901234, \"AnimStack::Take 001\", \"\" {\n"
                                "\t\tProperties70:  {\n"
                                "\t\t\tP: \"LocalStart\", \"KTime\", \"Time\", \"\",0\n"
                                "\t\t\tP: \"LocalStop\", \"KTime\", \"Time\", \"\",46186156032\n"
                                "\t\t\tP: \"ReferenceStart\", \"KTime\", \"Time\", \"\",0\n"
                                "\t\t\tP: \"ReferenceStop\", \"KTime\", \"Time\", \"\",46186156032\n"
                                "\t\t}\n"
                                "\t}\n");
    // The connection is inserted ahead of the last two characters, which the expectation takes to
    // be the closing brace of Connections and its newline.
    expected.insert(expected.size() - 2, "\t\n"
                                         "\t;AnimationStack::Take 001, Model::Mesh\n"
                                         "\tC: \"OO\",5678901234,2345678901\n");
    // The definitions still count three object types.
    EXPECT_EQ(maskTimeStamp(readFile(path)), expected);
}

TEST(FBXExporter, StopTimeIsDurationInFbxUnits)
{
    using L = std::numeric_limits<int64_t>;
    const float inf = std::numeric_limits<float>::infinity();
    // One second maps to 46186156032 units and other durations scale linearly: 0.5 gives
    // 23093078016, 2 gives 92372312064, and -1 gives the negative. NaN gives 0.
    const std::pair<float, int64_t> cases[] = {
        {1.0f, 46186156032}, {2.0f, 92372312064}, {0.5f, 23093078016}, {0.0f, 0}, {-1.0f, -46186156032},
        // Beyond the 64-bit range the time saturates rather than overflow.
        {1e9f, L::max()}, {-1e9f, L::min()}, {inf, L::max()}, {std::nanf(""), 0},
    };
    for (const auto& [duration, stop] : cases)
        EXPECT_EQ(FBXExporter::stopTime(duration), stop) << duration;
}

TEST(FBXExporter, TimeStampIsTheLocalCalendarTime)
{
    // A time of day with every field distinct and two-digit where it can be.
    const std::time_t moment = 1700000000;
    std::tm local{};
    // localtime_r gives the breakdown the writer is expected to produce, so the expected text
    // follows the test machine's time zone.
    ASSERT_NE(localtime_r(&moment, &local), nullptr);
    std::ostringstream header;
    FBXExporter::writeHeader(header, moment);
    EXPECT_EQ(stampOf(header.str()), stampFor(local));

    // No calendar time for this clock value: the epoch, not garbage.
    std::ostringstream far;
    FBXExporter::writeHeader(far, std::numeric_limits<std::time_t>::max());
    EXPECT_EQ(stampOf(far.str()), "\t\tYear: 1970\n\t\tMonth: 1\n\t\tDay: 1\n\t\tHour: 0\n\t\tMinute: 0\n\t\tSecond: 0\n");

    // A file export is stamped with the clock at the moment of writing.
    const auto path = scratchDir() / "now.fbx";
    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(FBXExporter::exportMesh(path.string(), Mesh{}));
    const std::time_t after = std::time(nullptr);
    const std::string stamp = stampOf(readFile(path));
    bool matched = false;
    // The export reads the clock at some point between before and after, so every second in that
    // span is tried. A write that crosses a second boundary would otherwise fail a single
    // comparison.
    for (std::time_t t = before; t <= after; ++t) {
        std::tm tm{};
        localtime_r(&t, &tm);
        matched = matched || stamp == stampFor(tm);
    }
    EXPECT_TRUE(matched) << stamp;
}

TEST(FBXExporter, StreamWritersGiveTheFileSections)
{
    std::ostringstream out;
    FBXExporter::writeHeader(out);
    FBXExporter::writeMeshData(out, unitCube());
    const std::string golden = readFile(goldenDir() / "cube.fbx");
    // rfind at position 0 tests that the masked stream output is a prefix of cube.fbx: the header
    // and mesh writers together must give the file's opening part.
    EXPECT_EQ(golden.rfind(maskTimeStamp(out.str()), 0), 0u);

    VertexAnimator animator;
    animator.duration = 2.0f;
    std::ostringstream stack;
    FBXExporter::writeAnimationData(stack, animator);
    // A duration of 2 set directly, with no key frames, must give twice the one-second stop value.
    EXPECT_NE(stack.str().find("\"LocalStop\", \"KTime\", \"Time\", \"\",92372312064\n"), std::string::npos);
}

} // namespace
