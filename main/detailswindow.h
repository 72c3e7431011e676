// The details window beside the calculator: the judgement of whatever the log shows, its findings,
// its summary and the picture of its bit, the expert's choice on request, copy and save.
#pragma once

#include "results/logdetails.h"
#include "timing/judgedtiming.h"
#include "ui_detailswindow.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class DetailsWindow : public QWidget, private Ui::DetailsWindow {
    Q_OBJECT

  public:
    // A window of its own, owned by `calculator`, which it opens beside.
    explicit DetailsWindow(QWidget* calculator);

    // Follows the log: judges its configuration, or says what blocks its failure.
    void ShowLogResult(const LogResult& result, char32_t decimalSeparator);

    // The fields were refused or the calculation failed: `errorBoxText` in place of a result.
    void ShowFailure(const std::string& errorBoxText);

    void RecommendClick();
    void CopyClick();
    void SaveClick();

    // Writes the picture of the configuration shown to `path`: SVG, or PNG when the name ends in
    // .png. A failure is an error box naming the file and the reason; returns whether it worked.
    bool SavePicture(const QString& path);

    // "0x00051741": the word shown, of the log's configuration or of the recommendation.
    QString ShownWord() const;

  private:
    void ShowDetails(const LogDetails& details);
    void AddFinding(Severity level, const QString& text);

    LogResult Shown;
    char32_t DecimalSeparator = U'.';
    std::optional<JudgedTiming> Judged; // of the log, or the recommendation when that is shown
    bool Placed = false;
};
