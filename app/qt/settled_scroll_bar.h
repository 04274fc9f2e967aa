#pragma once
// The transcript's scroll bar, drawn again only when it would look different. As a download
// streams in, the range grows at every block while the thumb, following the end, stays where it
// is; Fusion's bar, with its gradients, cost more to draw than the rows in view.

#include <QRect>
#include <QScrollBar>

class TSettledScrollBar : public QScrollBar {
public:
    explicit TSettledScrollBar(QWidget* parent = nullptr) : QScrollBar(Qt::Vertical, parent) {}

    // Sets the range from 0, the page and the value together, without drawing anything yet.
    void Settle(int maximum, int pageStep, int value);
    // Asks for a repaint if the bar now looks different from the bar last drawn: the transcript
    // calls it as it paints its rows, so that the two are drawn together.
    void ShowSettled();

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the style draws from the range and the value.
    struct TLook {
        QRect thumb;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const TLook&) const = default;
    };
    TLook LookNow() const;

    bool settling_ = false;
    bool everDrawn_ = false;
    TLook drawn_;
};
