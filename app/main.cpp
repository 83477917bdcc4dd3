#include "app/MainWindow.h"
#include "export/ProductIdentity.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QStyleFactory>

namespace {

QPalette darkPalette()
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    QFont font = QApplication::font();
    font.setPointSize(9);
    QApplication::setFont(font);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(darkPalette());

    QApplication::setApplicationName(QStringLiteral("Ovolan • Parametric Modeler"));
    QApplication::setOrganizationName(QStringLiteral("Brenmoor"));
    QApplication::setOrganizationDomain(QString::fromUtf8(identity::kMakerDomain));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/winico.png")));
    app.setStyleSheet(QStringLiteral(
        "QToolTip { background-color: #2a2a2a; color: #cccccc; border: 1px solid #555555; padding: 4px; }"));

    // Destroyed before the application object.
    MainWindow window;
    window.show();
    return app.exec();
}
