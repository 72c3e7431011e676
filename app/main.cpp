// The calculator program: one window, open until it is closed.
#include "main/applicationerror.h"
#include "main/tform1.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QTimer>

namespace {

// The icon of the installed theme (hicolor PNGs), else the program's own copy of it.
QIcon ProgramIcon() {
    QIcon own;
    QDirIterator sizes(QStringLiteral(":/icons"));
    while (sizes.hasNext())
        own.addFile(sizes.next());
    return QIcon::fromTheme(QStringLiteral("org.at91cancalc.Calculator"), own);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // WM_CLASS on X11, which the desktop entry's StartupWMClass names, and the entry itself, so
    // that a desktop ties the running window to its menu entry and icon.
    QCoreApplication::setApplicationName(QStringLiteral("at91cancalc"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.at91cancalc.Calculator"));
    ReportingFaults([] {
        TForm1 form;
        Form1 = &form;
        form.show();
        // Looked up once the window is on its way to the screen, so that it costs the start nothing.
        QTimer::singleShot(0, &form, [] { QApplication::setWindowIcon(ProgramIcon()); });
        QApplication::exec();
        Form1 = nullptr;
    });
    return 0;
}
