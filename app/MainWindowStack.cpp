#include "app/MainWindow.h"

#include "algorithms/conventions.h"
#include "app/BusyCursor.h"
#include "app/GLViewport.h"
#include "app/MeshBudget.h"
#include "app/StackModifiers.h"
#include "geometry/MeshGenerator.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <random>
#include <utility>

namespace {

using T = AlgorithmLibrary::AlgorithmType;

// Appended to the current mesh rather than replacing it.
bool isMergeType(int t)
{
    switch (t) {
    case T::SpringCoil: case T::ParamLissajous: case T::ParamRose: case T::ParamHelix:
    case T::TrefoilKnot: case T::TopoFigureEightKnot: case T::TopoHeart:
    case T::ShellStructure: case T::OrgShellConch: case T::FlowerPetals: case T::CoralGrowth:
    case T::OrgCrystal: case T::OrgTentacle: case T::LeafVenation:
    case T::BranchingTree: case T::LSystemPlant: case T::FracFern: case T::FracMengerSponge:
    case T::FracSierpinski: case T::FracKochSnowflake: case T::FracDragonCurve:
    case T::VoronoiLattice: case T::HexagonalGrid: case T::FacadePattern: case T::StructuralFrame:
    case T::GearSystem: case T::ThreadedBolt: case T::BearingAssembly: case T::StructDiamondLattice:
    case T::StructPipeNetwork: case T::StructLattice:
    case T::PenroseTiling: case T::IslamicPattern: case T::TruchetTiles: case T::ModularCircles:
    case T::CompVoronoiSurface: case T::CompDelaunaySurface: case T::CompVoronoiDiagram:
    case T::CompDelaunayTriangulation: case T::CompPerlinNoiseSurface:
    case T::LorenzAttractor:
        return true;
    default:
        return false;
    }
}

// Flat patterns that are scaled and centred onto the mesh they join.
bool isFitType(int t)
{
    return t == T::HexagonalGrid || t == T::FacadePattern || t == T::PenroseTiling || t == T::IslamicPattern
           || t == T::TruchetTiles;
}

float extentOf(const Mesh& mesh)
{
    Vec3 lo, hi;
    mesh.getBounds(lo, hi);
    return std::max(std::max(hi.y - lo.y, hi.x - lo.x), hi.z - lo.z);
}

Vec3 centreOf(const Mesh& mesh)
{
    Vec3 lo, hi;
    mesh.getBounds(lo, hi);
    return Vec3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
}

QString valueText(float value)
{
    return QString::number(value, 'f', 2);
}

using meshsize::MeshSize;

std::uint64_t copyBytes(const Mesh& mesh)
{
    return meshsize::meshBytes(meshsize::of(mesh));
}

// Subdivides the smaller mesh towards the other's vertex count. With
// `refusal`, each pass is checked against the budget first, holding both
// meshes, and a pass that would not fit stops it there with the reason.
void matchCounts(Mesh& a, Mesh& b, std::optional<MeshSize>* refusal)
{
    const size_t na = a.vertices.size(), nb = b.vertices.size();
    if (na == nb)
        return;
    Mesh& s = na < nb ? a : b;
    const Mesh& other = na < nb ? b : a;
    const size_t target = na < nb ? nb : na;
    while (s.vertices.size() < target) {
        const MeshSize now = meshsize::of(s);
        const uint64_t edges = meshsize::saturatingMul(now.triangles, 3);
        const MeshSize next = meshsize::subdivided(now, edges, 1);
        if (refusal != nullptr &&
            !meshbudget::within(next, meshsize::saturatingAdd(copyBytes(other), meshsize::subdivisionSideBytes(now)))) {
            *refusal = next;
            return;
        }
        const size_t v = s.vertices.size();
        MeshGenerator::subdivide(s, 1);
        if (s.vertices.size() == v)
            break;
        if (static_cast<double>(s.vertices.size()) >= 0.9 * static_cast<double>(target))
            break;
    }
}

} // namespace

// ---- editing ---------------------------------------------------------------

void MainWindow::stackChanged()
{
    ++stackSerial;
    updateStackUI();
}

void MainWindow::onAddToStack()
{
    StackEntry entry;
    const QListWidgetItem* item = algorithmList->currentItem();
    entry.name = item ? item->text() : QStringLiteral("Unknown");
    entry.type = currentAlgorithm;
    entry.parameters = getCurrentParameters();
    algorithmStack.push_back(std::move(entry));
    stackChanged();
    onGenerateFromStack();
}

void MainWindow::updateStackUI()
{
    stackList->clear();
    const auto n = static_cast<int>(algorithmStack.size());
    stackGroup->setTitle(n == 0 ? QStringLiteral("Algorithm Stack")
                                : QStringLiteral("Algorithm Stack (%1 %2)")
                                      .arg(n)
                                      .arg(n == 1 ? QStringLiteral("item") : QStringLiteral("items")));
    generateFromStackButton->setEnabled(n > 0);

    for (int i = 0; i < n; ++i) {
        const StackEntry& entry = algorithmStack[static_cast<size_t>(i)];
        QString text = QString::number(i + 1) + QStringLiteral(". ") + entry.name;
        if (!entry.parameters.empty()) {
            QStringList items;
            for (const AlgorithmParameter& p : entry.parameters)
                items << QString::fromStdString(p.name) + QLatin1Char('=') + valueText(p.value);
            text += QStringLiteral(" (") + items.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        stackList->addItem(text);
    }
}

void MainWindow::onClearStack()
{
    algorithmStack.clear();
    stackChanged();
}

void MainWindow::onRemoveFromStack()
{
    const int r = stackList->currentRow();
    if (r < 0 || r >= static_cast<int>(algorithmStack.size()))
        return;
    algorithmStack.erase(algorithmStack.begin() + r);
    stackChanged();
    if (!algorithmStack.empty())
        onGenerateFromStack();
}

void MainWindow::onMoveUp()
{
    const int r = stackList->currentRow();
    if (r < 1 || r >= static_cast<int>(algorithmStack.size()))
        return;
    std::swap(algorithmStack[static_cast<size_t>(r - 1)], algorithmStack[static_cast<size_t>(r)]);
    stackChanged();
    stackList->setCurrentRow(r - 1);
    onGenerateFromStack();
}

void MainWindow::onMoveDown()
{
    const int r = stackList->currentRow();
    if (r < 0 || r >= static_cast<int>(algorithmStack.size()) - 1)
        return;
    std::swap(algorithmStack[static_cast<size_t>(r)], algorithmStack[static_cast<size_t>(r + 1)]);
    stackChanged();
    stackList->setCurrentRow(r + 1);
    onGenerateFromStack();
}

void MainWindow::onShuffleStack()
{
    if (algorithmStack.empty())
        return;
    std::random_device device;
    std::mt19937 generator(device());
    std::shuffle(algorithmStack.begin(), algorithmStack.end(), generator);
    stackChanged();
    onGenerateFromStack();
}

void MainWindow::onRandomizeSettings()
{
    if (algorithmStack.empty() || randomizing)
        return;
    randomizing = true;
    // Drawn into a copy: events run between entries, and an edit made then wins.
    std::vector<StackEntry> drawn = algorithmStack;
    const std::uint64_t serialAtStart = stackSerial;
    std::mt19937 generator = conventions::freshTwister();
    for (StackEntry& entry : drawn) {
        QCoreApplication::processEvents();
        for (AlgorithmParameter& p : entry.parameters)
            p.value = conventions::uniformFloat(generator, p.min, p.max);
    }
    randomizing = false;
    if (stackSerial != serialAtStart)
        return;
    algorithmStack = std::move(drawn);
    stackChanged();
    onGenerateFromStack();
}

void MainWindow::onEditStackItem(QListWidgetItem* item)
{
    const int r = item ? stackList->row(item) : -1;
    if (r < 0 || r >= static_cast<int>(algorithmStack.size()))
        return;
    const StackEntry& entry = algorithmStack[static_cast<size_t>(r)];
    const std::uint64_t serialAtOpen = stackSerial;

    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setWindowTitle(QStringLiteral("Edit Item - ") + entry.name);
    dialog->setMinimumWidth(400);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("<b>") + entry.name + QStringLiteral("</b>")));

    std::vector<QSlider*> sliders;
    for (const AlgorithmParameter& p : entry.parameters) {
        auto* row = new QHBoxLayout;
        auto* name = new QLabel(QString::fromStdString(p.name) + QLatin1Char(':'));
        name->setStyleSheet(QStringLiteral("font-weight: bold;"));
        name->setMinimumWidth(95);
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setValue(p.max > p.min ? sliderPosition(p.value, p.min, p.max) : 0);
        auto* value = new QLabel(valueText(p.value));
        value->setMinimumWidth(60);
        connect(slider, &QSlider::valueChanged, value,
                [value, min = p.min, max = p.max](int s) { value->setText(valueText(sliderValue(s, min, max))); });
        row->addWidget(name);
        row->addWidget(slider);
        row->addWidget(value);
        layout->addLayout(row);
        sliders.push_back(slider);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("Ok"));
    ok->setStyleSheet(QStringLiteral("QPushButton { background-color: #2E2E2E; color: white; padding: 6px; }"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setStyleSheet(QStringLiteral("QPushButton { background-color: #242424; color: white; padding: 6px; }"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Ok only takes the positions and closes; the stack is changed and
    // evaluated once the dialog is gone and its buttons no longer answer.
    std::vector<int> positions;
    connect(ok, &QPushButton::clicked, dialog, [&positions, &sliders, dialog] {
        for (QSlider* s : sliders)
            positions.push_back(s->value());
        dialog->accept();
    });
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    const int result = dialog->exec();
    if (result != QDialog::Accepted)
        return;
    // The stack may have changed while the dialog ran (it can open during an evaluation).
    if (stackSerial != serialAtOpen || r >= static_cast<int>(algorithmStack.size()))
        return;
    StackEntry& edited = algorithmStack[static_cast<size_t>(r)];
    if (edited.parameters.empty())
        return;
    for (size_t i = 0; i < positions.size() && i < edited.parameters.size(); ++i) {
        AlgorithmParameter& p = edited.parameters[i];
        p.value = sliderValue(positions[i], p.min, p.max);
    }
    stackChanged();
    onGenerateFromStack();
}

// ---- evaluation ------------------------------------------------------------

void MainWindow::onGenerateFromStack()
{
    if (algorithmStack.empty())
        return;
    // One evaluation at a time: a request that arrives while one runs (from an
    // edit handled during its event processing) is served once it ends.
    if (evaluating) {
        evaluationPending = true;
        return;
    }
    evaluating = true;
    std::optional<meshbudget::Warning> warning;
    do {
        evaluationPending = false;
        const std::vector<StackEntry> stack = algorithmStack;
        const std::uint64_t stackAtStart = stackSerial;
        const std::uint64_t meshAtStart = meshSerial;
        const float morph = static_cast<float>(morphSlider->value());

        Mesh result;
        warning = evaluateStack(stack, morph, result);

        // Anything that changed the stack or showed another mesh meanwhile is newer.
        if (stackSerial != stackAtStart || meshSerial != meshAtStart) {
            warning.reset();
            continue;
        }
        if (warning)
            break;
        try {
            adoptMesh(std::move(result));
        } catch (const std::exception& error) {
            warning = meshbudget::failure(error, stack.back().name);
            break;
        }
        exportButton->setEnabled(true);
    } while (evaluationPending && !algorithmStack.empty());
    evaluating = false;

    if (warning)
        QMessageBox::warning(this, warning->title, warning->text);
}

std::optional<meshbudget::Warning> MainWindow::evaluateStack(const std::vector<StackEntry>& stack, float morph,
                                                             Mesh& result)
{
    const BusyCursor busy;
    using meshbudget::tooLarge;
    // Generates entry's mesh unless its predicted size alone is past the
    // budget, with `held` bytes kept besides it meanwhile.
    const auto generate = [this](const StackEntry& entry, const MeshSize& before, uint64_t held,
                                 Mesh& out) -> std::optional<meshbudget::Warning> {
        if (const auto predicted = meshsize::predicted(entry.type, entry.parameters)) {
            const MeshSize joined{meshsize::saturatingAdd(before.vertices, predicted->vertices),
                                  meshsize::saturatingAdd(before.triangles, predicted->triangles)};
            if (!meshbudget::within(joined, held))
                return tooLarge(joined, held, entry.name);
        }
        out = library.generate(entry.type, entry.parameters);
        return std::nullopt;
    };

    for (size_t i = 0; i < stack.size(); ++i) {
        if (i > 0)
            QCoreApplication::processEvents();
        const StackEntry& entry = stack[i];
        const T t = entry.type;
        const std::vector<AlgorithmParameter>& p = entry.parameters;
        try {
            meshbudget::runStepFault(entry.name);
            if (i == 0) {
                if (auto refused = generate(entry, {}, 0, result))
                    return refused;
                if (!meshbudget::within(meshsize::of(result)))
                    return tooLarge(meshsize::of(result), 0, entry.name);
            } else if (stackmodifiers::isModifierType(t)) {
                const MeshSize now = meshsize::of(result);
                const auto predicted = stackmodifiers::predictSize(now, t, p);
                const uint64_t side = stackmodifiers::sideBytes(now, t, p);
                if (!meshbudget::within(predicted, side))
                    return tooLarge(predicted, side, entry.name);
                stackmodifiers::apply(result, t, p);
            } else if (isMergeType(t)) {
                // Judged as the joined mesh; the part is held beside it until it is appended.
                Mesh part;
                const uint64_t partBytes = meshsize::meshBytes(meshsize::predicted(t, p).value_or(MeshSize{}));
                if (auto refused = generate(entry, meshsize::of(result), partBytes, part))
                    return refused;
                const MeshSize joined{result.vertices.size() + part.vertices.size(),
                                      result.triangles.size() + part.triangles.size()};
                if (!meshbudget::within(joined, copyBytes(part)))
                    return tooLarge(joined, copyBytes(part), entry.name);
                if (isFitType(t)) {
                    const float l1 = extentOf(result);
                    if (l1 > 0.1f) {
                        const float l2 = extentOf(part);
                        if (l2 > 0.1f) {
                            const float s = l1 / l2;
                            part.transform(Vec3(0, 0, 0), Vec3(s, s, s), Vec3(0, 0, 0));
                        }
                        part.transform(centreOf(result) - centreOf(part), Vec3(1, 1, 1), Vec3(0, 0, 0));
                    }
                }
                result.merge(part); // keeps the current mesh's name
                result.computeNormals();
            } else {
                // The previous result is held until the new one replaces it.
                Mesh part;
                if (auto refused = generate(entry, {}, copyBytes(result), part))
                    return refused;
                if (!meshbudget::within(meshsize::of(part), copyBytes(result)))
                    return tooLarge(meshsize::of(part), copyBytes(result), entry.name);
                if (morph >= 100.0f) {
                    result = std::move(part);
                } else {
                    Mesh a = std::move(result), b = std::move(part);
                    std::optional<MeshSize> refused;
                    matchCounts(a, b, &refused);
                    if (refused)
                        return tooLarge(*refused, 0, entry.name);
                    result = morphMeshes(a, b, morph);
                }
            }
        } catch (const std::exception& error) {
            return meshbudget::failure(error, entry.name);
        }
        if (i == 0)
            QCoreApplication::processEvents();
    }
    return std::nullopt;
}

void MainWindow::matchVertexCounts(Mesh& a, Mesh& b)
{
    matchCounts(a, b, nullptr);
}

Mesh MainWindow::morphMeshes(const Mesh& a, const Mesh& b, float morph)
{
    Mesh result;
    const float f = morph >= 100.0f ? 1.0f : (morph <= 0.0f ? 0.0f : morph / 100.0f);
    const size_t n = std::min(a.vertices.size(), b.vertices.size());
    result.vertices.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Vertex& va = a.vertices[i];
        const Vertex& vb = b.vertices[i];
        Vertex v;
        v.position = va.position * (1.0f - f) + vb.position * f;
        v.color = va.color * (1.0f - f) + vb.color * f;
        result.vertices.push_back(v);
    }
    const auto limit = static_cast<uint32_t>(n);
    for (const Triangle& t : a.triangles)
        if (t.i0 < limit && t.i1 < limit && t.i2 < limit)
            result.triangles.push_back(t);
    result.computeNormals();
    return result;
}
