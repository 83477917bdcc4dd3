// Saving the current mesh, and building one from a picture.
#include "app/MainWindow.h"

#include "app/BusyCursor.h"
#include "app/GLViewport.h"
#include "app/PictureImport.h"
#include "export/FBXExporter.h"
#include "export/MeshExporter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <string>

namespace {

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
    // The format filters only narrow the dialog's listing; the exporter is chosen below purely
    // from the extension in the name typed.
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
    // For "/out/Model.OBJ" the part after the last dot, "OBJ", is lowercased to "obj" and goes to
    // MeshExporter. A name without a dot passes the whole path instead, which never equals "fbx".
    const std::string ext = MeshExporter::toLower(dot == std::string::npos ? path : path.substr(dot + 1));
    bool ok = false;
    // FBX is the one format that carries animation: when the animator holds keyframes they are
    // written with the mesh, otherwise only the static mesh is.
    if (ext == "fbx")
        ok = animator.hasKeyFrames() ? FBXExporter::exportAnimatedMesh(path, currentMesh, animator)
                                     : FBXExporter::exportMesh(path, currentMesh);
    else
        ok = MeshExporter::exportMesh(path, currentMesh);

    // MeshExporter::lastFailure supplies the reason shown under the message, even when the FBX
    // path was taken.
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
    // The window waits for the reader below without painting; redraw the
    // dialog's area now rather than leave the dialog on screen until then.
    repaint();
    const BusyCursor busy;

    // On failure the image is null and picture.reason says why; the reduced picture is what the
    // height field is built from.
    const pictureimport::Picture picture = pictureimport::reducedPicture(fileName);
    if (picture.image.isNull()) {
        warn(this, QStringLiteral("Error"), QStringLiteral("Failed to load image: ") + fileName, picture.reason);
        return;
    }

    Mesh mesh = pictureimport::heightField(picture.image);
    // Only the file's name is kept: "C:/pics/hill.png" gives "Mesh from hill.png".
    mesh.name = "Mesh from " + QFileInfo(fileName).fileName().toUtf8().toStdString();
    // Just vertices, triangles and name are replaced; any other member of currentMesh keeps its
    // previous value.
    currentMesh.vertices = std::move(mesh.vertices);
    currentMesh.triangles = std::move(mesh.triangles);
    currentMesh.name = std::move(mesh.name);
    // A computation still running below this call must not overwrite it.
    ++meshSerial;

    // The viewport is given the stored mesh only after the serial has moved on, and saving becomes
    // possible once a mesh is shown.
    viewport->setMesh(currentMesh);
    exportButton->setEnabled(true);
    updateWindowTitle();
}
