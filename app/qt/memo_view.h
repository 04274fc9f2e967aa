#pragma once
// The transcript box as its screen-reader object sees it: the model, the selection and the
// geometry in the viewport. TMemo is one; TMemoAccessible holds this, so the box and its
// accessible object do not depend on each other.

#include <QPointF>
#include <QRect>
#include <QWidget>
#include <cstddef>

class TTranscript;

class IMemoView {
public:
    virtual const TTranscript& Transcript() const = 0;
    // Selection, in positions of the shown text.
    virtual size_t SelectionStart() const = 0;
    virtual size_t SelectionEnd() const = 0;
    virtual size_t CursorPosition() const = 0;
    virtual void Select(size_t anchor, size_t position) = 0;
    // The widget the rows are drawn in; the geometry below is in its coordinates.
    virtual QWidget* Viewport() const = 0;
    // The position under a point in the viewport, never in a row out of view.
    virtual size_t PositionInView(QPointF point) const = 0;
    virtual QRect CharacterRect(size_t position) const = 0;
    virtual void EnsureVisible(size_t position) = 0;
    // A question may measure lines above the top: the view stays on its text, and the scroll
    // bar goes along.
    virtual void KeepBarAtTop() = 0;

protected:
    ~IMemoView() = default;
};
