/*
 * Builds a fixed-size window in code and connects it to a serial port and an exchange engine.
 * Button clicks, the checkbox, timer ticks and received bytes all enter through Guarded, which
 * hands the handler to platform::RunHandler. Most handlers pass straight on to the engine, and the
 * engine reaches back through the ILinkHost methods at the end to write to the port, add
 * transcript lines and read or set controls. The controls must exist before the tab order and the
 * events are set up, so the constructor's order of calls matters. Captions and check marks double
 * as state: "Open" on BitBtn1 means that the port is closed.
 */
#include "app/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>

#include "app/memo.h"
#include "app/text_files.h"
#include "platform/app_title.h"
#include "platform/error_box.h"
#include "platform/qt_dialogs.h"
#include "platform/regional.h"

namespace {

constexpr int kClientWidth = 520;
constexpr int kClientHeight = 396;
constexpr int kTimerIntervalMs = 100;
constexpr int kComPorts = 32;

const QColor kTranscriptBackground(192, 220, 192);
const QColor kCaptionBlue(0, 0, 255);
const QColor kCaptionRed(255, 0, 0);

// Sizes are in pixels, not points, so the text keeps its proportion to the fixed pixel layout
// whatever the screen's DPI. The families are tried in order, so a system without the first falls
// to the next.
QFont SansFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("sans-serif")});
    font.setPixelSize(pixelSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// Only the Active and Inactive groups change. The Disabled group keeps its own colour, so a button
// that can't be pressed still looks greyed.
void SetCaptionColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, QPalette::ButtonText, colour);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// The opened port list shows items 20 pixels high.
class FixedHeightItems : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 20};
    }
};

// Returns the widget in its own type, so that creating, placing and assigning it fit in one
// expression.
template <typename W>
W* Place(W* widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
    return widget;
}

QPushButton* Button(QWidget* parent, const char* caption, int left, int top, int width,
                    int height) {
    return Place(new QPushButton(QString::fromLatin1(caption), parent), left, top, width, height);
}

QLineEdit* ReadOnlyEdit(QWidget* parent, int left, int top, int width, int height) {
    auto* edit = Place(new QLineEdit(parent), left, top, width, height);
    edit->setReadOnly(true);
    edit->setFont(SansFont(13, false));
    return edit;
}

}  // namespace

// Members are built in the order of their declaration, not of this list: dialogs_ comes first in
// the class, so SaveDialog1 can bind to it. The argument is moved from only when it isn't null;
// otherwise the Qt boxes are made with this window.
TForm1::TForm1(std::unique_ptr<platform::IDialogs> dialogs)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      dialogs_(dialogs ? std::move(dialogs) : std::make_unique<platform::QtDialogs>(this)),
      SaveDialog1(*dialogs_),
      title_(platform::ApplicationTitle()),
      exchange_(*this) {
    setFixedSize(kClientWidth, kClientHeight);
    setFont(SansFont(11, false));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setWindowIcon(QIcon(QStringLiteral(":/icons/trelvik-32.png")));
    CreateControls();
    SetTabOrder();
    WireEvents();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
    ComboBox1 = Place(new QComboBox(this), 430, 8, 86, 28);
    for (int n = 1; n <= kComPorts; ++n) {
        ComboBox1->addItem(QStringLiteral("COM%1").arg(n));
    }
    ComboBox1->setEditable(false);
    // Half of the 32 ports show at once; the rest are reached by scrolling.
    ComboBox1->setMaxVisibleItems(16);
    // A scrolling list rather than a menu of all 32, which Fusion would show otherwise.
    ComboBox1->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // The combo box doesn't take ownership of a delegate set on it; passing it as the parent is
    // what gets the delegate deleted.
    ComboBox1->setItemDelegate(new FixedHeightItems(ComboBox1));
    ComboBox1->setFont(SansFont(16, true));
    ComboBox1->setCurrentIndex(0);

    Memo1 = Place(new TMemo(this), 8, 8, 417, 345);
    Memo1->setFont(SansFont(11, false));
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Base, kTranscriptBackground);
    memoPalette.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(memoPalette);

    BitBtn1 = Button(this, "Open", 432, 40, 81, 33);
    BitBtn2 = Button(this, "Save", 432, 80, 81, 33);
    BitBtn3 = Button(this, "Clear", 360, 328, 41, 21);
    IN_CMD = ReadOnlyEdit(this, 8, 360, 369, 26);
    BitBtn5 = Button(this, "GetSum", 432, 184, 81, 33);
    CheckBox1 = Place(new QCheckBox(QStringLiteral("SaveToFile"), this), 392, 360, 113, 26);
    Edit1 = ReadOnlyEdit(this, 432, 232, 73, 26);
    BitBtn4 = Button(this, "Start", 432, 272, 81, 41);
    BitBtn6 = Button(this, "Clear Log", 431, 144, 81, 33);
    CheckBox2 = Place(new QCheckBox(QStringLiteral("Display"), this), 432, 328, 113, 26);
    BitBtn7 = Button(this, "Test", 312, 328, 33, 21);

    for (auto* button : {BitBtn1, BitBtn2, BitBtn4}) {
        button->setFont(SansFont(16, true));
    }
    for (auto* widget : std::initializer_list<QWidget*>{BitBtn5, BitBtn6, CheckBox1, CheckBox2}) {
        widget->setFont(SansFont(13, true));
    }
    for (auto* button : {BitBtn1, BitBtn2, BitBtn5}) {
        SetCaptionColour(button, kCaptionBlue);
    }
    for (auto* button : {BitBtn4, BitBtn6}) {
        SetCaptionColour(button, kCaptionRed);
    }
    for (auto* button : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7}) {
        button->setAutoDefault(false);
    }
    // These three stay off until BitBtn1Click has started the port, and go off again when it stops
    // it.
    BitBtn4->setEnabled(false);
    BitBtn5->setEnabled(false);
    BitBtn6->setEnabled(false);
    CheckBox2->setChecked(true);
    // Hidden, it takes neither clicks nor focus, though it is still wired and keeps its place in
    // the tab order.
    BitBtn7->setVisible(false);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kTimerIntervalMs);
    // Started before WireEvents connects it, which loses nothing: timeouts are delivered by the
    // event loop, after the constructor is done.
    Timer1->start();

    Comm1 = std::make_unique<platform::TComm>(this);
}

void TForm1::SetTabOrder() {
    QWidget* const order[] = {ComboBox1, Memo1, BitBtn1, BitBtn2, BitBtn3,   IN_CMD, BitBtn5,
                              CheckBox1, Edit1, BitBtn4, BitBtn6, CheckBox2, BitBtn7};
    // setTabOrder links one pair at a time, so the pairs go in sequence: 13 widgets give 12 calls,
    // and the bound i + 1 keeps the last pair inside the array.
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
}

void TForm1::WireEvents() {
    using Handler = void (TForm1::*)();
    const std::pair<QPushButton*, Handler> clicks[] = {
        {BitBtn1, &TForm1::BitBtn1Click}, {BitBtn2, &TForm1::BitBtn2Click},
        {BitBtn3, &TForm1::BitBtn3Click}, {BitBtn4, &TForm1::BitBtn4Click},
        {BitBtn5, &TForm1::BitBtn5Click}, {BitBtn6, &TForm1::BitBtn6Click},
        {BitBtn7, &TForm1::BitBtn7Click}};
    for (const auto& [button, handler] : clicks) {
        // The handler pointer is copied into the lambda because the table is local and gone when
        // this function returns, long before the first click.
        connect(button, &QPushButton::clicked, this,
                [this, handler = handler] { Guarded([this, handler] { (this->*handler)(); }); });
    }
    // Raised at every change of state, by the user or by the program.
    connect(CheckBox1, &QCheckBox::toggled, this,
            [this] { Guarded([this] { CheckBox1Click(); }); });
    connect(Timer1, &QTimer::timeout, this, [this] { Guarded([this] { Timer1Timer(); }); });
    Comm1->OnReceiveData = [this](platform::TComm* sender, const uint8_t* buffer, uint16_t length) {
        Guarded([&] { Comm1ReceiveData(sender, buffer, length); });
    };
}

// The single way in for wired events; it supplies the dialogs and the title, so a new event should
// be connected through it as well. Calling a handler directly, as the constructor does with
// FormCreate, goes round it.
template <typename Handler>
void TForm1::Guarded(Handler&& handler) {
    platform::RunHandler(*dialogs_, title_, std::forward<Handler>(handler));
}

void TForm1::showEvent(QShowEvent* event) {
    // Centring happens at the first show only, so hiding and showing the window later leaves it
    // where the user put it. Without a primary screen the position is left to the system.
    if (!centred_) {
        centred_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

// Runs last in the constructor, once the controls and the engine exist, and starts the engine's
// reply tag, block number and reported total from zero.
void TForm1::FormCreate() {
    setWindowTitle(QStringLiteral("Trelvik V1.02"));
    exchange_.ReplyTag = 0;
    exchange_.BlockSeq = 0;
    exchange_.ReportedTotal = 0;
}

// The caption decides which way the click goes, so changing its text means changing the comparison
// too. The port is started before anything else changes: should StartComm throw, the caption stays
// "Open" and the three buttons stay off.
void TForm1::BitBtn1Click() {
    if (BitBtn1->text() == QLatin1String("Open")) {
        Comm1->CommName = ComboBox1->currentText().toStdString();
        Comm1->StartComm();
        BitBtn1->setText(QStringLiteral("Close"));
        BitBtn4->setEnabled(true);
        BitBtn5->setEnabled(true);
        BitBtn6->setEnabled(true);
    } else {
        Comm1->StopComm();
        BitBtn1->setText(QStringLiteral("Open"));
        BitBtn4->setEnabled(false);
        BitBtn5->setEnabled(false);
        BitBtn6->setEnabled(false);
    }
}

void TForm1::BitBtn2Click() {
    if (!SaveDialog1.Execute()) {
        return;
    }
    SaveTranscriptFile(SaveDialog1.FileName, Memo1->Text());
}

void TForm1::BitBtn3Click() {
    Memo1->Clear();
}

void TForm1::BitBtn4Click() {
    exchange_.BitBtn4Click();
}

void TForm1::BitBtn5Click() {
    exchange_.BitBtn5Click();
}

void TForm1::BitBtn6Click() {
    exchange_.BitBtn6Click();
}

void TForm1::BitBtn7Click() {
    exchange_.BitBtn7Click();
}

// Runs for both ticking and unticking. Unticking returns at once and leaves CaptureFileName and
// the name in IN_CMD as they were; ticking asks for a file and takes the tick back if the user
// cancels.
void TForm1::CheckBox1Click() {
    if (!CheckBox1->isChecked()) {
        return;
    }
    if (!SaveDialog1.Execute()) {
        CheckBox1->setChecked(false);  // runs this handler again, nested; it ends at once
        return;
    }
    // The stored name has its extension settled first, so the file created, the name shown and the
    // one the engine gets from CurrentCaptureFileName are the same.
    CaptureFileName = WithTxtExtension(SaveDialog1.FileName);
    CreateEmptyTextFile(CaptureFileName);
    IN_CMD->setText(QString::fromLocal8Bit(CaptureFileName.c_str()));
}

void TForm1::Comm1ReceiveData(platform::TComm*, const uint8_t* buffer, uint16_t bufferLength) {
    exchange_.HandleReply(buffer, bufferLength);
}

// Ticks every 100 ms from construction on, whether the port is open or not.
void TForm1::Timer1Timer() {
    exchange_.ReplyTick();
}

void TForm1::CommWrite(const uint8_t* data, uint16_t count) {
    Comm1->WriteCommData(data, count);
}

void TForm1::SetEdit1Text(const std::string& text) {
    Edit1->setText(QString::fromStdString(text));
}

// The engine can read this caption back as well as set it, so the text is shared state and not
// mere decoration.
std::string TForm1::BitBtn4Caption() const {
    return BitBtn4->text().toStdString();
}

void TForm1::SetBitBtn4Caption(const std::string& caption) {
    BitBtn4->setText(QString::fromStdString(caption));
}

void TForm1::Memo1Add(std::string_view line) {
    Memo1->LinesAdd(line);
}

// Read from the control at each call, so a change by the user counts from the engine's next
// question.
bool TForm1::CheckBox1Checked() const {
    return CheckBox1->isChecked();
}

bool TForm1::CheckBox2Checked() const {
    return CheckBox2->isChecked();
}

bool TForm1::AskYesNo(const std::string& title, const std::string& text) {
    return dialogs_->AskYesNo(title, text);
}

std::string TForm1::CurrentDateText() {
    return platform::DateToStr();
}

std::string TForm1::CurrentTimeText() {
    return platform::TimeToStr();
}
