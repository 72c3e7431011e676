// The calculator window as a test finds it, in the C locale, and the controls it is driven
// through, each used as a user would use it.
#pragma once

#include "main/tform1.h"

#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <memory>

class CalculatorControls {
  protected:
    std::unique_ptr<TForm1> Form;
    QLineEdit* EditDist = nullptr;
    QLineEdit* EditBaud = nullptr;
    QLineEdit* EditMck = nullptr;
    QPushButton* BitBtnCalc = nullptr;
    QPlainTextEdit* MemoLog = nullptr;
    QSlider* TrackBarQ = nullptr;

    // Opens a new calculator and finds its controls; false when the window does not become
    // active or a control is missing.
    bool OpenCalculator() {
        QLocale::setDefault(QLocale::c());
        Form = std::make_unique<TForm1>();
        Form->show();
        if (!QTest::qWaitForWindowActive(Form.get()))
            return false;
        EditDist = Form->findChild<QLineEdit*>("EditDist");
        EditBaud = Form->findChild<QLineEdit*>("EditBaud");
        EditMck = Form->findChild<QLineEdit*>("EditMck");
        BitBtnCalc = Form->findChild<QPushButton*>("BitBtnCalc");
        MemoLog = Form->findChild<QPlainTextEdit*>("MemoLog");
        TrackBarQ = Form->findChild<QSlider*>("TrackBarQ");
        return EditDist && EditBaud && EditMck && BitBtnCalc && MemoLog && TrackBarQ;
    }

    void CloseCalculator() { Form.reset(); }

    QString Log() const { return MemoLog->toPlainText(); }

    void TypeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    void ClickCalculate() { QTest::mouseClick(BitBtnCalc, Qt::LeftButton); }

    // By the arrow keys, one step a press, as the slider takes them.
    void SlideTo(int position) {
        TrackBarQ->setFocus();
        while (TrackBarQ->value() < position)
            QTest::keyClick(TrackBarQ, Qt::Key_Right);
        while (TrackBarQ->value() > position)
            QTest::keyClick(TrackBarQ, Qt::Key_Left);
    }
};
