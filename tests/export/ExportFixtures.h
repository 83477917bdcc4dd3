#pragma once

// Meshes and file helpers shared by the writer tests.

#include "geometry/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace exportfixtures {

// One triangle carrying the numbers whose notation is easy to get wrong:
// negative zero, 1e-7, 123456789 (not representable: 123456792), and colours
// outside 0..1.
inline Mesh specialTriangle()
{
    Mesh mesh;
    Vertex a(Vec3(-0.0f, 1e-7f, 123456789.0f), Vec3(0.0f, 0.0f, 1.0f));
    a.color = Vec3(1.2f, -0.1f, 0.0f);
    Vertex b(Vec3(1.0f, 1e-7f, 123456789.0f), Vec3(0.0f, 0.0f, 1.0f));
    b.color = Vec3(1.0f, 0.5f, 0.2f);
    b.uv[0] = 1.0f;
    Vertex c(Vec3(-0.0f, 1.0f, 123456789.0f), Vec3(0.0f, -0.0f, 1.0f));
    c.color = Vec3(-0.5f, 0.0f, 0.999f);
    c.uv[0] = -0.0f;
    c.uv[1] = 1.0f;
    mesh.vertices = {a, b, c};
    mesh.triangles = {{0, 1, 2}};
    return mesh;
}

// The eight corners of a unit cube, wound outward, with corner normals.
inline Mesh unitCube()
{
    Mesh mesh;
    mesh.name = "Cube";
    for (int i = 0; i < 8; ++i) {
        const Vec3 p((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        Vertex v(p, p * (1.0f / p.length()));
        v.color = Vec3((i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f, (i & 4) ? 1.0f : 0.0f);
        v.uv[0] = (i & 1) ? 1.0f : 0.0f;
        v.uv[1] = (i & 2) ? 1.0f : 0.0f;
        mesh.vertices.push_back(v);
    }
    mesh.triangles = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                      {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    return mesh;
}

// A fresh, empty folder for the running test, below the build folder, whose
// path may hold a ".".
inline std::filesystem::path scratchDir()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    const std::filesystem::path dir = std::filesystem::path(OVOLAN_TEST_OUTPUT_DIR) / "export" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Whole blocks at a time: a character iterator is slow under the sanitizers.
inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// The six calendar lines of an FBX header change with the clock.
inline std::string maskTimeStamp(const std::string& fbx)
{
    std::string masked = fbx;
    for (const char* field : {"\t\tYear: ", "\t\tMonth: ", "\t\tDay: ", "\t\tHour: ", "\t\tMinute: ", "\t\tSecond: "}) {
        const auto at = masked.find(field);
        if (at == std::string::npos)
            continue;
        const auto from = at + std::string(field).size();
        masked.replace(from, masked.find('\n', from) - from, "*");
    }
    return masked;
}

inline std::filesystem::path goldenDir()
{
    return std::filesystem::path(OVOLAN_TEST_SOURCE_DIR) / "export" / "golden";
}

} // namespace exportfixtures
