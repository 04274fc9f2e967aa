/*
 * Presents a read-only line edit to screen readers as text that can be selected but not edited.
 * Each call asks the QLineEdit itself and keeps no copy, so offsets are UTF-16 indices into its
 * text at that moment.
 */
#include "app/qt/read_only_edit_accessible.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <algorithm>

namespace {

// An editable line edit gets null here and so keeps the interface Qt would give it. The read-only
// flag is looked at only when the interface is made, not on later calls.
QAccessibleInterface* ReadOnlyEditFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QLineEdit") && object && object->isWidgetType()) {
        auto* edit = static_cast<QLineEdit*>(object);
        if (edit->isReadOnly()) {
            return new TReadOnlyEditAccessible(edit);
        }
    }
    return nullptr;
}

}  // namespace

void InstallReadOnlyEditAccessible() {
    // Static initialisation happens once, so calling this again adds no second factory.
    static const bool installed = (QAccessible::installFactory(ReadOnlyEditFactory), true);
    (void)installed;
}

TReadOnlyEditAccessible::TReadOnlyEditAccessible(QLineEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

QLineEdit* TReadOnlyEditAccessible::Edit() const {
    // Holds because the constructor takes nothing but a QLineEdit.
    return static_cast<QLineEdit*>(widget());
}

void* TReadOnlyEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        // Cast to the text base first, as the caller reads the void* back as that type, and it
        // does not share its address with `this`.
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TReadOnlyEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.editable = false;
    state.selectableText = true;
    return state;
}

QString TReadOnlyEditAccessible::text(QAccessible::Text kind) const {
    // The content is given as the value; other kinds, such as name and description, are left to
    // the base class.
    if (kind == QAccessible::Value) {
        return Edit()->text();
    }
    return QAccessibleWidget::text(kind);
}

void TReadOnlyEditAccessible::selection(int selectionIndex, int* startOffset,
                                        int* endOffset) const {
    *startOffset = *endOffset = 0;
    // Without a selection QLineEdit reports its start as -1, so it is asked only when there is
    // one, and the offsets otherwise stay 0.
    if (selectionIndex == 0 && Edit()->hasSelectedText()) {
        *startOffset = Edit()->selectionStart();
        *endOffset = *startOffset + Edit()->selectionLength();
    }
}

int TReadOnlyEditAccessible::selectionCount() const {
    return Edit()->hasSelectedText() ? 1 : 0;
}

void TReadOnlyEditAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TReadOnlyEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        // Drops the selection and leaves the cursor in place.
        Edit()->deselect();
    }
}

void TReadOnlyEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) {
        // QLineEdit wants a start and a length: offsets 2 and 5 become (2, 3). Reversed offsets, 5
        // and 2, give length -3, which selects backwards and leaves the cursor at 2.
        Edit()->setSelection(startOffset, endOffset - startOffset);
    }
}

int TReadOnlyEditAccessible::cursorPosition() const {
    return Edit()->cursorPosition();
}

void TReadOnlyEditAccessible::setCursorPosition(int position) {
    Edit()->setCursorPosition(position);
}

QString TReadOnlyEditAccessible::text(int startOffset, int endOffset) const {
    const QString all = Edit()->text();
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    // A negative end means the rest, and an end before the start is raised to it. For "hello", (1,
    // -1) gives "ello" and (4, 2) gives an empty string.
    endOffset =
        endOffset < 0 ? int(all.size()) : std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int TReadOnlyEditAccessible::characterCount() const {
    return int(Edit()->text().size());
}

// In screen coordinates, as the text's left edge plus the width of what comes before it.
QRect TReadOnlyEditAccessible::characterRect(int offset) const {
    const QString all = Edit()->text();
    // The offset after the last character has no rectangle here, as no character stands there.
    if (offset < 0 || offset >= all.size()) {
        return {};
    }
    const QFontMetrics metrics(Edit()->font());
    const QRect area = Edit()->contentsRect();
    const int left = metrics.horizontalAdvance(all.left(offset));
    const int width = metrics.horizontalAdvance(all.mid(offset, 1));
    const QRect local(area.left() + left, area.top(), width, area.height());
    return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
}

int TReadOnlyEditAccessible::offsetAtPoint(const QPoint& point) const {
    // Gives the cursor position for the point, with no test of whether the point lies inside the
    // edit.
    return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
}

void TReadOnlyEditAccessible::scrollToSubstring(int startIndex, int) {
    // A line edit scrolls to keep its cursor in view, so moving the cursor to the start brings
    // that into sight; the end index is not used.
    Edit()->setCursorPosition(startIndex);
}

QString TReadOnlyEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return {};
}
