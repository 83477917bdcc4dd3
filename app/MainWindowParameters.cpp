#include "app/MainWindow.h"

#include "app/BusyCursor.h"
#include "app/GLViewport.h"
#include "app/MeshBudget.h"
#include "app/WindowStyle.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Counts the regenerations in progress, also when a generator throws.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth(depth) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth;
};

QString valueText(float value) { return QString::number(value, 'f', 2); }

} // namespace

void MainWindow::setupParameterControls()
{
    removeParameterRows();

    const AlgorithmLibrary::Algorithm& algorithm = library.getAlgorithm(currentAlgorithm);
    for (const AlgorithmParameter& parameter : algorithm.parameters) {
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);

        auto* nameLabel = new QLabel(QString::fromStdString(parameter.name) + QLatin1Char(':'));
        nameLabel->setStyleSheet(windowstyle::kParameterName);
        nameLabel->setMinimumWidth(95);

        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 100);
        // Truncated: the first mesh uses the step at or below the default.
        slider->setValue(sliderPosition(parameter.value, parameter.min, parameter.max));

        // Shows the catalogue default until the slider moves.
        auto* valueLabel = new QLabel(valueText(parameter.value));
        // At least 50 wide, and wide enough for either end of the range: the
        // longest value a slider can show is at one of them.
        const QFontMetrics metrics = valueLabel->fontMetrics();
        valueLabel->setFixedWidth(std::max({50, metrics.horizontalAdvance(valueText(parameter.min)),
                                            metrics.horizontalAdvance(valueText(parameter.max))}));
        valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

        rowLayout->addWidget(nameLabel);
        rowLayout->addWidget(slider);
        rowLayout->addWidget(valueLabel);

        // Connected after the position is set, so building a row regenerates nothing.
        connect(slider, &QSlider::valueChanged, this,
                [this, min = parameter.min, max = parameter.max, row, valueLabel](int position) {
                    valueLabel->setText(valueText(sliderValue(position, min, max)));
                    // Painted now: a long build would otherwise show the old value throughout.
                    row->repaint();
                    onParameterChanged();
                });

        parameterLayout->addWidget(row);
        parameterSliders.push_back(slider);
        parameterValueLabels.push_back(valueLabel);
    }
    parameterLayout->addStretch();
    rememberShownSliders(sliderPositions());
}

std::vector<int> MainWindow::sliderPositions() const
{
    std::vector<int> positions;
    for (const QSlider* slider : parameterSliders)
        positions.push_back(slider->value());
    return positions;
}

void MainWindow::rememberShownSliders(const std::vector<int>& positions)
{
    shownPositions = positions;
    shownValueTexts.clear();
    for (const QLabel* label : parameterValueLabels)
        shownValueTexts << label->text();
}

void MainWindow::restoreShownSliders()
{
    // Rows rebuilt meanwhile belong to another selection: nothing to restore.
    if (shownPositions.size() != parameterSliders.size() ||
        static_cast<std::size_t>(shownValueTexts.size()) != parameterValueLabels.size())
        return;
    for (std::size_t i = 0; i < parameterSliders.size(); ++i) {
        const QSignalBlocker quiet(parameterSliders[i]);
        parameterSliders[i]->setValue(shownPositions[i]);
        parameterValueLabels[i]->setText(shownValueTexts[static_cast<qsizetype>(i)]);
    }
}

void MainWindow::removeParameterRows()
{
    parameterSliders.clear();
    parameterValueLabels.clear();
    while (QLayoutItem* item = parameterLayout->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            // A retired row must not regenerate anything more.
            for (QSlider* slider : row->findChildren<QSlider*>())
                slider->disconnect(this);
            retiredParameterRows.emplace_back(row);
        }
        delete item;
    }
    releaseRetiredRows();
}

void MainWindow::releaseRetiredRows()
{
    if (regenerationDepth > 0)
        return;
    for (const QPointer<QWidget>& row : retiredParameterRows) {
        if (row)
            row->deleteLater();
    }
    retiredParameterRows.clear();
}

void MainWindow::onParameterChanged() { regenerateMesh(); }

void MainWindow::onGenerateClicked() { regenerateMesh(); }

std::vector<AlgorithmParameter> MainWindow::getCurrentParameters() const
{
    std::vector<AlgorithmParameter> parameters = library.getAlgorithm(currentAlgorithm).parameters;
    // The sliders are the only store of the values; there is one per parameter.
    for (std::size_t i = 0; i < parameters.size() && i < parameterSliders.size(); ++i) {
        AlgorithmParameter& parameter = parameters[i];
        parameter.value = sliderValue(parameterSliders[i]->value(), parameter.min, parameter.max);
    }
    return parameters;
}

// A value the window cannot show does not stay on its slider: the sliders go
// back to the mesh on screen, so that "+ Add to Stack" stores what is shown.
void MainWindow::regenerateMesh()
{
    const BusyCursor busy;
    if (regenerationDepth > 0) {
        regenerationPending = true;
        return;
    }
    std::optional<meshbudget::Warning> warning;
    do {
        regenerationPending = false;
        warning.reset();
        const AlgorithmLibrary::AlgorithmType type = currentAlgorithm;
        const std::vector<AlgorithmParameter> parameters = getCurrentParameters();
        const std::vector<int> positions = sliderPositions();
        const QString what = QString::fromStdString(library.getAlgorithm(type).name);
        const std::uint64_t meshAtStart = meshSerial;

        // Known in advance: refused before anything is built.
        if (const auto predicted = meshsize::predicted(type, parameters); predicted && !meshbudget::within(*predicted)) {
            warning = meshbudget::tooLarge(*predicted, 0, what);
            break;
        }
        try {
            Mesh generated;
            {
                DepthGuard running(regenerationDepth);
                meshbudget::runStepFault(what);
                generated = library.generate(type, parameters);
            }
            if (regenerationPending)
                continue; // overtaken by what the user did meanwhile
            if (meshSerial != meshAtStart)
                break; // a stack evaluation or a reset showed a newer mesh meanwhile
            const meshsize::MeshSize size = meshsize::of(generated);
            if (!meshbudget::within(size)) {
                warning = meshbudget::tooLarge(size, 0, what);
                break;
            }
            adoptMesh(std::move(generated));
        } catch (const std::exception& error) {
            if (regenerationPending)
                continue;
            if (meshSerial != meshAtStart)
                break;
            warning = meshbudget::failure(error, what);
            break;
        }
        exportButton->setEnabled(true);
        rememberShownSliders(positions);
    } while (regenerationPending);
    releaseRetiredRows();
    if (warning) {
        restoreShownSliders();
        QMessageBox::warning(this, warning->title, warning->text);
    }
}
