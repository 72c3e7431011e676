#include "main/detailswindow.h"

#include "diagram/bitdiagram.h"
#include "diagram/svgdiagram.h"
#include "main/applicationerror.h"
#include "text/quantitytext.h"
#include "text/report.h"
#include "text/timingsummary.h"
#include "timing/comparison.h"
#include "timing/samplepointtarget.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QListWidgetItem>
#include <QSaveFile>
#include <QStyle>

#include <string>
#include <vector>

namespace {

QString Joined(const std::vector<std::string>& lines) {
    QStringList joined;
    for (const std::string& line : lines)
        joined << QString::fromStdString(line);
    return joined.join(u'\n');
}

// The bus the window's calculation assumes: its own delays, no oscillator stated.
BusConditions WindowBus(const CanBitInput& input) {
    return {input.Mck, std::uint32_t{input.Baud} * 1000, input.Dist};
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
    connect(RecommendButton, &QPushButton::clicked, this, &DetailsWindow::RecommendClick);
    connect(CopyButton, &QPushButton::clicked, this, &DetailsWindow::CopyClick);
    connect(SaveButton, &QPushButton::clicked, this, &DetailsWindow::SaveClick);
}

void DetailsWindow::ShowLogResult(const LogResult& result, char32_t decimalSeparator) {
    Shown = result;
    DecimalSeparator = decimalSeparator;
    Notice->setText(Joined(result.Notices));
    Notice->setVisible(!result.Notices.empty());
    if (result.Timing) {
        Judged = Judge(result.Timing->CanBr, WindowBus(result.Input));
        ShowJudged(*Judged, QString::fromStdString(SummaryHeading(
                                Judged->Properties.Quanta,
                                result.Quants ? SummaryOrigin::Slider : SummaryOrigin::AutomaticChoice)));
    } else {
        Judged.reset();
        const QString what =
            result.Quants ? QStringLiteral("%1: the window's split of %2 quanta breaks this limit of the "
                                           "controller.")
                                .arg(QString::fromStdString(result.FailureLine))
                                .arg(*result.Quants)
                          : QStringLiteral("%1: no quanta count from 8 to 25 fits the window's split "
                                           "within the controller's limits.")
                                .arg(QString::fromStdString(result.FailureLine));
        QString why;
        if (const std::optional<RecommendRequest> request = RequestForLog()) {
            Candidate best[1];
            if (Recommend(*request, best) == 1)
                why = QStringLiteral("Recommend finds a timing: %1, %2 quanta.")
                          .arg(QString::fromStdString(CanBrText(best[0].Judged.Word)))
                          .arg(best[0].Judged.Properties.Quanta);
            else
                why = QString::fromStdString(WhyNothingQualifies(*request, ClosestCandidate(*request)));
        } else {
            why = QStringLiteral("Without a main clock there is no timing to recommend.");
        }
        ShowBlocked(what, why);
    }
    if (!isVisible()) {
        QWidget* calculator = parentWidget();
        if (!Placed) {
            move(calculator->frameGeometry().topRight() + QPoint(12, 0));
            Placed = true;
        }
        show();
        // Not every platform honours a show without activation; the calculator keeps the keyboard.
        if (QApplication::activeWindow() != calculator)
            calculator->activateWindow();
    }
}

void DetailsWindow::RecommendClick() {
    const std::optional<RecommendRequest> request = RequestForLog();
    if (!request)
        return;
    Candidate best[1];
    if (Recommend(*request, best) == 0) {
        Judged.reset();
        ShowBlocked(QStringLiteral("Recommend finds no configuration that passes every check."),
                    QString::fromStdString(WhyNothingQualifies(*request, ClosestCandidate(*request))));
        return;
    }
    const std::optional<JudgedTiming> fromLog =
        Shown.Timing ? std::optional<JudgedTiming>(Judge(Shown.Timing->CanBr, request->Bus)) : std::nullopt;
    Judged = best[0].Judged;
    ShowJudged(*Judged, QString::fromStdString(
                            SummaryHeading(Judged->Properties.Quanta, SummaryOrigin::Recommendation) + ": " +
                            CanBrText(Judged->Word)));
    if (!fromLog)
        return;
    std::string against = "Against the log's " + CanBrText(fromLog->Word) + " (" +
                          std::to_string(fromLog->Properties.Quanta) + " quanta), which " +
                          FindingsInShort(fromLog->Checks) + ":";
    if (fromLog->Word == Judged->Word)
        against = "The log shows the same word.";
    else
        for (const std::string& line : DifferenceLines(Judged->Properties, fromLog->Properties))
            against += "\n  " + line;
    Summary->setText(Summary->text() + u'\n' + QString::fromStdString(against));
}

void DetailsWindow::CopyClick() {
    if (Judged)
        QGuiApplication::clipboard()->setText(ShownWord());
}

void DetailsWindow::SaveClick() {
    if (!Judged)
        return;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save picture"), QStringLiteral("can_br_%1.svg").arg(ShownWord()),
        QStringLiteral("SVG picture (*.svg);;PNG image (*.png)"));
    if (!path.isEmpty())
        SavePicture(path);
}

bool DetailsWindow::SavePicture(const QString& path) {
    if (!Judged)
        return false;
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written && path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        written = Picture->Rendered(2).save(&file, "PNG");
    } else if (written) {
        std::vector<std::string> captions;
        for (const Rule rule : Judged->Checks)
            captions.push_back(FindingLine(rule, Judged->Properties));
        const std::string title =
            "CAN_BR " + CanBrText(Judged->Word) + " at " + std::to_string(Shown.Input.Mck) + " Hz, " +
            std::to_string(Shown.Input.Baud) + " kbit/s, " + std::to_string(Shown.Input.Dist) + " m";
        const std::string svg = SvgDiagram(DiagramOf(Judged->Properties), title, captions);
        written = file.write(svg.data(), static_cast<qint64>(svg.size())) == static_cast<qint64>(svg.size());
    }
    if (written && file.commit())
        return true;
    ShowApplicationError(QStringLiteral("Cannot save %1: %2").arg(path, file.errorString()));
    return false;
}

QString DetailsWindow::ShownWord() const {
    return Judged ? QString::fromStdString(CanBrText(Judged->Word)) : QString();
}

void DetailsWindow::ShowJudged(const JudgedTiming& judged, const QString& heading) {
    Heading->setText(heading);
    Summary->setText(Joined(SummaryLines(SummaryFactsOf(judged.Properties), DecimalSeparator)));
    Summary->show();
    Picture->SetDiagram(DiagramOf(judged.Properties));
    Picture->show();
    Findings->clear();
    for (const Rule rule : judged.Checks)
        AddFinding(InfoOf(rule).Level, QString::fromStdString(FindingLine(rule, judged.Properties)));
    if (judged.Checks.Empty())
        AddFinding(Severity::Note, QStringLiteral("No findings: every bit-timing rule holds."));
    Findings->setCurrentItem(nullptr);
    CopyButton->setEnabled(true);
    SaveButton->setEnabled(true);
}

void DetailsWindow::ShowBlocked(const QString& failure, const QString& why) {
    Heading->setText(Shown.Quants
                         ? QStringLiteral("%1 quanta, from the slider: no configuration").arg(*Shown.Quants)
                         : QStringLiteral("The automatic choice: no configuration"));
    Summary->clear();
    Summary->hide();
    Picture->SetDiagram(std::nullopt);
    Picture->hide();
    Findings->clear();
    AddFinding(Severity::Error, QStringLiteral("error: ") + failure);
    AddFinding(Severity::Note, QStringLiteral("note: ") + why);
    Findings->setCurrentItem(nullptr);
    CopyButton->setEnabled(false);
    SaveButton->setEnabled(false);
}

void DetailsWindow::AddFinding(Severity level, const QString& text) {
    new QListWidgetItem(style()->standardIcon(IconOf(level)), text, Findings);
}

std::optional<RecommendRequest> DetailsWindow::RequestForLog() const {
    if (Shown.Input.Mck == 0 || Shown.Input.Baud == 0)
        return std::nullopt;
    const BusConditions bus = WindowBus(Shown.Input);
    return RecommendRequest{bus, SamplePointTargetPermille(*bus.BitRate)};
}
