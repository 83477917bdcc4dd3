// Meshes of bare points through the window: a sampler whose meshing method
// keeps the points, and Decimate, from the catalogue and from the stack, show
// their points in the view, in every render mode.

#include "app/WindowFixture.h"

#include <QImage>

#include <functional>
#include <string>

namespace {

using namespace windowtest;

class PointSetWindowTest : public WindowFixture {
protected:
    // Pixels of the drawn frame that differ from the background, all of
    // which must be the points' own colour.
    int pointPixels(QRgb pointColour, const std::string& what)
    {
        const QImage img = viewport->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        const QRgb background = qRgb(51, 51, 54);
        int points = 0, other = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y) | 0xff000000u;
                points += p == pointColour;
                other += p != pointColour && p != background;
            }
        EXPECT_EQ(other, 0) << what << ": only the points' colour over the background";
        return points;
    }

    // Each visible point a 3 x 3 square in every render mode, checked in the
    // list and with "Wireframe" checked or not; at least a quarter of them
    // are not covered by nearer points.
    void expectPointsInEveryMode(size_t vertexCount, const std::string& what)
    {
        QComboBox* modes = comboStartingWith(QStringLiteral("Points"));
        for (const bool outlined : {false, true}) {
            check(QStringLiteral("Wireframe"))->setChecked(outlined);
            for (int i = 0; i < modes->count(); ++i) {
                modes->setCurrentIndex(i);
                const std::string shown = what + ", " + modes->itemText(i).toStdString() + (outlined ? ", wireframe" : "");
                EXPECT_GT(pointPixels(qRgb(255, 255, 255), shown), static_cast<int>(9 * vertexCount / 4)) << shown;
            }
        }
    }
};

TEST_F(PointSetWindowTest, EveryRoadToABarePointSetShowsItsPoints)
{
    struct Road {
        const char* what;
        std::function<void()> take;
        size_t vertices; // 0: as many as the sampler gives
    };
    const Road roads[] = {
        {"Random Scatter, meshing method 0",
         [&] {
             select(QStringLiteral("Random Scatter"));
             for (const ParameterRow& row : parameterRows())
                 if (row.name->text() == QStringLiteral("Mesh Method:"))
                     row.slider->setValue(0);
         },
         0},
        {"Decimate", [&] { select(QStringLiteral("Decimate")); }, 545},
        {"Decimate as the stack",
         [&] {
             select(QStringLiteral("Decimate"));
             button(QStringLiteral("+ Add to Stack"))->click();
             markViewportMesh();
             button(QStringLiteral("⚡ Generate from Stack"))->click();
             EXPECT_TRUE(viewportWasGivenAMesh());
         },
         545},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        road.take();
        const Mesh& shown = viewport->mesh;
        ASSERT_TRUE(shown.triangles.empty());
        ASSERT_FALSE(shown.vertices.empty());
        if (road.vertices != 0) {
            EXPECT_EQ(shown.vertices.size(), road.vertices);
        }
        EXPECT_EQ(window->windowTitle(), kCountedTitle.arg(shown.vertices.size()).arg(0));
        expectPointsInEveryMode(shown.vertices.size(), road.what);
        window->grab().save(QStringLiteral(OVOLAN_TEST_OUTPUT_DIR "/point-set-") + QString::number(&road - roads)
                            + QStringLiteral(".png"));
    }
}

} // namespace
