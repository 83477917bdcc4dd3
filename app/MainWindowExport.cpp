// Saving the current mesh, and building one from a picture.
#include "app/MainWindow.h"

#include "app/BusyCursor.h"
#include "app/GLViewport.h"
#include "app/MeshBudget.h"
#include "export/FBXExporter.h"
#include "export/MeshExporter.h"
#include "geometry/GridTriangles.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace {

// Longer side of an imported picture, in pixels (one vertex each).
constexpr int kMaxImageSide = 200;

// One vertex per pixel of an RGB888 picture: brightness lifts y to 0..0.5 over
// a grid spanning −1..1 on x and z.
Mesh heightField(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // A single column or row has no span to spread uv over: it gets 0.
    const float uSpan = w > 1 ? static_cast<float>(w - 1) : 0.0f;
    const float vSpan = h > 1 ? static_cast<float>(h - 1) : 0.0f;

    Mesh mesh;
    mesh.vertices.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    // vertices
    for (int j = 0; j < h; ++j) {
        const uchar* row = image.constScanLine(j);
        for (int k = 0; k < w; ++k) {
            const float r = static_cast<float>(row[3 * k]) / 255.0f;
            const float g = static_cast<float>(row[3 * k + 1]) / 255.0f;
            const float b = static_cast<float>(row[3 * k + 2]) / 255.0f;
            const float fk = static_cast<float>(k);
            const float fj = static_cast<float>(j);
            Vertex v(Vec3((fk - fw * 0.5f) / (fw * 0.5f), ((r + g + b) / 3.0f) * 0.5f, (fj - fh * 0.5f) / (fh * 0.5f)));
            v.color = Vec3(r, g, b);
            v.uv[0] = uSpan > 0.0f ? fk / uSpan : 0.0f;
            v.uv[1] = vSpan > 0.0f ? fj / vSpan : 0.0f;
            mesh.vertices.push_back(v);
        }
    }
    // indices
    appendGridTriangles(mesh, h - 1, w - 1);
    mesh.computeNormals();
    return mesh;
}

// The size a picture of `size` is reduced to: at most kMaxImageSide on the
// longer side, never below one pixel on either.
QSize reducedSize(const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    if (w <= kMaxImageSide && h <= kMaxImageSide)
        return size;
    const float s = std::min(static_cast<float>(kMaxImageSide) / static_cast<float>(w),
                             static_cast<float>(kMaxImageSide) / static_cast<float>(h));
    const int sw = std::max(1, static_cast<int>(s * static_cast<float>(w)));
    const int sh = std::max(1, static_cast<int>(s * static_cast<float>(h)));
    const QSize kept = size.scaled(sw, sh, Qt::KeepAspectRatio);
    // Keeping the ratio can round a very thin side down to nothing: it keeps one pixel.
    return {std::max(kept.width(), 1), std::max(kept.height(), 1)};
}

// What reading a picture of `size` holds at once: the picture as decoded, its
// RGB888 copy and the 32-bit copy that smooth scaling works on. A decoded
// format the reader does not tell beforehand counts as the widest, four
// 32-bit floats a pixel.
std::uint64_t readingBytes(const QSize& size, QImage::Format decoded)
{
    const int decodedBits = decoded == QImage::Format_Invalid ? 128 : QImage::toPixelFormat(decoded).bitsPerPixel();
    const std::uint64_t pixels =
        meshsize::saturatingMul(static_cast<std::uint64_t>(size.width()), static_cast<std::uint64_t>(size.height()));
    return meshsize::saturatingMul(pixels, static_cast<std::uint64_t>(decodedBits) + 8 * (3 + 4)) / 8;
}

// The reader's allocation limit holds for every reader of the program: it is
// raised for one picture only, and put back however the reading ends.
class AllocationLimit {
public:
    explicit AllocationLimit(int megabytes) : previous_(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(megabytes);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(previous_); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

private:
    int previous_;
};

struct Picture {
    QImage image;   // reduced, RGB888; null when the file was not read
    QString reason; // why not, for the warning
};

// The picture in a file, reduced and as RGB888. The reader's own allocation
// limit (128 MB) would refuse pictures that the window can well afford, so
// the size in the file's header is weighed against the window's budget
// instead, before anything is decoded. A format whose header gives no size
// keeps the reader's own limit.
Picture reducedPicture(const QString& fileName)
{
    // The reader detects the format from the content, whatever the filter.
    QImageReader reader(fileName);
    std::optional<AllocationLimit> raised;
    const QSize size = reader.size();
    if (size.isValid()) {
        const std::uint64_t bytes = readingBytes(size, reader.imageFormat());
        if (bytes > meshsize::kBudgetBytes)
            return {{},
                    QStringLiteral("The picture is %1 × %2 pixels: reading it would take about %3 GB, more than "
                                   "the %4 GB this window can hold safely.")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(meshbudget::gigabytes(bytes))
                        .arg(meshsize::kBudgetBytes / 1'000'000'000)};
        raised.emplace(static_cast<int>((meshsize::kBudgetBytes + (1u << 20) - 1) >> 20));
    }
    QImage image = reader.read();
    raised.reset();
    if (image.isNull())
        return {{}, reader.errorString()};
    image = image.convertToFormat(QImage::Format_RGB888);
    const QSize reduced = reducedSize(image.size());
    if (reduced != image.size())
        image = image.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Smooth scaling may hand back another pixel format: read RGB888 either way.
    return {image.convertToFormat(QImage::Format_RGB888), {}};
}

// A warning box with the system's reason below its text, when there is one.
void warn(QWidget* parent, const QString& title, const QString& text, const QString& reason)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setInformativeText(reason);
    box.exec();
}

} // namespace

void MainWindow::onExportClicked()
{
    const QStringList filters = {
        QStringLiteral("Save Mesh (*.3ds *.obj *.dxf *.fbx *.json *.ply *.stl *.wrl *.x3d)"),
        QStringLiteral("3D-Studio File Format (.3ds)"),
        QStringLiteral("Alias Wavefront Object (.obj)"),
        QStringLiteral("DXF File Format (.dxf)"),
        QStringLiteral("FBX (.fbx)"),
        QStringLiteral("JavaScript JSON (.json)"),
        QStringLiteral("Stanford Polygon File Format (.ply)"),
        QStringLiteral("STL File Format(.stl)"),
        QStringLiteral("VRML File Format (.wrl)"),
        QStringLiteral("X3D File Format (.x3d)"),
        QStringLiteral("All Files (*)"),
    };
    const QString fileName =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save Mesh to File"), QStringLiteral("mesh.fbx"),
                                     filters.join(QStringLiteral(";;")), nullptr, QFileDialog::DontUseNativeDialog);
    if (fileName.isEmpty())
        return;
    const BusyCursor busy;

    const std::string path = fileName.toUtf8().toStdString();
    const auto dot = path.rfind('.');
    const std::string ext = MeshExporter::toLower(dot == std::string::npos ? path : path.substr(dot + 1));
    bool ok = false;
    if (ext == "fbx")
        ok = animator.hasKeyFrames() ? FBXExporter::exportAnimatedMesh(path, currentMesh, animator)
                                     : FBXExporter::exportMesh(path, currentMesh);
    else
        ok = MeshExporter::exportMesh(path, currentMesh);

    if (!ok)
        warn(this, QStringLiteral("Export Failed"), QStringLiteral("Failed to export mesh to ") + fileName,
             QString::fromStdString(MeshExporter::lastFailure()));
}

void MainWindow::importMeshFromImage()
{
    const QStringList filters = {
        QStringLiteral("Image Files (*.jpg *.jpeg *.png *.bmp)"),
        QStringLiteral("JPEG Image • Joint Photographic Experts Group (*.jpg *.jpeg)"),
        QStringLiteral("PNG Image • Portable Network Graphics (*.png)"),
        QStringLiteral("BMP Image • Windows Bitmap (*.bmp)"),
        QStringLiteral("All Files (*)"),
    };
    const QString fileName =
        QFileDialog::getOpenFileName(this, QStringLiteral("Select Image for Mesh Generation"), QString(),
                                     filters.join(QStringLiteral(";;")), nullptr, QFileDialog::DontUseNativeDialog);
    if (fileName.isEmpty())
        return;
    const BusyCursor busy;

    const Picture picture = reducedPicture(fileName);
    if (picture.image.isNull()) {
        warn(this, QStringLiteral("Error"), QStringLiteral("Failed to load image: ") + fileName, picture.reason);
        return;
    }

    Mesh mesh = heightField(picture.image);
    mesh.name = "Mesh from " + QFileInfo(fileName).fileName().toUtf8().toStdString();
    currentMesh.vertices = std::move(mesh.vertices);
    currentMesh.triangles = std::move(mesh.triangles);
    currentMesh.name = std::move(mesh.name);
    // A computation still running below this call must not overwrite it.
    ++meshSerial;

    viewport->setMesh(currentMesh);
    exportButton->setEnabled(true);
    updateWindowTitle();
}
