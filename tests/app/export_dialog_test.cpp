// Saving through the window's save dialog, with the dialog driven as a user
// would.

#include "export/FBXExporter.h"
#include "export/MeshExporter.h"
#include "tests/app/FileDialogDriver.h"
#include "tests/export/ExportFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using dialogtest::DialogDriver;
using exportfixtures::maskTimeStamp;
using exportfixtures::readFile;

// Passes the base class this suite's own label.
class ExportDialogTest : public dialogtest::DialogWindowTest {
protected:
    ExportDialogTest() : DialogWindowTest("export-dialog") {}
};

TEST_F(ExportDialogTest, SaveDialogIsQtsOwnWithTitleNameAndFilters)
{
    showSomeMesh();
    // The driver is given an empty path. The closing checks of this test expect that to leave the
    // dialog cancelled.
    DialogDriver driver{QString()};
    // The click runs the save dialog modally while the driver answers it from inside. By the time
    // click returns, everything the driver saw has been recorded.
    saveButton->click();
    ASSERT_FALSE(driver.stuck);
    ASSERT_TRUE(driver.file.shown);
    EXPECT_EQ(driver.file.title, QStringLiteral("Save Mesh to File"));
    EXPECT_EQ(driver.file.mode, QFileDialog::AcceptSave);
    EXPECT_TRUE(driver.file.qtOwnDialog);
    // The dialog proposes mesh.fbx as the name.
    EXPECT_EQ(driver.file.proposedName, QStringLiteral("mesh.fbx"));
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
    EXPECT_EQ(driver.file.filters, filters);
    // The combined filter, which lists every extension, starts out selected.
    EXPECT_EQ(driver.file.selectedFilter, filters.first());
    // Cancelled: no warning, nothing written.
    EXPECT_FALSE(driver.message.shown);
    // A cancelled save writes nothing into the test folder.
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ExportDialogTest, ExtensionChoosesTheWriterAndFailuresWarn)
{
    showSomeMesh();
    const Mesh& mesh = viewport->mesh;
    // Reference files written directly by the writers.
    ASSERT_TRUE(MeshExporter::exportOBJ((dir / "reference.obj").string(), mesh));
    // References come straight from the writers for the same mesh, so each save can be compared
    // with exactly what its writer produces.
    ASSERT_TRUE(FBXExporter::exportMesh((dir / "reference.fbx").string(), mesh));
    ASSERT_TRUE(MeshExporter::export3DS((dir / "reference.3ds").string(), mesh));

    struct Case {
        std::string name;
        const char* reference; // nullptr: the save must fail
        QString reason;        // the warning's informative text
    };
    // Expected reasons follow the platform's own text for an errno, so the test does not fix that
    // wording.
    const auto reason = [](int error) { return QString::fromStdString(std::generic_category().message(error)); };
    // The cases cover extension case ("Mesh.FBX", "Shape.3dS"), unknown and missing extensions,
    // and a dot that appears only in the folder name. They also cover a missing folder (ENOENT)
    // and a file used as a folder (ENOTDIR), each for both the OBJ and the FBX writer.
    const Case cases[] = {
        {"mesh.obj", "reference.obj", {}},
        {"Mesh.FBX", "reference.fbx", {}},
        {"Shape.3dS", "reference.3ds", {}},
        {"notes.txt", nullptr, QStringLiteral("No format is saved with the extension \".txt\".")},
        {"no-extension", nullptr, QStringLiteral("The name has no extension to choose the format by.")},
        {"missing/mesh.obj", nullptr, reason(ENOENT)},
        {"missing/mesh.fbx", nullptr, reason(ENOENT)},
        {"some.folder/mesh", nullptr, QStringLiteral("The name has no extension to choose the format by.")},
        {"file.obj/mesh.obj", nullptr, reason(ENOTDIR)},
        {"file.obj/mesh.fbx", nullptr, reason(ENOTDIR)},
    };
    // Creates the folder and the plain file that the "some.folder" and "file.obj/..." cases need.
    fs::create_directories(dir / "some.folder");
    std::ofstream(dir / "file.obj") << "a file, not a folder";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(c.name);
        DialogDriver driver{path};
        saveButton->click();
        ASSERT_FALSE(driver.stuck);
        ASSERT_TRUE(driver.file.shown);
        if (c.reference) {
            EXPECT_FALSE(driver.message.shown) << driver.message.text.toStdString();
            const std::string written = readFile(dir / c.name);
            const std::string expected = readFile(dir / c.reference);
            // FBX output carries a time stamp, so the two files can match only once it is masked.
            if (MeshExporter::getFileExtension(c.name) == "fbx") {
                EXPECT_EQ(maskTimeStamp(written), maskTimeStamp(expected));
            } else {
                EXPECT_EQ(written, expected);
            }
        } else {
            ASSERT_TRUE(driver.message.shown);
            EXPECT_EQ(driver.message.title, QStringLiteral("Export Failed"));
            EXPECT_EQ(driver.message.text, QStringLiteral("Failed to export mesh to ") + path);
            EXPECT_EQ(driver.message.informativeText, c.reason);
            EXPECT_EQ(driver.message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            EXPECT_EQ(driver.message.icon, QMessageBox::Warning);
            // A failed save leaves nothing at the chosen name.
            EXPECT_FALSE(fs::exists(dir / c.name));
        }
    }
}

// Nobody reads the pipe: the save fails at once with the usual warning
// instead of holding the window.
TEST_F(ExportDialogTest, SavingIntoAPipeNobodyReadsWarnsAtOnce)
{
    // mkfifo makes a named pipe that no process reads. Opening it for writing the usual way would
    // block, so `stuck` catching a hang is the real check here.
    showSomeMesh();
    for (const char* name : {"pipe.obj", "pipe.fbx"}) {
        SCOPED_TRACE(name);
        const fs::path pipe = dir / name;
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        DialogDriver driver{pathOf(name)};
        saveButton->click();
        ASSERT_FALSE(driver.stuck);
        // The pipe already exists under the chosen name, so the dialog asks to replace it and the
        // driver confirms.
        EXPECT_TRUE(driver.replaceConfirmed);
        ASSERT_TRUE(driver.message.shown);
        EXPECT_EQ(driver.message.title, QStringLiteral("Export Failed"));
        EXPECT_EQ(driver.message.text, QStringLiteral("Failed to export mesh to ") + pathOf(name));
        // The failed save leaves the pipe a pipe and does not replace it with a regular file.
        EXPECT_TRUE(fs::is_fifo(pipe));
    }
}

} // namespace
