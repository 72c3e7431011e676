// A long seeded run of random user actions on the window: it must keep responding, keep a valid
// log, and not grow in memory.
#include "main/tform1.h"
#include "tests/logforms.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <malloc.h>
#include <random>

namespace {

constexpr int Actions = 3000;
// A fixed seed makes the same build draw the same actions again, so a failing action number can be
// reproduced.
constexpr unsigned Seed = 20261222;

// A line edit keeps every edit for undo, about 16 bytes per character typed or deleted, for as
// long as it lives: that is the user's history, not what this test is after. setText starts a
// new history in the same buffer.
void ForgetUndoHistories(TForm1& form) {
    for (QLineEdit* edit : form.findChildren<QLineEdit*>())
        edit->setText(edit->text());
}

// Adds the bytes in use in the ordinary heap to those in separately mapped blocks, where glibc
// puts large allocations. Freed memory that the allocator keeps is not counted, so it does not
// look like growth.
std::size_t LiveHeapBytes() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// Acts on widgets owned by the form, which must outlive it. Every choice comes from the one
// generator, so adding or moving a Pick call changes all the actions after it.
class RandomUser {
  public:
    explicit RandomUser(TForm1& form)
        : Edits{form.findChild<QLineEdit*>("EditDist"), form.findChild<QLineEdit*>("EditBaud"),
                form.findChild<QLineEdit*>("EditMck")},
          Button(form.findChild<QPushButton*>("BitBtnCalc")), Slider(form.findChild<QSlider*>("TrackBarQ")) {}

    // Fills each field to its limit once, so the undo buffers reach their largest size up front.
    void FillEveryField() {
        // 40000 characters are more than the 32767 a QLineEdit takes by default.
        for (unsigned field = 0; field < 3; ++field) {
            Paste(field, QString(40000, u'7'));
            Paste(field, QString(40000, u'0'));
        }
    }

    void Act() {
        // Pick(9) gives 0 to 8: slider keys have two chances in nine, and default is just the 8.
        // That one types into field 1, EditBaud, a zero at least one time in ten, to provoke the
        // error box the test insists on.
        switch (Pick(9)) {
        case 0:
            Type(Pick(3), RandomText(Pick(12)));
            break;
        case 1:
            Type(Pick(3), Sensible());
            break;
        case 2:
            // One paste in twenty is 1 to 40000 characters long, the others 0 to 199.
            Paste(Pick(3), RandomText(Pick(20) == 0 ? 1 + Pick(40000) : Pick(200)));
            break;
        case 3:
            QTest::mouseClick(Button, Qt::LeftButton);
            break;
        case 4:
        case 5:
            PressSliderKey();
            break;
        case 6:
            Wheel();
            break;
        case 7:
            Drag();
            break;
        default:
            Type(1, Pick(10) == 0 ? QStringLiteral("0") : Sensible());
            break;
        }
    }

  private:
    // Gives 0 to count - 1, both included. count must not be 0, which would wrap to the largest
    // unsigned.
    unsigned Pick(unsigned count) { return std::uniform_int_distribution<unsigned>(0, count - 1)(Random); }

    QString RandomText(unsigned length) {
        static const QString alphabet =
            QStringLiteral("0123456789abcdefABCDEFxX$+- .,\t\u00e9\u20ac\u0662\U0001F600\x01\x7f");
        QString text;
        // Picks UTF-16 units, not characters: the emoji takes two units, so half of its surrogate
        // pair can turn up alone.
        for (unsigned i = 0; i < length; ++i)
            text += alphabet.at(static_cast<int>(Pick(static_cast<unsigned>(alphabet.size()))));
        return text;
    }

    QString Sensible() {
        // Ordinary values mixed with awkward spellings and limits: 0x2DB4000 is 47923200 in
        // hexadecimal, and 65536 is one more than 16 bits hold. Any of them may land in any field.
        static const QStringList values = {"20",    "500", "47923200",  "48000000", "1000",
                                           "125",   "$1F", "0x2DB4000", "  40",     "-1",
                                           "65536", "0",   "",          "250",      "8000000"};
        return values.at(static_cast<int>(Pick(static_cast<unsigned>(values.size()))));
    }

    void Type(unsigned field, const QString& text) {
        QLineEdit* edit = Edits[field];
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // QTest's key clicks take Latin-1 only: each character goes as a key with its text.
        for (const char32_t character : text.toUcs4()) {
            // Going by code points keeps a surrogate pair together in one key press.
            const QString typed = QString::fromUcs4(&character, 1);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, typed);
            QApplication::sendEvent(edit, &press);
            QApplication::sendEvent(edit, &release);
        }
    }

    void Paste(unsigned field, const QString& text) {
        QApplication::clipboard()->setText(text);
        QLineEdit* edit = Edits[field];
        edit->setFocus();
        // Half of the pastes replace the content, the others go in at the cursor, so text can pile
        // up to the field's limit.
        if (Pick(2) == 0)
            edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }

    void PressSliderKey() {
        static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown,
                                       Qt::Key_Home, Qt::Key_End,   Qt::Key_Up,     Qt::Key_Down};
        Slider->setFocus();
        // The count must match the number of keys above.
        QTest::keyClick(Slider, keys[Pick(8)]);
    }

    void Wheel() {
        const QPointF at(Slider->width() / 2.0, Slider->height() / 2.0);
        // 120 is one notch of a common mouse wheel, in Qt's eighths of a degree; the sign picks
        // the direction.
        QWheelEvent wheel(at, Slider->mapToGlobal(at), QPoint(), QPoint(0, Pick(2) == 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Slider, &wheel);
    }

    void Drag() {
        const int y = Slider->height() / 2;
        QTest::mousePress(Slider, Qt::LeftButton, {},
                          QPoint(static_cast<int>(Pick(static_cast<unsigned>(Slider->width()))), y));
        // None to three moves, then always a release, so the slider is never left held for the
        // next action.
        for (unsigned step = Pick(4); step > 0; --step)
            QTest::mouseMove(Slider,
                             QPoint(static_cast<int>(Pick(static_cast<unsigned>(Slider->width()))), y));
        QTest::mouseRelease(Slider, Qt::LeftButton, {},
                            QPoint(static_cast<int>(Pick(static_cast<unsigned>(Slider->width()))), y));
    }

    std::mt19937 Random{Seed};
    QLineEdit* Edits[3];
    QPushButton* Button;
    QSlider* Slider;
};

} // namespace

class TForm1RobustnessTest : public QObject {
    Q_OBJECT

  private slots:
    void randomActionsKeepTheWindowWorkingAndTheLogValid() {
        // Set before the form exists, because the log is checked below with the default full stop
        // as separator.
        QLocale::setDefault(QLocale::c());
        TForm1 form;
        form.show();
        // Key events and focus need an active window.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* log = form.findChild<QPlainTextEdit*>("MemoLog");

        int errorBoxes = 0;
        QTimer closer;
        // A message box that runs its own event loop holds up the action that opened it. The timer
        // still fires inside that loop, presses OK and lets the action return; the count proves
        // later that it happened.
        connect(&closer, &QTimer::timeout, [&errorBoxes] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++errorBoxes;
                box->button(QMessageBox::Ok)->click();
            }
        });
        closer.start(0);

        RandomUser user(form);
        // Done before the heap is first measured, so the buffers' one-time growth is not taken for
        // a leak.
        user.FillEveryField();
        [[maybe_unused]] std::size_t heapAfterWarmUp = 0; // read where the heap is the program's own
        for (int action = 0; action < Actions; ++action) {
            user.Act();
            QCoreApplication::processEvents();
            ForgetUndoHistories(form);
            QVERIFY2(QApplication::activeModalWidget() == nullptr, "an error box stayed open");
            QVERIFY(form.isVisible() && form.isEnabled());
            const std::string text = log->toPlainText().toStdString();
            // An empty log is allowed here because IsValidLog rejects it: it splits into one empty
            // line, which is no failure text.
            QVERIFY2(text.empty() || IsValidLog(text),
                     (std::to_string(action) + ": " + LogProblem(text)).c_str());
            // Measured after action 750, which leaves 2249 actions to the end; with 1 MiB allowed,
            // a steady leak of about 470 bytes an action fails the test.
            if (action == Actions / 4)
                heapAfterWarmUp = LiveHeapBytes();
        }
        // Without this, a run that never opened the box would pass without having tested it.
        QVERIFY2(errorBoxes > 0, "the run never met a zero bit rate");
#if !defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer has its own allocator, and its leak check covers that build.
        const auto growth = static_cast<long long>(LiveHeapBytes()) - static_cast<long long>(heapAfterWarmUp);
        // growth is signed because the heap may also have shrunk, which an unsigned difference
        // would show as a huge number.
        QVERIFY2(growth < 1024 * 1024, qPrintable(QStringLiteral("the heap grew by %1 bytes").arg(growth)));
#endif
    }
};

// Supplies main with the QApplication. The moc output is included after it because the Q_OBJECT
// class is defined in this source file, not in a header.
QTEST_MAIN(TForm1RobustnessTest)
#include "tform1_robustness_test.moc"
