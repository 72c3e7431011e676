// The texts of the application's error box.
#include "main/applicationerror.h"

#include <QTest>

// Checks two text functions with Qt Test's data-driven slots. A slot whose name ends in _data
// fills a table of named rows, and Qt Test runs the slot of the same name without that suffix once
// per row, where QFETCH reads the columns by name and type. One pair covers the title made from a
// program path, the other the full stop that closes a message.
class ApplicationErrorTest : public QObject {
    Q_OBJECT

  private slots:
    void titleComesFromTheProgramFile_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/bin/at91cancalc"
                               << "at91cancalc";
        QTest::newRow("first character kept, rest lowered") << "/opt/AT91CanCalc"
                                                            << "At91cancalc";
        QTest::newRow("extension dropped") << "C:/Tools/AT91CANCALC.EXE"
                                           << "At91cancalc";
        QTest::newRow("only the last extension") << "/tmp/can.calc.bin"
                                                 << "can.calc";
        QTest::newRow("no folder") << "x.y"
                                   << "x";
    }

    void titleComesFromTheProgramFile() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitle(path), title);
    }

    void messageEndsWithAFullStop_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("letter") << "Floating point division by zero"
                                << "Floating point division by zero.";
        QTest::newRow("already a full stop") << "Done."
                                             << "Done.";
        QTest::newRow("empty stays empty") << ""
                                           << "";
        // The rows fit a comparison of the last character's code with the full stop's, 46: comma
        // (44) and space (32) lie below it and the text stays as it is, slash (47) and digits
        // (from 48) lie above it and get a full stop.
        QTest::newRow("comma is below the full stop") << "a,"
                                                      << "a,";
        QTest::newRow("space is below the full stop") << "a "
                                                      << "a ";
        QTest::newRow("slash is above it") << "a/"
                                           << "a/.";
        QTest::newRow("digit") << "code 7"
                               << "code 7.";
    }

    void messageEndsWithAFullStop() {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(ErrorBoxText(message), text);
    }
};

QTEST_APPLESS_MAIN(ApplicationErrorTest)
#include "applicationerror_test.moc"
