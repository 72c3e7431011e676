// The application's report of an unexpected fault: a modal error box.
#pragma once

#include <QString>

#include <exception>

// The program's title as derived from its file: no folder, no extension, the first character as
// it stands and the rest in lower case.
QString ApplicationTitle(const QString& executablePath);

// The message as the error box shows it: with a full stop, as text/errorboxtext.h says.
QString ErrorBoxText(const QString& message);

// Ends any mouse grab and slider drag, then shows the message in a modal box with an OK button
// and an error icon, captioned with the application's title. Returns when the box is closed.
void ShowApplicationError(const QString& message);

// Runs `action`; an exception that escapes it is shown with ShowApplicationError, its message
// when it has one and an empty box when it has none.
template <typename Action> void ReportingFaults(Action action) {
    try {
        action();
    } catch (const std::exception& error) {
        ShowApplicationError(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowApplicationError(QString());
    }
}
