// The details window beside the calculator, driven through the calculator's real controls.
#include "main/detailswindow.h"
#include "main/tform1.h"
#include "tests/calculatorcontrols.h"

#include "main/bitpicture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x24));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x18, 0x18, 0x1c));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x36));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Highlight, QColor(0x5a, 0x9b, 0xe6));
    return dark;
}

int Lightness(QRgb pixel) { return QColor(pixel).lightness(); }

// Once the event loop runs, the error box that is open then is read into `text` and closed.
void PressOkInTheNextBox(QString& text) {
    QTimer::singleShot(0, [&text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        text = box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
}

// Whether a shared object whose file name holds `name` is mapped into this process.
bool Loaded(const char* name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

} // namespace

class DetailsWindowTest : public QObject, private CalculatorControls {
    Q_OBJECT

  private:
    DetailsWindow* Details() const { return Form->Details(); }
    template <typename Child> Child* Part(const char* name) const {
        return Details()->findChild<Child*>(name);
    }
    QStringList Findings() const { return Items(Part<QListWidget>("Findings")); }
    QString Summary() const { return Part<QLabel>("Summary")->text(); }

  private slots:
    void init() { QVERIFY(OpenCalculator()); }

    void cleanup() { CloseCalculator(); }

    void opensWithTheFirstResultBesideTheCalculatorAndLeavesItTheKeyboard() {
        QVERIFY(Details() == nullptr); // nothing of it exists before the first result
        QVERIFY(!Loaded("libqsvg"));   // nor of the SVG renderer, which only a PNG needs
        ClickCalculate();
        QVERIFY(!Loaded("libqsvg"));
        QVERIFY(Details() != nullptr);
        QVERIFY(Details()->isVisible());
        QCOMPARE(Details()->windowTitle(), QStringLiteral("AT91 CAN calculator — details"));
        QVERIFY(Details()->x() >= Form->frameGeometry().right());
        QCOMPARE(QApplication::activeWindow(), Form.get());
        QVERIFY(Details()->minimumSize() != Details()->maximumSize()); // resizable
    }

    void startValuesShowTheDatasheetFindingsAndTheSamplePointNote() {
        ClickCalculate();
        const QStringList findings = Findings();
        QCOMPARE(findings.size(), 3);
        // The error first, then the warning, then the note.
        QVERIFY(findings[0].startsWith(QStringLiteral("error: sjw: SJW is 3 quanta")));
        QVERIFY(findings[1].startsWith(QStringLiteral("warning: phase2-max: Phase segment 2 of 3 quanta")));
        QVERIFY(findings[2].startsWith(QStringLiteral("note: sample-point: The sample point at 62.5 %")));
        QCOMPARE(Part<QLabel>("Heading")->text(), QStringLiteral("8 quanta, the automatic choice"));
        QVERIFY2(Summary().contains(QStringLiteral("Sample point: 62.5 %")), qPrintable(Summary()));
        QVERIFY(Summary().contains(QStringLiteral("Bit rate: 499200.0 bit/s, -0.16 % against 500000 bit/s")));
        QVERIFY(
            Summary().contains(QStringLiteral("Tolerance: ± 0.99 % per node; the bit-rate error leaves")));
        QVERIFY(Summary().contains(QStringLiteral("Longest bus covered: 30 m")));
        QVERIFY(Part<BitPicture>("Picture")->Diagram().has_value());
        QVERIFY(!Part<QLabel>("Notice")->isVisibleTo(Details()));
        QVERIFY(!Part<QLabel>("NoticeIcon")->isVisibleTo(Details()));
        // Each finding reads without colour: its severity is a word, and it has an icon.
        QVERIFY(!Part<QListWidget>("Findings")->item(1)->icon().isNull());
    }

    void summaryNamesTheSlidersCountAndFollowsTheLog() {
        ClickCalculate();
        SlideTo(16);
        QCOMPARE(Part<QLabel>("Heading")->text(), QStringLiteral("16 quanta, from the slider"));
        QCOMPARE(Details()->ShownWord(), QStringLiteral("0x00053255"));
        SlideTo(24); // "Error: Phase1>7": what blocks, and what Recommend finds
        QVERIFY(MemoLog->toPlainText() == QStringLiteral("Error: Phase1>7"));
        const QStringList findings = Findings();
        QCOMPARE(findings.size(), 2);
        QVERIFY2(findings[0].startsWith(QStringLiteral("error: Phase1>7: the window's split of 24 quanta")),
                 qPrintable(findings[0]));
        // The count the user picked first, then recommend's own choice: the advice at91canbr gives.
        QCOMPARE(findings[1],
                 QStringLiteral("note: recommend --quants 24 finds 0x00033776: sample point 70.8 %, "
                                "tolerance ± 0.83 % per node, bit-rate error -0.16 %; recommend "
                                "finds 0x00051741, 16 quanta."));
        QVERIFY(!Part<QPushButton>("CopyButton")->isEnabled());
    }

    void recommendShowsTheExpertsChoiceAndHowItDiffers() {
        ClickCalculate();
        QTest::mouseClick(Part<QPushButton>("RecommendButton"), Qt::LeftButton);
        QCOMPARE(Details()->ShownWord(), QStringLiteral("0x00051741"));
        QCOMPARE(Part<QLabel>("Heading")->text(), QStringLiteral("16 quanta, recommended: 0x00051741"));
        QVERIFY2(
            Summary().contains(QStringLiteral("Against the log's 0x000B2112 (8 quanta), which breaks: "
                                              "sjw (error), phase2-max (warning), sample-point (note):")),
            qPrintable(Summary()));
        QVERIFY(Summary().contains(QStringLiteral("sample point 87.5 % instead of 62.5 %")));
        // Both at 47.9232 MHz miss by -0.16 %: only the values that differ are compared.
        QVERIFY2(!Summary().contains(QStringLiteral("bit-rate error -0.16 % instead")),
                 qPrintable(Summary()));
        QCOMPARE(Findings(), QStringList{QStringLiteral("No findings: every bit-timing rule holds.")});
        // The log is untouched; the next result is followed again.
        QVERIFY(MemoLog->toPlainText().endsWith(QStringLiteral("CAN_BR: 0x000B2112")));
        ClickCalculate();
        QCOMPARE(Details()->ShownWord(), QStringLiteral("0x000B2112"));
    }

    void copyPutsTheWordShownOnTheClipboardAndSaysSo() {
        ClickCalculate();
        QTest::mouseClick(Part<QPushButton>("CopyButton"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0x000B2112"));
        QCOMPARE(Part<QLabel>("Copied")->text(), QStringLiteral("Copied 0x000B2112."));
        QTest::mouseClick(Part<QPushButton>("RecommendButton"), Qt::LeftButton);
        QCOMPARE(Part<QLabel>("Copied")->text(), QString()); // of the word no longer shown
        QTest::mouseClick(Part<QPushButton>("CopyButton"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0x00051741"));
        QCOMPARE(Part<QLabel>("Copied")->text(), QStringLiteral("Copied 0x00051741."));
    }

    // Each field with its real default: the notice names the value the log was computed with.
    void aFieldThatIsNotAWholeNumberIsNamedWithTheValueUsed_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("notice");
        QTest::newRow("distance") << "EditDist"
                                  << "20m"
                                  << "Distance, m: \"20m\" is not a whole number; computed with 10.";
        QTest::newRow("bit rate") << "EditBaud"
                                  << "500.5"
                                  << "Baud, kbit/s: \"500.5\" is not a whole number; computed with 200.";
        // Beyond 16 bits: a notice must not narrow the default it names.
        QTest::newRow("clock") << "EditMck"
                               << "abc"
                               << "Main clock, Hz: \"abc\" is not a whole number; computed with 47923200.";
        QTest::newRow("empty clock") << "EditMck"
                                     << ""
                                     << "Main clock, Hz: \"\" is not a whole number; computed with 47923200.";
    }
    void aFieldThatIsNotAWholeNumberIsNamedWithTheValueUsed() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, notice);
        auto* edit = Form->findChild<QLineEdit*>(field);
        const QString start = edit->text();
        TypeInto(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        // The log is the specification's report for the field's default.
        QVERIFY(MemoLog->toPlainText().startsWith(QStringLiteral("Brp: ")));
        auto* shown = Part<QLabel>("Notice");
        QVERIFY(shown->isVisibleTo(Details()));
        QVERIFY(Part<QLabel>("NoticeIcon")->isVisibleTo(Details())); // a warning, with its icon
        QVERIFY(!Part<QLabel>("NoticeIcon")->pixmap().isNull());
        QCOMPARE(shown->text(), notice);
        TypeInto(edit, start);
        ClickCalculate();
        QVERIFY(!shown->isVisibleTo(Details()));
    }

    // A refused field, or a calculation that fails, leaves nothing of the last result: the error
    // box's text heads the details, with no configuration to copy or save.
    void aRefusalOrAFailureClearsTheDetails_data() {
        QTest::addColumn<QString>("baud");
        QTest::addColumn<QString>("heading");
        QTest::newRow("refused") << "66036"
                                 << "Baud, kbit/s: 66036 is outside 0..65535.";
        QTest::newRow("division by zero") << "0"
                                          << "Floating point division by zero.";
    }
    void aRefusalOrAFailureClearsTheDetails() {
        QFETCH(QString, baud);
        QFETCH(QString, heading);
        ClickCalculate();
        QTest::mouseClick(Part<QPushButton>("RecommendButton"), Qt::LeftButton);
        QCOMPARE(Details()->ShownWord(), QStringLiteral("0x00051741"));
        TypeInto(EditBaud, baud);
        QString boxText;
        PressOkInTheNextBox(boxText);
        QTest::keyClick(EditBaud, Qt::Key_Return);
        QCOMPARE(boxText, heading);
        QCOMPARE(Part<QLabel>("Heading")->text(), heading);
        QCOMPARE(Details()->ShownWord(), QString());
        QVERIFY(Findings().isEmpty());
        QVERIFY(!Part<QLabel>("Summary")->isVisibleTo(Details()));
        QVERIFY(!Part<BitPicture>("Picture")->isVisibleTo(Details()));
        for (const char* button : {"CopyButton", "SaveButton", "RecommendButton"})
            QVERIFY2(!Part<QPushButton>(button)->isEnabled(), button);
        QVERIFY(!Details()->SavePicture(QDir::temp().filePath(QStringLiteral("at91-stale.svg"))));
        TypeInto(EditBaud, QStringLiteral("500"));
        ClickCalculate();
        QCOMPARE(Details()->ShownWord(), QStringLiteral("0x000B2112"));
        QVERIFY(Part<QPushButton>("RecommendButton")->isEnabled());
    }

    void savesSvgAndPngAndAFailedSaveShowsTheErrorBox() {
        ClickCalculate();
        QTemporaryDir folder;
        QVERIFY(Details()->SavePicture(folder.filePath(QStringLiteral("bit.svg"))));
        QFile svg(folder.filePath(QStringLiteral("bit.svg")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(svg.readAll().contains("<svg"));
        QVERIFY(Details()->SavePicture(folder.filePath(QStringLiteral("bit.png"))));
        QVERIFY(Loaded("libqsvg"));
        // The PNG is the SVG document rendered at twice its size, title and findings included.
        QImageReader svgSize(folder.filePath(QStringLiteral("bit.svg")), "svg");
        const QImage png(folder.filePath(QStringLiteral("bit.png")));
        QCOMPARE(png.size(), svgSize.size() * 2);

        QString boxText;
        PressOkInTheNextBox(boxText);
        const QString missing = folder.filePath(QStringLiteral("no/such/folder/bit.svg"));
        QVERIFY(!Details()->SavePicture(missing));
        QVERIFY2(boxText.startsWith(QStringLiteral("Cannot save ") + missing + QStringLiteral(": ")),
                 qPrintable(boxText));
    }

    void closingHidesAndCtrlDBringsItBack() {
        ClickCalculate();
        Details()->close();
        QVERIFY(!Details()->isVisible());
        QVERIFY(Form->isVisible());
        QTest::keyClick(Form.get(), Qt::Key_D, Qt::ControlModifier);
        QVERIFY(Details()->isVisible());
    }

    void closingTheCalculatorEndsTheProgram() {
        ClickCalculate();
        QVERIFY(Details()->isVisible());
        // As the program runs: the event loop ends when the calculator closes, details open or not.
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        QTimer::singleShot(0, Form.get(), [this] { Form->close(); });
        QTimer guard; // ends the loop should the close not end it
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, &QCoreApplication::quit);
        guard.start(5000);
        QCoreApplication::exec();
        QVERIFY(guard.isActive());
        QCOMPARE(lastClosed.count(), 1);
    }

    void everyPartIsNamedForScreenReadersAndReachedByKeyboard() {
        ClickCalculate();
        const QList<QPair<const char*, QString>> named = {{"Findings", QStringLiteral("Findings")},
                                                          {"Picture", QStringLiteral("Bit timing picture")},
                                                          {"RecommendButton", QStringLiteral("Recommend")},
                                                          {"CopyButton", QStringLiteral("Copy CAN_BR")},
                                                          {"SaveButton", QStringLiteral("Save picture...")}};
        for (const auto& [name, expected] : named) {
            auto* widget = Part<QWidget>(name);
            QVERIFY2(widget, name);
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), expected);
        }
        // The labels that carry the content are read out as they stand, no name in their place.
        EditMck->setText(QStringLiteral("abc"));
        ClickCalculate();
        for (const char* name : {"Heading", "Summary", "Notice"}) {
            auto* label = Part<QLabel>(name);
            QVERIFY2(!label->text().isEmpty(), name);
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), label->text());
        }
        for (const char* name : {"Findings", "RecommendButton", "CopyButton", "SaveButton"})
            QVERIFY2(Part<QWidget>(name)->focusPolicy() & Qt::TabFocus, name);
    }

    // The picture takes its colours from the palette: on a dark one its ground is dark and its
    // labels light. With AT91_SCREENSHOTS set to a folder, both windows are saved there too.
    void readsInALightAndADarkPalette() {
        ClickCalculate();
        const QPalette light = QApplication::palette();
        for (const bool dark : {false, true}) {
            QApplication::setPalette(dark ? DarkPalette() : light);
            Details()->resize(640, 520);
            QCoreApplication::processEvents();
            const QImage picture = Part<BitPicture>("Picture")->grab().toImage();
            const int ground = Lightness(picture.pixel(2, 2));
            QVERIFY2(dark ? ground < 80 : ground > 150, qPrintable(QString::number(ground)));
            const QString folder = qEnvironmentVariable("AT91_SCREENSHOTS");
            if (!folder.isEmpty()) {
                const QString name = dark ? QStringLiteral("dark") : QStringLiteral("light");
                Form->grab().save(QDir(folder).filePath(QStringLiteral("calculator-%1.png").arg(name)));
                Details()->grab().save(QDir(folder).filePath(QStringLiteral("details-%1.png").arg(name)));
            }
        }
        QApplication::setPalette(light);
    }
};

QTEST_MAIN(DetailsWindowTest)
#include "detailswindow_test.moc"
