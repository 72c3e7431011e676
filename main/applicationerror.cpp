#include "main/applicationerror.h"

#include "text/errorboxtext.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QWidget>

namespace {

// A drag or an auto-repeating groove click must not go on behind the box. The slider is told
// its button went up, silently: it must not report a change for the drag it is losing.
void EndMouseCapture() {
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* slider = qobject_cast<QAbstractSlider*>(widget);
        if (slider == nullptr)
            continue;
        const QSignalBlocker quiet(slider);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(slider, &release);
        slider->setSliderDown(false);
    }
}

} // namespace

QString ApplicationTitle(const QString& executablePath) {
    const QString name = QFileInfo(executablePath).completeBaseName();
    return name.left(1) + name.mid(1).toLower();
}

QString ErrorBoxText(const QString& message) {
    return QString::fromStdString(ErrorBoxText(message.toStdString()));
}

void ShowApplicationError(const QString& message) {
    EndMouseCapture();
    const QPointer<QWidget> activeWindow = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    {
        QMessageBox box(QMessageBox::Critical, ApplicationTitle(QCoreApplication::applicationFilePath()),
                        ErrorBoxText(message), QMessageBox::Ok, activeWindow);
        box.exec();
    }
    // Not every platform gives activation back when a modal box closes; the user expects to
    // carry on where they were.
    if (activeWindow)
        activeWindow->activateWindow();
    if (focus)
        focus->setFocus();
}
