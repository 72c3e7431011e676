// The calculator's one window: three input fields, the automatic and manual modes, the log.
#pragma once

#include "ui_tform1.h"

#include "calc/canbittiming.h"
#include "results/logdetails.h"
#include "text/inputtexts.h"

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class DetailsWindow;

class TForm1 : public QWidget, private Ui::TForm1 {
    Q_OBJECT

  public:
    explicit TForm1(QWidget* parent = nullptr);

    // "Auto Calculate": the best quanta count, or "No good result".
    void BitBtnCalcClick();
    // Every scroll notification of the quanta slider: the configuration for its position.
    void TrackBarQChange();
    // Ctrl+D and the log's "Show details": the details window again, once there is a result.
    void ShowDetailsClick();

    // Made with the first result; until then nothing of it exists.
    DetailsWindow* Details() const { return DetailsPane; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // False when a field holds an integer it cannot hold: the user has been told, and the
    // input must not be computed with.
    bool ReadInput(CanBitInput& input);
    void ShowResult(const CanBitTiming& timing);
    template <typename Handler> void Dispatch(Handler handler);
    // The error box for a field whose integer it cannot hold, `refusal` its message.
    void RefuseField(InputField field, const std::string& refusal);
    // A refusal or a failed calculation, with the error box's message, in the details if open.
    void ShowFailureInDetails(const std::string& message);
    QString FieldName(InputField field) const;
    void FollowInDetails(LogResult result);
    void MemoLogContextMenu(const QPoint& position);
    void ShowQuantsToolTip(int quants);
    void ReadDecimalSeparator();

    QString Line; // the log line under construction
    char32_t DecimalSeparator = U'.';
    std::vector<std::string> UnreadNotices; // of the fields the last ReadInput computed with their default
    DetailsWindow* DetailsPane = nullptr;
};

// The window the program runs, while it runs.
extern TForm1* Form1;
