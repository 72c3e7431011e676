/*
 * Keeps a second window in step with the calculator's log. Log results, failures and
 * recommendations all end in ShowDetails, which replaces the judged timing and the widgets that
 * depend on it. Two pieces of state are kept apart: Shown stays the last log result, while Judged
 * follows what is on display. A recommendation is therefore worked out from the log's input, but
 * copy and save act on the recommendation once it is shown.
 */
#include "main/detailswindow.h"

#include "diagram/bitdiagram.h"
#include "main/applicationerror.h"
#include "results/combination.h"
#include "text/quantitytext.h"
#include "text/report.h"
#include "writers/svgwriter.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QImageReader>
#include <QListWidgetItem>
#include <QSaveFile>
#include <QStyle>

#include <string>
#include <vector>

namespace {

// The newline goes between lines only, so "a" and "b" give "a\nb" and an empty list gives an empty
// string.
QString Joined(const std::vector<std::string>& lines) {
    QStringList joined;
    for (const std::string& line : lines)
        joined << QString::fromStdString(line);
    return joined.join(u'\n');
}

// The picture at twice its size, sharp on a screen of any density. Qt's SVG image plug-in is
// loaded here, on the first save as PNG, not at start.
QImage RenderedSvg(const QByteArray& svg, QString* failure) {
    // The reader opens this buffer itself and reads from it until read() returns, so the buffer
    // must outlive the reader.
    QBuffer source;
    source.setData(svg);
    QImageReader reader(&source, "svg");
    // Set before read(), so that the drawing is rendered at the larger size instead of its pixels
    // being stretched: 300 by 200 comes out as 600 by 400.
    reader.setScaledSize(reader.size() * 2);
    QImage image = reader.read();
    if (image.isNull())
        *failure = reader.errorString();
    return image;
}

QStyle::StandardPixmap IconOf(Severity level) {
    switch (level) {
    case Severity::Error:
        return QStyle::SP_MessageBoxCritical;
    case Severity::Warning:
        return QStyle::SP_MessageBoxWarning;
    case Severity::Note:
        break;
    }
    return QStyle::SP_MessageBoxInformation;
}

} // namespace

DetailsWindow::DetailsWindow(QWidget* calculator) : QWidget(calculator, Qt::Window) {
    setupUi(this);
    // It opens beside the calculator without taking the keyboard from it, and it never keeps the
    // program running once the calculator is closed.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont bold = Heading->font();
    bold.setBold(true);
    Heading->setFont(bold);
    // A field that was not read as typed is a warning, above the findings.
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    NoticeIcon->setPixmap(style()->standardIcon(IconOf(Severity::Warning)).pixmap(iconSize, iconSize));
    NoticeRow->hide();
    connect(RecommendButton, &QPushButton::clicked, this, &DetailsWindow::RecommendClick);
    connect(CopyButton, &QPushButton::clicked, this, &DetailsWindow::CopyClick);
    connect(SaveButton, &QPushButton::clicked, this, &DetailsWindow::SaveClick);
}

// The contents are replaced on every call, but position and activation are touched only when the
// window is hidden, so one already open stays where the user put it.
void DetailsWindow::ShowLogResult(const LogResult& result, char32_t decimalSeparator) {
    Shown = result;
    DecimalSeparator = decimalSeparator;
    Notice->setText(Joined(result.Notices));
    NoticeRow->setVisible(!result.Notices.empty());
    RecommendButton->setEnabled(true);
    ShowDetails(DetailsOfLog(result, decimalSeparator));
    if (!isVisible()) {
        QWidget* calculator = parentWidget();
        if (!Placed) {
            // Only the first opening places the window. topRight() is the frame's last pixel
            // column: a calculator at x 100, 400 wide, ends at 499, and this window starts at 511.
            move(calculator->frameGeometry().topRight() + QPoint(12, 0));
            Placed = true;
        }
        show();
        // Not every platform honours a show without activation; the calculator keeps the keyboard.
        if (QApplication::activeWindow() != calculator)
            calculator->activateWindow();
    }
}

// Shown still holds the previous result here, which is why the recommendation has to be disabled.
void DetailsWindow::ShowFailure(const std::string& errorBoxText) {
    NoticeRow->hide();
    // There are no inputs to recommend for until the next result.
    RecommendButton->setEnabled(false);
    ShowDetails(FailedDetails(errorBoxText));
}

void DetailsWindow::RecommendClick() {
    // Without a request to make from the input, the window keeps what it shows. Shown is not
    // changed, so a repeated click starts from the log's input again.
    if (RequestForLog(Shown.Input))
        ShowDetails(RecommendationForLog(Shown, DecimalSeparator));
}

void DetailsWindow::CopyClick() {
    if (!Judged)
        return;
    QGuiApplication::clipboard()->setText(ShownWord());
    Copied->setText(QStringLiteral("Copied %1.").arg(ShownWord()));
}

void DetailsWindow::SaveClick() {
    if (!Judged)
        return;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save picture"),
        QString::fromStdString(PictureName(At91Descriptor, {Judged->Word, 0}, std::nullopt) + ".svg"),
        QStringLiteral("SVG picture (*.svg);;PNG image (*.png)"));
    if (!path.isEmpty())
        SavePicture(path);
}

// An empty `failure` means that all went well so far. QSaveFile writes to a temporary file and
// replaces `path` only in commit(), so a failure on the way leaves an existing file as it was.
bool DetailsWindow::SavePicture(const QString& path) {
    if (!Judged)
        return false;
    // One picture, whichever the format: the PNG is the SVG document rendered.
    const std::string svg = PictureSvg(PictureTitle(*Judged, CombinationOf(Shown.Input)), *Judged);
    QSaveFile file(path);
    QString failure;
    if (!file.open(QIODevice::WriteOnly)) {
        failure = file.errorString();
    } else if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        // A null image has already filled `failure`, so nothing is written for it.
        const QImage image = RenderedSvg(QByteArray::fromStdString(svg), &failure);
        if (!image.isNull() && !image.save(&file, "PNG"))
            failure = file.errorString();
    } else if (file.write(svg.data(), static_cast<qint64>(svg.size())) != static_cast<qint64>(svg.size())) {
        failure = file.errorString();
    }
    if (failure.isEmpty() && file.commit())
        return true;
    // With `failure` still empty it was commit() that failed, and the reason is in the file.
    ShowApplicationError(
        QStringLiteral("Cannot save %1: %2").arg(path, failure.isEmpty() ? file.errorString() : failure));
    return false;
}

QString DetailsWindow::ShownWord() const {
    return Judged ? QString::fromStdString(CanBrText(Judged->Word)) : QString();
}

void DetailsWindow::ShowDetails(const LogDetails& details) {
    // Set first, because the visibility, the picture and the buttons below are decided by it.
    Judged = details.Judged;
    Heading->setText(QString::fromStdString(details.Heading));
    Summary->setText(Joined(details.Summary));
    Summary->setVisible(Judged.has_value());
    Picture->SetDiagram(Judged ? std::optional(DiagramOf(Judged->Properties)) : std::nullopt);
    Picture->setVisible(Judged.has_value());
    Findings->clear();
    for (const DetailsFinding& finding : details.Findings)
        AddFinding(finding.Level, QString::fromStdString(finding.Text));
    Findings->setCurrentItem(nullptr);
    CopyButton->setEnabled(Judged.has_value());
    SaveButton->setEnabled(Judged.has_value());
    // The note names the word copied earlier, which may not be the one now shown.
    Copied->clear();
}

void DetailsWindow::AddFinding(Severity level, const QString& text) {
    // The list given as parent appends the item and owns it; Findings->clear() deletes it.
    new QListWidgetItem(style()->standardIcon(IconOf(level)), text, Findings);
}
