#include "app/MainWindow.h"
#include "app/WindowStyle.h"
#include "export/ProductIdentity.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QStyleFactory>

#include <csignal>

int main(int argc, char** argv)
{
    // Saving into a pipe whose reader has gone, or past a file-size limit,
    // must fail as a write that the window reports, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);

    QApplication app(argc, argv);

    QFont font = QApplication::font();
    font.setPointSize(9);
    QApplication::setFont(font);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(windowstyle::darkPalette());

    QApplication::setApplicationName(QStringLiteral("Ovolan • Parametric Modeler"));
    QApplication::setOrganizationName(QStringLiteral("Brenmoor"));
    QApplication::setOrganizationDomain(QString::fromUtf8(identity::kMakerDomain));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/winico.png")));
    app.setStyleSheet(windowstyle::kToolTips);

    // Destroyed before the application object.
    MainWindow window;
    window.show();
    return app.exec();
}
