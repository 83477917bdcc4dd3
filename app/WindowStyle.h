#pragma once

// The application palette, and the style sheets the window sets in more than
// one place. Buttons that start disabled grey their text while disabled: their
// fixed colours would otherwise make them look enabled.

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

// The palette's disabled text colour, 127, 127, 127.
inline const QString kDisabledLook = QStringLiteral(" QPushButton:disabled { color: #7F7F7F; }");

inline const QString kGenerateButton =
    QStringLiteral("QPushButton { background-color: #9E9E9E; color: white; font-weight: bold; padding: 6px; }") +
    kDisabledLook;
inline const QString kAddToStackButton = QStringLiteral("QPushButton { color: #4CAF50; padding: 4px; }") + kDisabledLook;
// "⚡ Generate from Stack" and "Save Mesh to File".
inline const QString kBoldDarkButton =
    QStringLiteral(
        "QPushButton { background-color: #2E2E2E; color: white; font-weight: bold; padding: 6px; font-size: 13px; }") +
    kDisabledLook;

} // namespace windowstyle
