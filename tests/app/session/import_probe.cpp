// The window's reading of a picture, alone in a program built without the
// sanitizers, so that it runs under what a user's session sets: limits of
// address space and processor time, a preloaded allocator, a folder of any
// name. It finds the reader beside itself, as the window does.
//
//     ovolan-import-probe <picture> <reduced.png> [reader]
//
// Prints the reason when the picture is not had, and writes the reduced
// picture when it is; exits 0 then, 1 otherwise.
#include "app/PictureImport.h"

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fputs("usage: ovolan-import-probe <picture> <reduced.png> [reader]\n", stderr);
        return 2;
    }
    pictureimport::ReadingLimits limits;
    if (argc == 4)
        limits.reader = QByteArray(argv[3]);
    const pictureimport::Picture picture = pictureimport::reducedPicture(QFile::decodeName(argv[1]), limits);
    if (picture.image.isNull()) {
        std::fputs(picture.reason.toUtf8().constData(), stdout);
        return 1;
    }
    return picture.image.save(QFile::decodeName(argv[2]), "png") ? 0 : 1;
}
