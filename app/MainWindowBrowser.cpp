/*
 * Builds the algorithm browser from the registry catalogue and keeps it tied to the rest of the
 * window. fillAlgorithmList adds an unselectable header row whenever the category changes, then
 * one row per record, and records each row's type in listAlgorithmTypes in the same order. A row
 * is mapped back to its type by counting only the algorithm rows above it, so the list and
 * listAlgorithmTypes must always be filled together. Selecting a row updates the description and
 * buttons, rebuilds the parameter panel and regenerates the mesh. The search box hides rows whose
 * names lack the typed text, and Enter jumps to the first match.
 */
#include "app/MainWindow.h"

#include "algorithms/AlgorithmDescriptions.h"
#include "algorithms/AlgorithmRegistry.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Every operation on the list tells a header from an algorithm row by this.
bool isHeaderRow(const QListWidgetItem* item) { return item->text().startsWith(QStringLiteral("━━━")); }

// Gives the symbol and space put before each algorithm row's name; a category missing from the
// table gets "▸ ". The table is built on the first call and reused after that.
QString categoryPrefix(const QString& category)
{
    static const QHash<QString, QString> prefixes = {
        {QStringLiteral("PRIMITIVES"), QStringLiteral("◼ ")},
        {QStringLiteral("PLATONIC SOLIDS"), QStringLiteral("🔷 ")},
        {QStringLiteral("PARAMETRIC SURFACES"), QStringLiteral("◆ ")},
        {QStringLiteral("TOPOLOGY"), QStringLiteral("∞ ")},
        {QStringLiteral("MINIMAL SURFACES"), QStringLiteral("◈ ")},
        {QStringLiteral("ORGANIC"), QStringLiteral("🌿 ")},
        {QStringLiteral("FRACTALS"), QStringLiteral("❄ ")},
        {QStringLiteral("ARCHITECTURAL"), QStringLiteral("🏛 ")},
        {QStringLiteral("MECHANICAL"), QStringLiteral("⚙ ")},
        {QStringLiteral("STRUCTURAL"), QStringLiteral("⬡ ")},
        {QStringLiteral("TESSELLATIONS"), QStringLiteral("◇ ")},
        {QStringLiteral("COMPUTATIONAL"), QStringLiteral("⚡ ")},
        {QStringLiteral("ATTRACTORS"), QStringLiteral("🌀 ")},
        {QStringLiteral("MODIFIERS"), QStringLiteral("🔧 ")},
        {QStringLiteral("POINT CLOUD"), QStringLiteral("⚫ ")},
    };
    return prefixes.value(category, QStringLiteral("▸ "));
}

// The row text after its prefix: one symbol (one or two UTF-16 units), then a space.
QString displayName(const QListWidgetItem* item)
{
    const QString text = item->text();
    // For "◼ Cube" the first space is at index 1, so "Cube" is returned; a text with no space
    // gives indexOf -1 and so the whole text.
    return text.mid(text.indexOf(QLatin1Char(' ')) + 1);
}

QListWidgetItem* headerRow(const QString& category)
{
    auto* item = new QListWidgetItem(QStringLiteral("━━━ ") + category + QStringLiteral(" ━━━"));
    // No flags make the header impossible to select, so only algorithm rows can become the current
    // item through the user.
    item->setFlags(Qt::NoItemFlags);
    item->setForeground(QBrush(QColor(QStringLiteral("#888"))));
    item->setBackground(QBrush(QColor(QStringLiteral("#1a1a1a"))));
    QFont font = item->font();
    font.setWeight(QFont::Bold);
    font.setPointSize(10);
    item->setFont(font);
    return item;
}

QListWidgetItem* algorithmRow(const AlgorithmMetadata& record)
{
    // The tooltip adds the long description, looked up by the record's name, to the short one the
    // description label shows.
    auto* item = new QListWidgetItem(categoryPrefix(record.category) + record.name);
    item->setToolTip(QStringLiteral("<b>") + record.name + QStringLiteral("</b><br>") + QStringLiteral("<i>[")
                     + record.category + QStringLiteral("]</i><br><br>") + QStringLiteral("<b>Quick Info:</b> ")
                     + record.description + QStringLiteral("<br><br>")
                     + QStringLiteral("<b>Detailed Description:</b><br>")
                     + AlgorithmDescriptions::getDetailedDescription(record.name));
    return item;
}

} // namespace

void MainWindow::fillAlgorithmList()
{
    const QList<AlgorithmMetadata> records = AlgorithmRegistry::getAllAlgorithms();
    listAlgorithmTypes.clear();
    QString category;
    for (const AlgorithmMetadata& record : records) {
        // Grouping follows registry order: a header is added each time the category differs from
        // the previous record's, so a category whose records are not adjacent gets one header per
        // run.
        if (record.category != category) {
            algorithmList->addItem(headerRow(record.category));
            category = record.category;
        }
        algorithmList->addItem(algorithmRow(record));
        // One entry per algorithm row and none per header, in list order, which is what
        // onAlgorithmChanged counts against.
        listAlgorithmTypes.push_back(record.type);
    }
}

void MainWindow::onAlgorithmChanged(int index)
{
    const QList<AlgorithmMetadata> records = AlgorithmRegistry::getAllAlgorithms();
    const QListWidgetItem* current = algorithmList->currentItem();
    if (current == nullptr || isHeaderRow(current))
        return;

    // Rows are tied to the catalogue by their position among the algorithm rows.
    std::size_t k = 0;
    // With rows [header, A, B, header, C] and index 4, k counts A and B and reaches 2 at row 4, so
    // listAlgorithmTypes[2], the type of C, is chosen.
    for (int row = 0; row <= index; ++row) {
        const QListWidgetItem* item = algorithmList->item(row);
        if (item == nullptr || isHeaderRow(item))
            continue;
        if (row == index) {
            // When k runs past listAlgorithmTypes, currentAlgorithm keeps its old value, yet the
            // panel and mesh below are still rebuilt for it.
            if (k < listAlgorithmTypes.size()) {
                currentAlgorithm = listAlgorithmTypes[k];
                for (const AlgorithmMetadata& record : records) {
                    if (record.type == currentAlgorithm) {
                        descriptionLabel->setText(QStringLiteral("<b>[") + record.category
                                                  + QStringLiteral("]</b><br>") + record.description);
                        break;
                    }
                }
                generateButton->setEnabled(true);
                addToStackButton->setEnabled(true);
            }
            break;
        }
        ++k;
    }

    setupParameterControls();
    regenerateMesh();
}

void MainWindow::onAlgorithmSearchChanged(const QString& text)
{
    const int rows = algorithmList->count();
    for (int row = 0; row < rows; ++row) {
        QListWidgetItem* item = algorithmList->item(row);
        // Headers are all shown here first; the second pass below decides which of them stay
        // visible.
        if (isHeaderRow(item))
            item->setHidden(false);
        else
            item->setHidden(!text.isEmpty() && !displayName(item).contains(text, Qt::CaseInsensitive));
    }

    // A header stays only while some row of its category does.
    QListWidgetItem* header = nullptr;
    bool groupVisible = false;
    // Each header's visibility is settled when the next header or the end of the list is reached:
    // with [header, A hidden, B shown, header, C hidden] the first header stays and the second is
    // hidden.
    for (int row = 0; row < rows; ++row) {
        QListWidgetItem* item = algorithmList->item(row);
        if (isHeaderRow(item)) {
            if (header != nullptr)
                header->setHidden(!groupVisible);
            header = item;
            groupVisible = false;
        } else if (!item->isHidden()) {
            groupVisible = true;
        }
    }
    if (header != nullptr)
        header->setHidden(!groupVisible);
}

void MainWindow::onAlgorithmSearchSubmitted()
{
    const QString text = searchEdit->text().trimmed();
    if (text.isEmpty())
        return;

    // The first qualifying row wins, not the best one.
    for (int row = 0; row < algorithmList->count(); ++row) {
        QListWidgetItem* item = algorithmList->item(row);
        if (isHeaderRow(item))
            continue;
        const QString name = displayName(item);
        const bool visibleMatch = !item->isHidden() && name.contains(text, Qt::CaseInsensitive);
        // An exact name, ignoring case, is accepted even from a row the filter hid, for example
        // when the filter saw the untrimmed text.
        if (visibleMatch || name.compare(text, Qt::CaseInsensitive) == 0) {
            algorithmList->setCurrentItem(item);
            algorithmList->scrollToItem(item, QAbstractItemView::EnsureVisible);
            searchEdit->clear();
            // Clearing shows every row again, which pushes the chosen one out of view.
            algorithmList->scrollToItem(item, QAbstractItemView::EnsureVisible);
            return;
        }
    }
}
