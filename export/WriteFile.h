#pragma once

#include "export/OutputBuffer.h"
#include "export/OutputFile.h"
#include "geometry/Vec3.h"

#include <string>
#include <string_view>
#include <system_error>

// Why the last save on this thread failed, in the system's words ("No space
// left on device") or in the writer's own; empty after a success.
std::string& lastSaveFailure();

// Opens the path, lets `body` fill the buffer and puts the file in place only
// when every byte reached it.
template <class Body>
bool writeFile(const std::string& path, Body&& body)
{
    OutputFile file;
    bool ok = file.open(path);
    if (ok) {
        bool complete = false;
        {
            OutputBuffer out(file);
            body(out);
            complete = out.flush();
        }
        ok = file.commit() && complete;
    }
    lastSaveFailure() = (ok || file.error() == 0) ? std::string() : std::generic_category().message(file.error());
    return ok;
}

// x, y and z with `separator` between them.
inline void putVec(OutputBuffer& out, const Vec3& v, std::string_view separator = " ")
{
    out << v.x << separator << v.y << separator << v.z;
}
