// The calculator window, driven through its real controls.
#include "main/tform1.h"
#include "tests/calculatorcontrols.h"

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The report for the start values, and also what slider position 8 gives. The register fields hold
// one less than their lengths: 0x000B2112 has Brp 11, so 12 cycles per quantum, and 1 + 2 + 2 + 3
// = 8 quanta. 47923200 Hz / 96 cycles is 499200 bit/s, 0.16 % below 500000.
const QString WorkedExampleReport = QStringLiteral("Brp: 11\nProp: 1\nPhase1: 1\nPhase2: 2\nSjw: 2\n"
                                                   "Error, %: -0.16\nQuants: 8\nCAN_BR: 0x000B2112");

// CloseNextErrorBox fills this by position, so the order of the members matters. Shown stays false
// when no box was found, which tells a missing box from one with an empty text.
struct ErrorBoxSeen {
    bool Shown = false;
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

// Closes the next modal error box with its OK button once it is open, noting what it showed.
void CloseNextErrorBox(ErrorBoxSeen& seen) {
    // A modal box blocks the call that opens it, so the test cannot close it afterwards. The zero
    // timer fires inside the box's own event loop instead. It has to be armed just before the
    // action that fails, and seen must outlive the timer.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        // The box is read before the click, since the click ends it and its owner may then destroy
        // it.
        seen = {true, box->windowTitle(), box->text(), box->icon()};
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
}

// Asks the style where the handle lies, in the slider's own coordinates, because its size and
// place differ between styles. The option is filled by hand because QSlider's initStyleOption is
// protected.
QPoint HandleCentre(QSlider* slider) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}

} // namespace

// Qt Test calls init and cleanup around each test function and each data row, so every case starts
// with a newly opened window and the start values. Form, the edit fields and helpers such as
// SlideTo, TypeInto and Log come from CalculatorControls. QObject has to stay the first base
// class, as moc requires.
class TForm1Test : public QObject, private CalculatorControls {
    Q_OBJECT

  private slots:
    // When this check fails, Qt Test does not run the test function, so the tests can use the
    // controls without checking them again.
    void init() { QVERIFY(OpenCalculator()); }

    void cleanup() { CloseCalculator(); }

    void startsWithTheDesignedStateAndComputesNothing() {
        QCOMPARE(Form->windowTitle(), QStringLiteral("AT91 CAN calculator"));
        QCOMPARE(Form->size(), QSize(257, 340));
        // Equal limits mean that the window cannot be resized.
        QCOMPARE(Form->minimumSize(), Form->maximumSize());
        // The form's texts are the start values the command-line tool starts from too.
        QCOMPARE(EditDist->text(), QString::number(StartDist));
        QCOMPARE(EditBaud->text(), QString::number(StartBaud));
        QCOMPARE(EditMck->text(), QString::number(StartMck));
        QVERIFY(Log().isEmpty());
        QVERIFY(MemoLog->isReadOnly());
        QCOMPARE(TrackBarQ->minimum(), 8);
        QCOMPARE(TrackBarQ->maximum(), 25);
        QCOMPARE(TrackBarQ->value(), 8);
        QCOMPARE(TrackBarQ->pageStep(), 2);
        QCOMPARE(QApplication::focusWidget(), EditDist);
    }

    void tabMovesThroughTheControlsInDesignedOrder() {
        // The list starts after EditDist, which has the focus in a new window, and ends with it,
        // so the last Tab also proves that the order wraps round.
        const QList<QWidget*> expected = {EditBaud, EditMck, BitBtnCalc, MemoLog, TrackBarQ, EditDist};
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void labelsShowTheirWholeTextInsideTheWindowAndNameTheirControls() {
        const QList<QPair<const char*, QWidget*>> labels = {{"StaticText1", EditDist},
                                                            {"StaticText2", EditBaud},
                                                            {"StaticText3", EditMck},
                                                            {"StaticText4", TrackBarQ}};
        for (const auto& [name, control] : labels) {
            auto* label = Form->findChild<QLabel*>(name);
            QVERIFY(label);
            // A label narrower than its size hint would cut its text. Since right() is the last
            // pixel column inside the label, it must be less than the window's width.
            QVERIFY2(label->width() >= label->sizeHint().width(), name);
            QVERIFY2(label->geometry().right() < Form->width(), name);
            QCOMPARE(label->buddy(), control);
            // What a screen reader announces for the control.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), label->text());
        }
    }

    void designedFontHasItsFallbacksBeforeTheControlsExist() {
        // The form asks for MS Sans Serif; the substitutes the window registers are for that very
        // family, so every control resolves the fallback as it is built.
        QCOMPARE(Form->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(Form->font().pointSize(), 8);
        // Substitutes are registered for the whole process under the requested family name.
        // font().family() returns that requested name, not the fallback, so the list has to be
        // looked up separately.
        QVERIFY(QFont::substitutes(Form->font().family())
                    .contains(QStringLiteral("Liberation Sans"), Qt::CaseInsensitive));
        QCOMPARE(EditDist->font(), Form->font());
    }

    void autoCalculateShowsTheWorkedExample() {
        ClickCalculate();
        QCOMPARE(Log(), WorkedExampleReport);
        QCOMPARE(TrackBarQ->value(), 8); // the slider does not follow the chosen count
    }

    void sliderShowsTheLimitOrTheConfigurationOfItsPosition() {
        // Positions 23 and 22 lie on either side of the limit. At 22, 0x00033477 has PROP 4,
        // PHASE1 7 and PHASE2 7: 1 + 5 + 8 + 8 = 22 quanta, with both phase fields at their
        // maximum of 7.
        SlideTo(23);
        QCOMPARE(Log(), QStringLiteral("Error: Phase2>7"));
        QTest::keyClick(TrackBarQ, Qt::Key_Left);
        QCOMPARE(TrackBarQ->value(), 22);
        QVERIFY2(Log().endsWith(QStringLiteral("Quants: 22\nCAN_BR: 0x00033477")), qPrintable(Log()));
    }

    void everyKeyPressRecalculatesEvenAtTheEnd() {
        SlideTo(25);
        // At the end of the range the key leaves the value at 25, so no valueChanged signal comes.
        // The placeholder text disappears only if the key press itself causes a calculation.
        MemoLog->setPlainText(QStringLiteral("stale"));
        QTest::keyClick(TrackBarQ, Qt::Key_Right);
        QCOMPARE(TrackBarQ->value(), 25);
        QCOMPARE(Log(), QStringLiteral("Error: Phase1>7"));
    }

    void nextSliderChangeReplacesAnAutomaticResult() {
        SlideTo(10);
        ClickCalculate();
        QCOMPARE(Log(), WorkedExampleReport);
        // The automatic result has 8 quanta while the slider still stands at 10. One step left
        // must therefore give 9, counted from the slider and not from the result shown.
        QTest::keyClick(TrackBarQ, Qt::Key_Left);
        QVERIFY2(Log().contains(QStringLiteral("Quants: 9")), qPrintable(Log()));
    }

    void dragRecalculatesOnEveryStepAndAtItsEnd() {
        const QPoint start = HandleCentre(TrackBarQ);
        // The press must hit the handle to start a drag; beside it, the slider would take the
        // press as a click on its groove.
        QTest::mousePress(TrackBarQ, Qt::LeftButton, {}, start);
        QTest::mouseMove(TrackBarQ, QPoint(TrackBarQ->width() / 2, start.y()));
        const int middle = TrackBarQ->sliderPosition();
        QVERIFY(middle > 8 && middle < 25);
        // Which count the middle pixel gives depends on the style's geometry, so either a report
        // for that count or an error line is accepted. The log was empty before, so either one
        // proves a calculation during the drag.
        QVERIFY2(Log().contains(QStringLiteral("Quants: %1").arg(middle)) ||
                     Log().startsWith(QStringLiteral("Error: ")),
                 qPrintable(Log()));
        QTest::mouseMove(TrackBarQ, QPoint(TrackBarQ->width() - 1, start.y()));
        QCOMPARE(TrackBarQ->sliderPosition(), 25);
        QCOMPARE(Log(), QStringLiteral("Error: Phase1>7"));
        // The release comes at the same point as the last move and changes no position, so
        // replacing this text can only be the work of the end of the drag.
        MemoLog->setPlainText(QStringLiteral("stale"));
        QTest::mouseRelease(TrackBarQ, Qt::LeftButton, {}, QPoint(TrackBarQ->width() - 1, start.y()));
        QCOMPARE(Log(), QStringLiteral("Error: Phase1>7"));
    }

    void endOfADragThatDidNotMoveRecalculates() {
        const QPoint handle = HandleCentre(TrackBarQ);
        QTest::mousePress(TrackBarQ, Qt::LeftButton, {}, handle);
        QTest::mouseRelease(TrackBarQ, Qt::LeftButton, {}, handle);
        QCOMPARE(TrackBarQ->value(), 8);
        // The log was empty and the value stays 8, so this report comes from the press and release
        // alone.
        QCOMPARE(Log(), WorkedExampleReport);
    }

    void wheelStepRecalculates() {
        // An angle delta of 120 is one notch of a common wheel. How many positions it moves
        // depends on the scroll settings, so the checks below use the value reached instead of a
        // fixed one.
        QWheelEvent wheel(QPointF(10, 10), TrackBarQ->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(TrackBarQ, &wheel);
        QVERIFY(TrackBarQ->value() > 8);
        QVERIFY2(Log().contains(QStringLiteral("Quants: %1").arg(TrackBarQ->value())), qPrintable(Log()));
    }

    void noClockGivesTheFailureLinesOfBothModes() {
        TypeInto(EditMck, QStringLiteral("0"));
        ClickCalculate();
        QCOMPARE(Log(), QStringLiteral("No good result"));
        // The automatic search ends with a general message, while the manual mode names the value
        // that failed for the chosen count.
        SlideTo(9);
        QCOMPARE(Log(), QStringLiteral("Error: Brp==0"));
    }

    void emptiedFieldsComputeWithTheirDefaults() {
        TypeInto(EditDist, QString());
        TypeInto(EditBaud, QString());
        ClickCalculate(); // 10 m at 200 kbit/s: 12 quanta of 20 cycles
        // 0x00133044 has Brp 19, PROP 0, PHASE1 4 and PHASE2 4: 20 cycles per quantum and 1 + 1 +
        // 5 + 5 = 12 quanta. 47923200 / 240 gives 199680 bit/s.
        QVERIFY2(Log().endsWith(QStringLiteral("Quants: 12\nCAN_BR: 0x00133044")), qPrintable(Log()));
    }

    // Floating-point arithmetic has two different errors here: a clock other than zero divided by
    // zero, and zero divided by zero. The column names must match those that QFETCH reads in the
    // test.
    void zeroBitRateShowsTheErrorBox_data() {
        QTest::addColumn<QString>("mck");
        QTest::addColumn<QString>("message");
        QTest::newRow("division by zero")
            << QStringLiteral("47923200") << QStringLiteral("Floating point division by zero.");
        QTest::newRow("invalid operation")
            << QStringLiteral("0") << QStringLiteral("Invalid floating point operation.");
    }

    void zeroBitRateShowsTheErrorBox() {
        QFETCH(QString, mck);
        QFETCH(QString, message);
        TypeInto(EditMck, mck);
        TypeInto(EditBaud, QStringLiteral("0"));

        // The placeholder shows whether a failing calculation clears the log or leaves it alone;
        // the two modes differ in this.
        MemoLog->setPlainText(QStringLiteral("previous"));
        ErrorBoxSeen seen;
        CloseNextErrorBox(seen);
        ClickCalculate();
        QVERIFY(seen.Shown);
        QCOMPARE(seen.Text, message);
        QCOMPARE(seen.Title, QStringLiteral("tform1_test"));
        QCOMPARE(seen.Icon, QMessageBox::Critical);
        QVERIFY(Log().isEmpty()); // the automatic mode cleared the log before calculating
        // Activation returns to the window through the event loop after the box closes, so the
        // check waits for it before looking at the focus.
        QTRY_VERIFY(Form->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), BitBtnCalc);

        MemoLog->setPlainText(QStringLiteral("previous"));
        // Without this reset, Shown would still be true from the first box and the second check
        // would pass without a box.
        seen = {};
        CloseNextErrorBox(seen);
        TrackBarQ->setFocus();
        QTest::keyClick(TrackBarQ, Qt::Key_Right);
        QVERIFY(seen.Shown);
        QCOMPARE(seen.Text, message);
        QCOMPARE(Log(), QStringLiteral("previous")); // the manual mode fails before clearing it

        // The window goes on working, with the focus where it was.
        QTRY_VERIFY(Form->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), TrackBarQ);
        TypeInto(EditBaud, QStringLiteral("500"));
        TypeInto(EditMck, QStringLiteral("47923200"));
        ClickCalculate();
        QCOMPARE(Log(), WorkedExampleReport);
    }

    void integerTheFieldCannotHoldIsRefused_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Values that wrap at 16 bits would look valid: 66036 - 65536 is 500, the usual bit rate,
        // and below 65556 - 65536 is 20. Such text must be refused, not reduced.
        QTest::newRow("bit rate above 16 bits") << "EditBaud"
                                                << "66036"
                                                << "Baud, kbit/s: 66036 is outside 0..65535.";
        QTest::newRow("bit rate one above 16 bits") << "EditBaud"
                                                    << "65536"
                                                    << "Baud, kbit/s: 65536 is outside 0..65535.";
        QTest::newRow("negative bit rate") << "EditBaud"
                                           << "-5"
                                           << "Baud, kbit/s: -5 is outside 0..65535.";
        QTest::newRow("length above 16 bits") << "EditDist"
                                              << "65556"
                                              << "Distance, m: 65556 is outside 0..65535.";
        // The message repeats the number without the blanks typed before it.
        QTest::newRow("negative length") << "EditDist"
                                         << "  -1"
                                         << "Distance, m: -1 is outside 0..65535.";
        QTest::newRow("negative clock") << "EditMck"
                                        << "-1"
                                        << "Main clock, Hz: -1 is outside 0..4294967295.";
        // A long entry is shortened to its first 40 characters and an ellipsis, which keeps the
        // message box readable.
        QTest::newRow("long text cut")
            << "EditMck" << QString(50, u'9')
            << QString("Main clock, Hz: ") + QString(40, u'9') + QChar(0x2026) + " is outside 0..4294967295.";
    }

    void integerTheFieldCannotHoldIsRefused() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto* edit = Form->findChild<QLineEdit*>(field);
        TypeInto(edit, text);
        // Both modes must refuse the text in the same way. Unlike a division by zero, which leaves
        // the log alone in manual mode, refused text clears it in both.
        for (const bool automatic : {true, false}) {
            MemoLog->setPlainText(QStringLiteral("previous"));
            ErrorBoxSeen seen;
            CloseNextErrorBox(seen);
            if (automatic) {
                ClickCalculate();
            } else {
                // The first pass left the focus in the refused field. Moving it to the slider
                // makes the focus check below prove that the second refusal brings it back.
                TrackBarQ->setFocus();
                QTest::keyClick(TrackBarQ, Qt::Key_Right);
            }
            QVERIFY(seen.Shown);
            QCOMPARE(seen.Text, message);
            QCOMPARE(seen.Title, QStringLiteral("tform1_test"));
            QCOMPARE(seen.Icon, QMessageBox::Critical);
            QVERIFY(Log().isEmpty()); // nothing stale beside the refused text
            // The focus moves to the refused field once the box has closed, hence the waiting
            // check. The whole text is selected so that typing replaces it.
            QTRY_COMPARE(QApplication::focusWidget(), edit);
            QCOMPARE(edit->selectedText(), edit->text());
        }
    }

    void integersThatFitAreTakenAtTheirValue() {
        TypeInto(EditMck, QStringLiteral("3000000000")); // beyond 31 bits: no longer the default clock
        TypeInto(EditBaud, QStringLiteral("1200"));
        TypeInto(EditDist, QStringLiteral("0"));
        ClickCalculate(); // 47923200 Hz would give 0x00033123
        // 0x007C3367 has Brp 124, PROP 3, PHASE1 6 and PHASE2 7: 125 cycles and 1 + 4 + 7 + 8 = 20
        // quanta. 3000000000 / 2500 is exactly 1200000 bit/s.
        QVERIFY2(Log().endsWith(QStringLiteral("Quants: 20\nCAN_BR: 0x007C3367")), qPrintable(Log()));
        TypeInto(EditBaud, QStringLiteral("500"));
        // A leading $ marks a hexadecimal number. This one is the largest clock the field accepts.
        TypeInto(EditMck, QStringLiteral("$FFFFFFFF"));
        ClickCalculate();
        QCOMPARE(Log(), QStringLiteral("No good result")); // 4294967295 Hz needs a quantum above 128 cycles
    }

    void returnInAFieldCalculates() {
        for (QLineEdit* edit : {EditDist, EditBaud, EditMck}) {
            // Clearing the log for each field keeps the report of the previous one from passing
            // for a new result.
            MemoLog->clear();
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Return);
            QCOMPARE(Log(), WorkedExampleReport);
        }
    }

    void sliderToolTipShowsItsCount() {
        QCOMPARE(TrackBarQ->toolTip(), QStringLiteral("8 quanta per bit"));
        SlideTo(13);
        QCOMPARE(TrackBarQ->toolTip(), QStringLiteral("13 quanta per bit"));
    }

    void errorDuringADragEndsTheDrag() {
        TypeInto(EditBaud, QStringLiteral("0"));
        const QPoint start = HandleCentre(TrackBarQ);
        QTest::mousePress(TrackBarQ, Qt::LeftButton, {}, start);
        ErrorBoxSeen seen;
        // Armed after the press, because pressing the handle calculates nothing; the move is what
        // opens the box. mouseMove returns once the box is closed.
        CloseNextErrorBox(seen);
        QTest::mouseMove(TrackBarQ, QPoint(TrackBarQ->width() / 2, start.y()));
        QVERIFY(seen.Shown);
        // No release is sent here. If the slider still counted as held down after the box, the
        // next move would drag it on, which the last comparison rules out.
        QVERIFY(!TrackBarQ->isSliderDown());
        const int position = TrackBarQ->sliderPosition();
        QTest::mouseMove(TrackBarQ, QPoint(TrackBarQ->width() - 1, start.y()));
        QCOMPARE(TrackBarQ->sliderPosition(), position);
    }

    void separatorFollowsTheLocaleAndItsChanges() {
        // The new window reads the default locale as it is built. Form was opened before this
        // change and keeps its separator until it receives the LocaleChange event below.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TForm1 german;
        german.findChild<QPushButton*>("BitBtnCalc")->click();
        QVERIFY2(german.findChild<QPlainTextEdit*>("MemoLog")->toPlainText().contains(
                     QStringLiteral("Error, %: -0,16")),
                 "read at start");

        // The running window picks up the new setting when the application is told of it.
        QEvent change(QEvent::LocaleChange);
        QApplication::sendEvent(qApp, &change);
        ClickCalculate();
        QVERIFY2(Log().contains(QStringLiteral("Error, %: -0,16")), qPrintable(Log()));

        // The default locale belongs to the whole process, so it is set back here. The second
        // event also shows that a running window can return to the point.
        QLocale::setDefault(QLocale::c());
        QApplication::sendEvent(qApp, &change);
        ClickCalculate();
        QCOMPARE(Log(), WorkedExampleReport);
    }

    // Run by CTest under LC_ALL=de_DE.UTF-8; elsewhere there is nothing to check.
    void userLocaleGivesTheSeparatorAtStart() {
        if (QLocale::system().language() != QLocale::German)
            QSKIP("needs a German user locale");
        // The system locale has to become the default before the window is built, since the
        // separator is checked without any change event.
        QLocale::setDefault(QLocale::system());
        TForm1 fromUser;
        fromUser.findChild<QPushButton*>("BitBtnCalc")->click();
        QVERIFY(
            fromUser.findChild<QPlainTextEdit*>("MemoLog")->toPlainText().contains(QStringLiteral("-0,16")));
    }
};

// Creates the QApplication that the widgets need and runs the private slots in the order of their
// declaration. The moc output is included after it because the Q_OBJECT class is defined in a
// source file, not a header.
QTEST_MAIN(TForm1Test)
#include "tform1_test.moc"
