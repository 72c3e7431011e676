// The toolkit's floor for the calculator's start-up: a bare window with the same ten controls at
// the same places, the same font and caption, and no logic at all.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("AT91 CAN calculator"));
    // The right-hand column sets the width: 176 + 81 = 257.
    window.setFixedSize(257, 340);
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    // The list takes the place of the single family above and is tried in order; the style hint
    // guides the match when none is installed.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    window.setFont(font);

    // Setting the parent hands the control to the window, which deletes it, so the bare new calls
    // below need no delete. Positions count from the window's top left corner.
    auto place = [&window](QWidget* control, int left, int top, int width, int height) {
        control->setParent(&window);
        control->setGeometry(left, top, width, height);
    };
    place(new QLabel(QStringLiteral("Distance, m:")), 0, 0, 63, 17);
    place(new QLineEdit(QStringLiteral("20")), 0, 16, 81, 21);
    place(new QLabel(QStringLiteral("Baud, kbit/s:")), 88, 0, 65, 17);
    place(new QLineEdit(QStringLiteral("500")), 88, 16, 81, 21);
    place(new QLabel(QStringLiteral("Main clock, Hz:")), 176, 0, 78, 17);
    place(new QLineEdit(QStringLiteral("47923200")), 176, 16, 81, 21);
    place(new QPushButton(QStringLiteral("Auto Calculate")), 0, 48, 257, 25);
    place(new QPlainTextEdit, 0, 128, 257, 209);
    // Made outside the call because its range and ticks are set first. It is placed after the text
    // box and so lies above it where they meet: 96 + 33 = 129, one pixel past 128.
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(8, 25);
    slider->setTickPosition(QSlider::TicksBelow);
    place(slider, 0, 96, 257, 33);
    place(new QLabel(QStringLiteral("Quants:")), 0, 80, 41, 17);

    // Shown last, so that the controls appear with their parent; a child added to a visible window
    // stays hidden until shown itself.
    window.show();
    return QApplication::exec();
}
