// The time from a click on "Auto Calculate" to the updated log, through the real button, and from
// a step of the slider to the details window painted with the new findings and picture.
#include "main/detailswindow.h"
#include "main/tform1.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

class ClickLogBench : public QObject {
    Q_OBJECT

  private slots:
    void clickToLog() {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* button = form.findChild<QPushButton*>("BitBtnCalc");
        auto* log = form.findChild<QPlainTextEdit*>("MemoLog");
        QBENCHMARK { QTest::mouseClick(button, Qt::LeftButton); }
        QVERIFY(log->toPlainText().endsWith(QStringLiteral("CAN_BR: 0x000B2112")));
    }

    void stepToDetailsPainted() {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* slider = form.findChild<QSlider*>("TrackBarQ");
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right); // the first result opens the details window
        DetailsWindow* details = form.Details();
        QVERIFY(details != nullptr && QTest::qWaitForWindowExposed(details));
        // Between 9 and 10 quanta, so that every step brings other findings and another bit.
        bool right = true;
        QBENCHMARK {
            QTest::keyClick(slider, right ? Qt::Key_Right : Qt::Key_Left);
            right = !right;
            details->repaint();
        }
        QVERIFY(details->findChild<QListWidget*>("Findings")->count() > 0);
    }
};

QTEST_MAIN(ClickLogBench)
#include "clicklog_bench.moc"
