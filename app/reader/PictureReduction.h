#pragma once

// A decoded picture reduced as "Mesh from Image" takes it: RGB888, at most
// 200 pixels on its longer side.

#include <QImage>

namespace pictureimport {

// A decoded picture reduced and as RGB888: the same pixels as converting it
// whole to RGB888 and scaling that smoothly. Null when a copy could not be
// allocated.
QImage reduced(QImage decoded);

} // namespace pictureimport
