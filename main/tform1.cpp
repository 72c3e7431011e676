#include "main/tform1.h"

#include "main/applicationerror.h"
#include "main/detailswindow.h"
#include "text/decimalseparator.h"
#include "text/errorboxtext.h"
#include "text/fieldsreading.h"
#include "text/report.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QShortcut>

#include <array>
#include <exception>
#include <string>
#include <string_view>

TForm1* Form1 = nullptr;

namespace {

std::u16string_view Utf16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// Static texts size themselves to their text. A fallback font wider than the designed one must
// not push a label out past the window's right edge, where it would be cut.
void FitLabel(QLabel* label) {
    label->adjustSize();
    const int overhang = label->geometry().right() + 1 - label->parentWidget()->width();
    if (overhang > 0)
        label->move(label->x() - overhang, label->y());
}

// The form is designed for MS Sans Serif. Where it is missing, a font of Arial's metrics keeps the
// texts close to their designed widths, and after that the system's sans-serif serves. Known to
// the font database before the first control exists, the fallback is resolved once, as the
// controls are built, instead of laying every control out again in a second font.
void SubstituteForTheDesignedFont(const QString& designed) {
    QFont::insertSubstitutions(designed, {QStringLiteral("Microsoft Sans Serif"),
                                          QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    SubstituteForTheDesignedFont(QStringLiteral("MS Sans Serif"));
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    for (QLabel* label : {StaticText1, StaticText2, StaticText3, StaticText4})
        FitLabel(label);
    ReadDecimalSeparator();
    EditDist->setFocus();

    // Like a window procedure, every handler runs through Dispatch, which hands an escaping
    // exception to the application's error report: Qt's own frames are not built to carry one.
    connect(BitBtnCalc, &QPushButton::clicked, this, [this] { Dispatch(&TForm1::BitBtnCalcClick); });
    // actionTriggered comes for every key press, wheel step, groove click and drag step, before
    // the value moves; sliderReleased is the end of a drag, moved or not.
    connect(TrackBarQ, &QSlider::actionTriggered, this, [this] { Dispatch(&TForm1::TrackBarQChange); });
    connect(TrackBarQ, &QSlider::sliderReleased, this, [this] { Dispatch(&TForm1::TrackBarQChange); });
    // Return in a field asks for what the button does, as in a dialog with a default button.
    for (QLineEdit* edit : {EditDist, EditBaud, EditMck})
        connect(edit, &QLineEdit::returnPressed, this, [this] { Dispatch(&TForm1::BitBtnCalcClick); });
    connect(TrackBarQ, &QSlider::sliderMoved, this, &TForm1::ShowQuantsToolTip);
    connect(TrackBarQ, &QSlider::valueChanged, this, &TForm1::ShowQuantsToolTip);
    ShowQuantsToolTip(TrackBarQ->value());
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this), &QShortcut::activated, this,
            &TForm1::ShowDetailsClick);
    MemoLog->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MemoLog, &QWidget::customContextMenuRequested, this, &TForm1::MemoLogContextMenu);
}

void TForm1::BitBtnCalcClick() {
    CanBitInput input;
    if (!ReadInput(input))
        return;
    MemoLog->clear();
    CanBitTiming timing;
    const bool found = CalcAuto(&input, &timing);
    if (found)
        ShowResult(timing);
    else
        MemoLog->setPlainText(QString::fromUtf8(NoGoodResultText.data(), NoGoodResultText.size()));
    FollowInDetails(
        LogResultOf(input, std::nullopt, timing, found ? nullptr : NoGoodResultText.data(), UnreadNotices));
}

void TForm1::TrackBarQChange() {
    CanBitInput input;
    if (!ReadInput(input))
        return;
    CanBitTiming timing;
    // The slider position, not its value: during an action the value has not moved yet.
    const auto quants = static_cast<std::uint8_t>(TrackBarQ->sliderPosition());
    const char* message = CalcManual(&input, &timing, quants);
    MemoLog->clear();
    if (message == nullptr) {
        ShowResult(timing);
    } else {
        Line = QString::fromStdString(ManualErrorLine(message));
        MemoLog->appendPlainText(Line);
    }
    FollowInDetails(LogResultOf(input, quants, timing, message, UnreadNotices));
}

void TForm1::ShowDetailsClick() {
    if (DetailsPane == nullptr)
        return;
    DetailsPane->show();
    DetailsPane->raise();
    DetailsPane->activateWindow();
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        ReadDecimalSeparator();
    QWidget::changeEvent(event);
}

bool TForm1::ReadInput(CanBitInput& input) {
    const std::array<std::string, 3> texts{EditDist->text().toStdString(), EditBaud->text().toStdString(),
                                           EditMck->text().toStdString()};
    const std::array<std::string, 3> labels{FieldName(InputField::Dist).toStdString(),
                                            FieldName(InputField::Baud).toStdString(),
                                            FieldName(InputField::Mck).toStdString()};
    const FieldsReading reading =
        ReadFields({{texts[0], texts[1], texts[2]}, {labels[0], labels[1], labels[2]}});
    if (!reading.Input) {
        RefuseField(*reading.Refused, reading.Refusal);
        return false;
    }
    input = *reading.Input;
    UnreadNotices = reading.Notices;
    return true;
}

QString TForm1::FieldName(InputField field) const {
    const QLabel* labels[] = {StaticText1, StaticText2, StaticText3};
    QString name = labels[static_cast<int>(field)]->text();
    if (name.endsWith(u':'))
        name.chop(1);
    return name;
}

void TForm1::FollowInDetails(LogResult result) {
    if (DetailsPane == nullptr)
        DetailsPane = new DetailsWindow(this);
    DetailsPane->ShowLogResult(result, DecimalSeparator);
}

void TForm1::MemoLogContextMenu(const QPoint& position) {
    QMenu* menu = MemoLog->createStandardContextMenu();
    menu->addSeparator();
    QAction* details = menu->addAction(QStringLiteral("Show details"), QKeySequence(Qt::CTRL | Qt::Key_D));
    details->setEnabled(DetailsPane != nullptr);
    connect(details, &QAction::triggered, this, &TForm1::ShowDetailsClick);
    menu->exec(MemoLog->mapToGlobal(position));
    delete menu;
}

void TForm1::RefuseField(InputField field, const std::string& refusal) {
    QLineEdit* const edits[] = {EditDist, EditBaud, EditMck};
    QLineEdit* edit = edits[static_cast<int>(field)];
    // Nothing stale may stand next to the refused text.
    MemoLog->clear();
    ShowFailureInDetails(refusal);
    ShowApplicationError(QString::fromStdString(refusal));
    edit->setFocus();
    edit->selectAll();
}

void TForm1::ShowFailureInDetails(const std::string& message) {
    if (DetailsPane != nullptr)
        DetailsPane->ShowFailure(ErrorBoxText(message));
}

void TForm1::ShowQuantsToolTip(int quants) {
    TrackBarQ->setToolTip(QStringLiteral("%1 quanta per bit").arg(quants));
}

void TForm1::ShowResult(const CanBitTiming& timing) {
    for (const std::string& reportLine : ReportLines(timing, DecimalSeparator)) {
        Line = QString::fromStdString(reportLine);
        MemoLog->appendPlainText(Line);
    }
}

template <typename Handler> void TForm1::Dispatch(Handler handler) {
    ReportingFaults([this, handler] {
        try {
            (this->*handler)();
        } catch (const std::exception& fault) {
            // The calculation failed: the details must not go on showing the last result.
            ShowFailureInDetails(fault.what());
            throw;
        }
    });
}

void TForm1::ReadDecimalSeparator() {
    // QLocale() is the user's locale: the program never sets another default.
    DecimalSeparator = DecimalSeparatorFrom(Utf16(QLocale().decimalPoint()));
}
