#include "app/qt/settled_scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>

TSettledScrollBar::TLook TSettledScrollBar::LookNow() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    TLook look;
    look.thumb =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    look.atMinimum = value() == minimum();
    look.atMaximum = value() == maximum();
    return look;
}

// Between the new range and the new value the thumb stands elsewhere for a moment: the look
// is compared once both are set.
void TSettledScrollBar::Settle(int maximum, int pageStep, int value) {
    settling_ = true;
    setRange(0, maximum);
    setPageStep(pageStep);
    setValue(value);
    settling_ = false;
}

void TSettledScrollBar::ShowSettled() {
    if (!everDrawn_ || LookNow() != drawn_) {
        update();
    }
}

void TSettledScrollBar::sliderChange(SliderChange change) {
    if (!settling_) {
        QScrollBar::sliderChange(change);
    }
}

void TSettledScrollBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    drawn_ = LookNow();
    everDrawn_ = true;
}
