// The calculator program: one window, open until it is closed.
#include "main/applicationerror.h"
#include "main/tform1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Lets the desktop match the window to its entry, and so to its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.at91cancalc.Calculator"));
    ReportingFaults([] {
        TForm1 form;
        Form1 = &form;
        form.show();
        QApplication::exec();
        Form1 = nullptr;
    });
    return 0;
}
