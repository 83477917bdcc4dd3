#pragma once

#include "export/OutputBuffer.h"
#include "export/OutputFile.h"
#include "geometry/Vec3.h"

#include <string>
#include <string_view>

// Opens the path, lets `body` fill the buffer and puts the file in place only
// when every byte reached it.
template <class Body>
bool writeFile(const std::string& path, Body&& body)
{
    OutputFile file;
    if (!file.open(path))
        return false;
    bool complete = false;
    {
        OutputBuffer out(file);
        body(out);
        complete = out.flush();
    }
    return file.commit() && complete;
}

// x, y and z with `separator` between them.
inline void putVec(OutputBuffer& out, const Vec3& v, std::string_view separator = " ")
{
    out << v.x << separator << v.y << separator << v.z;
}
