/*
 * A Qt widget that paints one bit as a scaled bar of segments, with its sample point and, when
 * known, the round trip beneath. SetDiagram stores the diagram and asks for a repaint; paintEvent
 * then passes the widget's whole rectangle to Paint, which derives positions from the font's line
 * height and the width of a quantum. Without a diagram nothing is drawn.
 */
#include "main/bitpicture.h"

#include "diagram/diagramcolours.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

BitPicture::BitPicture(QWidget* parent) : QWidget(parent) {
    // Takes whatever width is offered; the hinted height is the least it accepts, though it may
    // grow.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setFocusPolicy(Qt::NoFocus);
}

// An empty optional clears the picture. update() only schedules the repaint, so several calls in a
// row can end in one.
void BitPicture::SetDiagram(std::optional<BitDiagram> diagram) {
    Shown = std::move(diagram);
    update();
}

// Paint uses 7.9 line heights down to the end of the caption's box (1.4 + 2 + 1.8 + 0.7 + 2), so 8
// hold it. Change this together with those offsets.
QSize BitPicture::sizeHint() const { return {480, 8 * fontMetrics().height()}; }

QSize BitPicture::minimumSizeHint() const { return {240, 8 * fontMetrics().height()}; }

void BitPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter, QRectF(rect()));
}

void BitPicture::Paint(QPainter& painter, const QRectF& area) const {
    if (!Shown)
        return;
    const BitDiagram& d = *Shown;
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    const qreal line = painter.fontMetrics().height();
    const qreal margin = line / 2;
    const qreal left = area.left() + margin, width = area.width() - 2 * margin;
    // Quanta must not be zero. With a line height of 16 and an area 480 wide, the margins leave
    // 464, so 16 quanta get 29 pixels each.
    const qreal perQuantum = width / d.Quanta; // the bit to scale: every quantum lasts the same
    const qreal barTop = area.top() + line * 1.4, barHeight = line * 2;

    // The segments, named above, their quanta inside.
    qreal x = left;
    for (const DiagramSegment& segment : d.Segments) {
        const QRectF box(x, barTop, perQuantum * segment.Quanta, barHeight);
        painter.fillRect(box, QColor(QRgb{SegmentFillOf(segment.Mark)}));
        // An outline in the window's own colour reads as a gap between neighbouring segments.
        painter.setPen(QPen(colours.color(QPalette::Window), 1));
        painter.drawRect(box);
        painter.setPen(colours.color(QPalette::WindowText));
        painter.drawText(QRectF(box.left(), area.top(), box.width(), barTop - area.top()),
                         Qt::AlignHCenter | Qt::AlignBottom, QString::fromLatin1(segment.Name));
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("%1 tq").arg(segment.Quanta));
        // Each box starts where the previous one ended, so the bar fills the width when the
        // segments' quanta add up to the bit's.
        x += box.width();
    }
    painter.setPen(QPen(Qt::white, 1));
    // Short ticks at the inner borders only; the ends of the bit already have the boxes' edges.
    for (unsigned q = 1; q < d.Quanta; ++q)
        painter.drawLine(QPointF(left + perQuantum * q, barTop + barHeight - line / 3),
                         QPointF(left + perQuantum * q, barTop + barHeight));

    // The sample point, its label kept inside the picture.
    const qreal sampleX = left + perQuantum * d.QuantaBeforeSample;
    const QColor sampleInk = colours.color(QPalette::Highlight);
    painter.setPen(QPen(sampleInk, 2));
    painter.drawLine(QPointF(sampleX, barTop - line / 4), QPointF(sampleX, barTop + barHeight + line / 2));
    const QString sampleLabel = QString::fromStdString(d.SampleLabel);
    const qreal labelWidth = painter.fontMetrics().horizontalAdvance(sampleLabel);
    // With left 8, width 464, a label of 100 and the sample at 450, centring would give 400; the
    // limit of 372 keeps the label's end inside.
    const qreal labelLeft = std::clamp(sampleX - labelWidth / 2, left, left + width - labelWidth);
    painter.setPen(colours.color(QPalette::WindowText));
    painter.drawText(QRectF(labelLeft, barTop + barHeight + line / 2, labelWidth + 1, line), Qt::AlignLeft,
                     sampleLabel);

    // The round trip from the start of the propagation segment, cut at the end of the bit.
    if (d.RoundTrip && d.QuantumNs) {
        const qreal tripTop = barTop + barHeight + line * 1.8;
        const qreal start = left + perQuantum;
        // A trip of 250 ns at 125 ns a quantum is 2 quanta, 58 pixels at 29 each.
        const qreal tripWidth = std::min(d.RoundTrip->Ns / *d.QuantumNs * perQuantum, left + width - start);
        painter.fillRect(QRectF(start, tripTop, tripWidth, line * 0.6),
                         d.RoundTrip->Covered ? colours.color(QPalette::Highlight)
                                              : QColor(QRgb{ShortRoundTripFill}));
        painter.setPen(colours.color(QPalette::WindowText));
        // The box is two lines high and wraps at the picture's width, so a long caption can take a
        // second line.
        painter.drawText(QRectF(left, tripTop + line * 0.7, width, line * 2),
                         Qt::AlignLeft | Qt::TextWordWrap, QString::fromStdString(d.RoundTrip->Caption));
    }
}
