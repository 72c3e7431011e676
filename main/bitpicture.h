// The picture of one bit, drawn to scale from the same BitDiagram that the SVG and the text draw:
// the segments with their quanta, the sample point, the round trip against the propagation
// segment. Its colours come from the palette, so that it reads in a dark palette too.
#pragma once

#include "diagram/bitdiagram.h"

#include <QWidget>

#include <optional>

class QPainter;

class BitPicture : public QWidget {
    Q_OBJECT

  public:
    explicit BitPicture(QWidget* parent = nullptr);

    // Nothing is drawn without a diagram.
    void SetDiagram(std::optional<BitDiagram> diagram);
    const std::optional<BitDiagram>& Diagram() const { return Shown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void Paint(QPainter& painter, const QRectF& area) const;

    std::optional<BitDiagram> Shown;
};
