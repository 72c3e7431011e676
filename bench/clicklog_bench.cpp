// The time from a click on "Auto Calculate" to the updated log, through the real button.
#include "main/tform1.h"

#include <QPlainTextEdit>
#include <QPushButton>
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
};

QTEST_MAIN(ClickLogBench)
#include "clicklog_bench.moc"
