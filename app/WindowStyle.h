#pragma once

// The application palette and every style sheet the program sets, each named
// once. Buttons that start disabled grey their text while disabled: their
// fixed colours would otherwise make them look enabled. Some sheets say white
// and others #FFFFFF; each keeps the text it has always had.

#include <QColor>
#include <QPalette>
#include <QString>

namespace windowstyle {

inline QPalette darkPalette()
{
    const QColor panel(53, 53, 53);
    const QColor disabledText(127, 127, 127);

    QPalette palette;
    palette.setColor(QPalette::Window, panel);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(25, 25, 25));
    palette.setColor(QPalette::AlternateBase, panel);
    palette.setColor(QPalette::ToolTipBase, QColor(42, 42, 42));
    palette.setColor(QPalette::ToolTipText, QColor(204, 204, 204));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, panel);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Link, QColor(42, 130, 218));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return palette;
}

// Tool tips, for the whole application.
inline const QString kToolTips =
    QStringLiteral("QToolTip { background-color: #2a2a2a; color: #cccccc; border: 1px solid #555555; padding: 4px; }");

// The palette's disabled text colour, 127, 127, 127.
inline const QString kDisabledLook = QStringLiteral(" QPushButton:disabled { color: #7F7F7F; }");

// ---- browser ----
inline const QString kBrowserTitle = QStringLiteral("QLabel { font-size: 14px; padding: 4px; }");
inline const QString kSearchEdit = QStringLiteral(
    "QLineEdit {     background-color: #2a2a2a;     color: #fff;     border: 1px solid #444;"
    "     border-radius: 4px;     padding: 6px;     font-size: 12px; }"
    " QLineEdit:focus {     border: 1px solid #666666; }");
// Both lists; the algorithm list adds the look of its rows.
inline const QString kDarkList =
    QStringLiteral("QListWidget { background-color: #2a2a2a; color: #fff; border: 1px solid #444; }");
inline const QString kAlgorithmList = kDarkList + QStringLiteral(
    "QListWidget::item { padding: 3px; border-bottom: 1px solid #333; }"
    "QListWidget::item:selected { background-color: #666666; color: white; }"
    "QListWidget::item:hover { background-color: #3a3a3a; }");
inline const QString kDescription = QStringLiteral(
    "QLabel { padding: 6px; background-color: #2a2a2a; color: #ccc; border-radius: 4px; font-size: 11px; }");

// ---- parameters ----
inline const QString kParameterGroup = QStringLiteral("QGroupBox::title { padding: 4px; }");
// A parameter's name, in the panel and in the stack's edit dialog.
inline const QString kParameterName = QStringLiteral("font-weight: bold;");
inline const QString kGenerateButton =
    QStringLiteral("QPushButton { background-color: #9E9E9E; color: white; font-weight: bold; padding: 6px; }") +
    kDisabledLook;

// ---- stack ----
inline const QString kAddToStackButton = QStringLiteral("QPushButton { color: #4CAF50; padding: 4px; }") + kDisabledLook;
inline const QString kRemoveButton = QStringLiteral("QPushButton { color: #f44336; padding: 4px; }");
inline const QString kClearButton = QStringLiteral("QPushButton { color: #9E9E9E; padding: 4px; }");
// "⬆ Up", "⬇ Down" and "🔀 Shuffle".
inline const QString kOrderButton = QStringLiteral("QPushButton { color: #B3B3B3; }");
inline const QString kMorphCaption = QStringLiteral("padding-left: 1px;");
inline const QString kPatternCaption = QStringLiteral("QLabel { font-weight: bold; margin-top: 4px; }");
inline const QString kArtPatternCombo =
    QStringLiteral("QComboBox { background-color: #2a2a2a; color: white; padding: 4px; border: none; }");
inline const QString kLoadPatternButton = QStringLiteral(
    "QPushButton { background-color: #673AB7; color: white; font-weight: bold; padding: 6px; font-size: 13px; }");
// "Reset All Settings", which is never disabled; with the grey of a disabled
// button, "⚡ Generate from Stack" and "Save Mesh to File".
inline const QString kBoldDark = QStringLiteral(
    "QPushButton { background-color: #2E2E2E; color: white; font-weight: bold; padding: 6px; font-size: 13px; }");
inline const QString kBoldDarkButton = kBoldDark + kDisabledLook;
inline const QString kRandomizeButton =
    QStringLiteral("QPushButton { background-color: #242424; color: white; font-weight: normal; padding: 6px;"
                   " font-size: 13px; margin-bottom: 2px; }");
// The edit dialog's buttons.
inline const QString kDialogOkButton =
    QStringLiteral("QPushButton { background-color: #2E2E2E; color: white; padding: 6px; }");
inline const QString kDialogCancelButton =
    QStringLiteral("QPushButton { background-color: #242424; color: white; padding: 6px; }");

// ---- view controls ----
// The render-mode and lighting lists. The transparent background would also
// hide the open list's highlight, leaving the hovered item black on grey.
inline const QString kViewCombo =
    QStringLiteral("QComboBox { border: none; background: transparent;"
                   " selection-background-color: palette(highlight); selection-color: palette(highlighted-text); }");
inline const QString kResetViewButton =
    QStringLiteral("QPushButton { background-color: #607D8B; color: white; padding: 1px; }");
inline const QString kViewCheck = QStringLiteral("QCheckBox { color: #999999; }");
// Over the viewport when a mesh is too large to draw.
inline const QString kMemoryNotice = QStringLiteral(
    "QLabel { color: #ffcc66; background: rgba(0, 0, 0, 160); padding: 4px 8px; border-radius: 3px; }");

// ---- action buttons ----
inline const QString kFullScreenButton =
    QStringLiteral("QPushButton { background-color: #2E2E2E; color: #FFFFFF; padding: 6px; font-size: 13px; }");
// "Mesh from Image" and "About Ovolan".
inline const QString kPlainDarkButton = QStringLiteral(
    "QPushButton { background-color: #242424; color: white; font-weight: normal; padding: 6px; font-size: 13px; }");
inline const QString kQuitButton = QStringLiteral(
    "QPushButton { background-color: #242424; color: #FFFFFF; font-weight: normal; padding: 6px; font-size: 13px; }");

} // namespace windowstyle
