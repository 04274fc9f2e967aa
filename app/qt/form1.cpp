/*
 * Builds the main window from the table of control designs and keeps its widgets in step with a
 * window state held elsewhere. Clicks and timer ticks go to the core; check box changes and the
 * chosen port go into the state. Changes of the state come back through ControlChanged, which
 * updates the one widget and aspect concerned. The widgets are created before the core, and the
 * signals are connected last, because their handlers use both the core and the state. One index,
 * form::TControl, serves the design table and the widget array alike.
 */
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
#include "app/qt/track_controls.h"

namespace {

QColor ColourOf(form::TColour colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

QFont SansFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // Tried in order, so a system without the first font falls to the next one it has. This list
    // replaces the family given to the constructor.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("sans-serif")});
    // Pixels, not points: the controls have fixed pixel sizes, and text sized in points would
    // change with the screen's resolution setting.
    font.setPixelSize(pixelSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

void SetCaptionColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // Only the Active and Inactive groups change, so a disabled button keeps its usual greyed
    // caption.
    palette.setColor(QPalette::Active, QPalette::ButtonText, colour);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// The opened port list shows items of the designed height.
class FixedHeightItems : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width still follows the item's text; only the height is fixed.
        return {QStyledItemDelegate::sizeHint(option, index).width(), form::kComboItemHeight};
    }
};

QComboBox* PortList(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    for (const std::string& port : form::PortNames()) {
        combo->addItem(QString::fromStdString(port));
    }
    combo->setEditable(false);
    combo->setMaxVisibleItems(form::kComboVisibleItems);
    // A scrolling list rather than a menu of all 32, which Fusion would show otherwise.
    combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // The combo is the delegate's parent, so the two are deleted together.
    combo->setItemDelegate(new FixedHeightItems(combo));
    combo->setCurrentIndex(0);
    return combo;
}

TMemo* Transcript(QWidget* parent) {
    auto* memo = new TMemo(parent);
    QPalette palette = memo->palette();
    // Without a colour group, setColor covers all three, so the transcript looks the same when
    // inactive or disabled.
    palette.setColor(QPalette::Base, ColourOf(form::kTranscriptBackground));
    palette.setColor(QPalette::Text, ColourOf(form::kTranscriptText));
    memo->setPalette(palette);
    return memo;
}

QLineEdit* ReadOnlyEdit(QWidget* parent) {
    InstallReadOnlyEditAccessible();
    auto* edit = new QLineEdit(parent);
    // Stops typing only: the program can still set the text, and the user can select and copy it.
    edit->setReadOnly(true);
    return edit;
}

QPushButton* Button(QWidget* parent, const form::TControlDesign& design) {
    auto* button = new QPushButton(QString::fromLatin1(design.text), parent);
    button->setAutoDefault(false);
    if (design.kind == form::TKind::ColouredButton) {
        SetCaptionColour(button, ColourOf(design.caption));
    }
    return button;
}

// Makes the bare widget for one row of the design; CreateControls then applies what all kinds
// share, such as place, font and enabled state. The port list, transcript and edit take no text
// from the row.
QWidget* CreateControl(QWidget* parent, const form::TControlDesign& design) {
    switch (design.kind) {
        case form::TKind::ComboBox:
            return PortList(parent);
        case form::TKind::Memo:
            return Transcript(parent);
        case form::TKind::Edit:
            return ReadOnlyEdit(parent);
        case form::TKind::CheckBox: {
            auto* box = new QCheckBox(QString::fromLatin1(design.text), parent);
            box->setChecked(design.checked);
            return box;
        }
        case form::TKind::Button:
        case form::TKind::ColouredButton:
            // Both button kinds leave the switch for the shared return below; Button itself tells
            // them apart and colours the caption of one.
            break;
    }
    return Button(parent, design);
}

}  // namespace

TForm1::TForm1(std::unique_ptr<platform::IDialogs> dialogs)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      dialogs_(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>(this)) {
    setFixedSize(form::kClientWidth, form::kClientHeight);
    setFont(SansFont(form::kDefaultFontPixels, false));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setWindowIcon(QIcon(QStringLiteral(":/icons/trelvik-32.png")));
    CreateControls();
    SetTabOrder();
    // The core keeps working with the boxes and the dispatcher, which are declared ahead of it and
    // so are built before it and destroyed after it. WireEvents must follow, as its handlers call
    // through core_.
    core_ = std::make_unique<form::TForm1Core>(*this, *dialogs_, dispatcher_);
    WireEvents();
    track_ = std::make_unique<TTrackControls>(*this);
}

// Defined here, where TTrackControls is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TForm1::~TForm1() = default;

void TForm1::CreateControls() {
    for (int i = 0; i < form::kControlCount; ++i) {
        // The row number is also the control's form::TControl value, so the table must keep the
        // order of that enumeration.
        const form::TControlDesign& design = form::kControls[i];
        QWidget* widget = CreateControl(this, design);
        widget->setGeometry(design.left, design.top, design.width, design.height);
        widget->setFont(SansFont(design.fontPixels, design.bold));
        widget->setEnabled(design.enabled);
        if (design.accessibleName) {
            widget->setAccessibleName(QString::fromLatin1(design.accessibleName));
        }
        // A child hidden explicitly stays hidden when the window is shown; the others appear along
        // with it.
        if (!design.visible) {
            widget->hide();
        }
        widgets_[i] = widget;
    }
    // These casts are unchecked: the kind in each design row must match the type named here. The
    // pointers are plain aliases, and the window owns the widgets as their parent.
    ComboBox1 = static_cast<QComboBox*>(widgets_[form::ComboBox1]);
    Memo1 = static_cast<TMemo*>(widgets_[form::Memo1]);
    BitBtn1 = static_cast<QPushButton*>(widgets_[form::BitBtn1]);
    BitBtn2 = static_cast<QPushButton*>(widgets_[form::BitBtn2]);
    BitBtn3 = static_cast<QPushButton*>(widgets_[form::BitBtn3]);
    IN_CMD = static_cast<QLineEdit*>(widgets_[form::IN_CMD]);
    BitBtn5 = static_cast<QPushButton*>(widgets_[form::BitBtn5]);
    CheckBox1 = static_cast<QCheckBox*>(widgets_[form::CheckBox1]);
    Edit1 = static_cast<QLineEdit*>(widgets_[form::Edit1]);
    BitBtn4 = static_cast<QPushButton*>(widgets_[form::BitBtn4]);
    BitBtn6 = static_cast<QPushButton*>(widgets_[form::BitBtn6]);
    CheckBox2 = static_cast<QCheckBox*>(widgets_[form::CheckBox2]);
    BitBtn7 = static_cast<QPushButton*>(widgets_[form::BitBtn7]);

    Timer1 = new QTimer(this);
    Timer1->setInterval(form::kTickInterval);
    // Timeouts arrive through the event loop, so starting before the core exists delivers no tick
    // to it during construction.
    Timer1->start();
}

// In the order of creation.
void TForm1::SetTabOrder() {
    // Links neighbours: three widgets give the pairs (0, 1) and (1, 2). Writing i + 1 on the left
    // avoids size() - 1, which would wrap round for an empty array.
    for (size_t i = 0; i + 1 < widgets_.size(); ++i) {
        QWidget::setTabOrder(widgets_[i], widgets_[i + 1]);
    }
}

void TForm1::WireEvents() {
    // Walks the enumeration by number, so its values must run from 0 without gaps and BitBtn7 must
    // stay the last.
    for (int i = 0; i <= static_cast<int>(form::TButton::BitBtn7); ++i) {
        const auto button = static_cast<form::TButton>(i);
        // The button is captured by value, as the loop variable is gone by the time of a click.
        connect(static_cast<QPushButton*>(widgets_[form::ControlOf(button)]), &QPushButton::clicked,
                this, [this, button] { core_->Click(button); });
    }
    // The state raises CheckBox1's handler at every change, by the user or by the program.
    for (const form::TControl box : {form::CheckBox1, form::CheckBox2}) {
        connect(static_cast<QCheckBox*>(widgets_[box]), &QCheckBox::toggled, this,
                [this, box](bool checked) { state_->SetChecked(box, checked); });
    }
    // Connected after the list was filled, so the first selection made while filling it does not
    // reach the state from here.
    connect(ComboBox1, &QComboBox::currentTextChanged, this,
            [this](const QString& port) { state_->SetText(form::ComboBox1, port.toStdString()); });
    connect(Timer1, &QTimer::timeout, this, [this] { core_->Tick(); });
}

void TForm1::showEvent(QShowEvent* event) {
    // Centres on the first showing only; a window hidden and shown again stays where the user put
    // it.
    if (!centred_) {
        centred_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // The frame includes the title bar and borders, and move() places the frame's corner.
            // A 600 x 400 frame on a free area of 1920 x 1040 at (0, 0) goes to (660, 320).
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

void TForm1::WindowCaptionChanged(const form::TWindowState& state) {
    setWindowTitle(QString::fromStdString(state.WindowCaption()));
}

// Told only of a real change: the total, set by every reply, is laid out anew and told to a
// screen reader only when it is new, and a selection in it stays meanwhile.
void TForm1::ControlChanged(const form::TWindowState& state, form::TControl control,
                            form::TAspect aspect) {
    QWidget* widget = widgets_[control];
    switch (aspect) {
        case form::TAspect::Text:
            ShowText(state, control);
            break;
        case form::TAspect::Enabled:
            widget->setEnabled(state.Enabled(control));
            break;
        case form::TAspect::Checked:
            // Qt emits toggled only on a real change, so when a user's click comes back here from
            // the state, the box already has the value and the round ends. The cast holds because
            // only check boxes have this aspect.
            static_cast<QCheckBox*>(widget)->setChecked(state.Checked(control));
            break;
    }
}

// Picks the setter by the kind in the design table, which is also the kind the widget was created
// from, so the casts hold.
void TForm1::ShowText(const form::TWindowState& state, form::TControl control) {
    const std::string& text = state.Text(control);
    switch (form::kControls[control].kind) {
        case form::TKind::ComboBox:
            // The list is not editable, so this selects the item with that text; a text not in the
            // list leaves the selection as it was.
            ComboBox1->setCurrentText(QString::fromStdString(text));
            break;
        case form::TKind::Edit:
            // IN_CMD holds a path, in the system's encoding.
            static_cast<QLineEdit*>(widgets_[control])
                ->setText(control == form::IN_CMD ? QString::fromLocal8Bit(text.c_str())
                                                  : QString::fromStdString(text));
            break;
        case form::TKind::Button:
        case form::TKind::ColouredButton:
        case form::TKind::CheckBox:
            // QAbstractButton is the common base of push buttons and check boxes, so one cast
            // serves all three kinds.
            static_cast<QAbstractButton*>(widgets_[control])->setText(QString::fromStdString(text));
            break;
        case form::TKind::Memo:
            // The transcript is not set as a whole: its lines come through the Memo1 methods
            // below.
            break;
    }
}

void TForm1::Memo1Add(std::string_view line) {
    Memo1->LinesAdd(line);
}

void TForm1::Memo1AddReplyLine(std::string_view line) {
    Memo1->LinesAddBeforeRequest(line);
}

void TForm1::Memo1ReplyHandled() {
    Memo1->ReplyHandled();
}

void TForm1::Memo1Clear() {
    Memo1->Clear();
}

// Returned by value, so the caller's text stays as it was when lines are added or cleared later.
std::string TForm1::Memo1Text() const {
    return Memo1->Text();
}
