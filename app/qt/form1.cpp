#include "app/qt/form1.h"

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

#include "app/qt/memo.h"
#include "app/qt/qt_dialogs.h"
#include "app/qt/read_only_edit_accessible.h"

namespace {

constexpr int kClientWidth = 520;
constexpr int kClientHeight = 396;
constexpr int kTimerIntervalMs = 100;
constexpr int kComPorts = 32;

const QColor kTranscriptBackground(192, 220, 192);
const QColor kCaptionBlue(0, 0, 255);
const QColor kCaptionRed(255, 0, 0);

QFont SansFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("sans-serif")});
    font.setPixelSize(pixelSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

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
    InstallReadOnlyEditAccessible();
    auto* edit = Place(new QLineEdit(parent), left, top, width, height);
    edit->setReadOnly(true);
    edit->setFont(SansFont(13, false));
    return edit;
}

}  // namespace

TForm1::TForm1(std::unique_ptr<platform::IDialogs> dialogs)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      dialogs_(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>(this)) {
    setFixedSize(kClientWidth, kClientHeight);
    setFont(SansFont(11, false));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setWindowIcon(QIcon(QStringLiteral(":/icons/trelvik-32.png")));
    CreateControls();
    SetTabOrder();
    core_ = std::make_unique<form::TForm1Core>(*this, *dialogs_, dispatcher_);
    WireEvents();
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
    ComboBox1 = Place(new QComboBox(this), 430, 8, 86, 28);
    for (int n = 1; n <= kComPorts; ++n) {
        ComboBox1->addItem(QStringLiteral("COM%1").arg(n));
    }
    ComboBox1->setEditable(false);
    ComboBox1->setMaxVisibleItems(16);
    // A scrolling list rather than a menu of all 32, which Fusion would show otherwise.
    ComboBox1->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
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
    BitBtn4->setEnabled(false);
    BitBtn5->setEnabled(false);
    BitBtn6->setEnabled(false);
    CheckBox2->setChecked(true);
    BitBtn7->setVisible(false);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kTimerIntervalMs);
    Timer1->start();
}

void TForm1::SetTabOrder() {
    QWidget* const order[] = {ComboBox1, Memo1, BitBtn1, BitBtn2, BitBtn3,   IN_CMD, BitBtn5,
                              CheckBox1, Edit1, BitBtn4, BitBtn6, CheckBox2, BitBtn7};
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
}

void TForm1::WireEvents() {
    for (int i = 0; i <= static_cast<int>(form::TButton::BitBtn7); ++i) {
        const auto button = static_cast<form::TButton>(i);
        connect(ButtonOf(button), &QPushButton::clicked, this,
                [this, button] { core_->Click(button); });
    }
    // Raised at every change of state, by the user or by the program.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { core_->CheckBox1Changed(); });
    connect(Timer1, &QTimer::timeout, this, [this] { core_->Tick(); });
}

QPushButton* TForm1::ButtonOf(form::TButton button) const {
    QPushButton* const buttons[] = {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7};
    return buttons[static_cast<int>(button)];
}

QCheckBox* TForm1::BoxOf(form::TCheckBox box) const {
    return box == form::TCheckBox::CheckBox1 ? CheckBox1 : CheckBox2;
}

void TForm1::showEvent(QShowEvent* event) {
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

void TForm1::SetWindowCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

std::string TForm1::ButtonCaption(form::TButton button) const {
    return ButtonOf(button)->text().toStdString();
}

void TForm1::SetButtonCaption(form::TButton button, const std::string& caption) {
    ButtonOf(button)->setText(QString::fromStdString(caption));
}

void TForm1::SetButtonEnabled(form::TButton button, bool enabled) {
    ButtonOf(button)->setEnabled(enabled);
}

bool TForm1::Checked(form::TCheckBox box) const {
    return BoxOf(box)->isChecked();
}

void TForm1::SetChecked(form::TCheckBox box, bool checked) {
    BoxOf(box)->setChecked(checked);
}

// Every reply sets the total, mostly to what it shows already; an unchanged text would still be
// laid out anew and told to a screen reader before the reply is answered.
void TForm1::SetEdit1Text(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (shown != Edit1->text())
        Edit1->setText(shown);
}

void TForm1::SetIN_CMDText(const std::string& text) {
    IN_CMD->setText(QString::fromLocal8Bit(text.c_str()));
}

std::string TForm1::ComboBox1Text() const {
    return ComboBox1->currentText().toStdString();
}

void TForm1::Memo1Add(std::string_view line) {
    // What a reply adds to the transcript is laid out after the request that answers it.
    if (core_ && core_->AnsweringReply())
        Memo1->LinesAddBeforeRequest(line);
    else
        Memo1->LinesAdd(line);
}

void TForm1::Memo1Clear() {
    Memo1->Clear();
}

std::string TForm1::Memo1Text() const {
    return Memo1->Text();
}
