/*
 * Answers a screen reader's questions about the transcript box. Int offsets from Qt become model
 * positions through a reader text made afresh for each call, go to the memo view for selecting,
 * scrolling or geometry, and come back capped to int. No text or position is cached here, so an
 * answer follows the transcript as it stands at the call.
 */
#include "app/qt/memo_accessible.h"

#include <algorithm>
#include <climits>
#include <tuple>

#include "app/qt/memo_rows.h"
#include "app/qt/memo_view.h"
#include "app/qt/readable_text.h"

namespace {

// Qt offers a factory the object's class name and then its base classes' names, so a class derived
// from TMemo is matched too. IMemoView is no relative of QObject, hence the dynamic_cast across to
// it. Null leaves the object to other factories.
QAccessibleInterface* MemoFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TMemo") && object && object->isWidgetType()) {
        if (auto* memo = dynamic_cast<IMemoView*>(object)) {
            return new TMemoAccessible(static_cast<QWidget*>(object), memo);
        }
    }
    return nullptr;
}

// Sentences are not told apart from lines: both give the whole line, whereas LineBoundary gives
// one screen row.
TPiece PieceOf(QAccessible::TextBoundaryType type) {
    switch (type) {
        case QAccessible::CharBoundary:
            return TPiece::Character;
        case QAccessible::WordBoundary:
            return TPiece::Word;
        case QAccessible::LineBoundary:
            return TPiece::Row;
        case QAccessible::SentenceBoundary:
        case QAccessible::ParagraphBoundary:
            return TPiece::Line;
        case QAccessible::NoBoundary:
            break;
    }
    return TPiece::All;
}

// Caps instead of wrapping: 3,000,000,000 becomes 2,147,483,647, where a bare cast would give a
// negative offset.
int ToInt(size_t value) {
    return static_cast<int>(std::min<size_t>(value, INT_MAX));
}

}  // namespace

void InstallMemoAccessible() {
    // The static's initialiser runs once, so repeated calls install one factory; the comma
    // supplies a value because installFactory returns void.
    static const bool installed = (QAccessible::installFactory(MemoFactory), true);
    (void)installed;
}

TMemoAccessible::TMemoAccessible(QWidget* widget, IMemoView* memo)
    : QAccessibleWidget(widget, QAccessible::EditableText), memo_(memo) {}

TReaderText TMemoAccessible::Reader() const {
    return ReaderText(Memo()->Transcript());
}

void* TMemoAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        // The cast must come before the pointer turns into void*: the text interface is the second
        // base, at another address than `this`.
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TMemoAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.editable = false;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void TMemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // Any other index, or no selection, leaves both offsets at 0.
    if (selectionIndex == 0 && selectionCount() == 1) {
        *startOffset = ToInt(Reader().SelectionStart());
        *endOffset = ToInt(Reader().SelectionEnd());
    }
}

int TMemoAccessible::selectionCount() const {
    return Memo()->SelectionEnd() > Memo()->SelectionStart() ? 1 : 0;
}

// One selection at most, as in Qt's own text widgets.
void TMemoAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TMemoAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        // An empty selection at the caret, so the caret stays where it is.
        Memo()->Select(Memo()->CursorPosition(), Memo()->CursorPosition());
    }
}

void TMemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // Negative offsets are dropped before the casts, which would turn -1 into a huge size_t. The
    // start becomes the anchor and the end the caret.
    if (selectionIndex == 0 && startOffset >= 0 && endOffset >= 0) {
        Memo()->Select(Reader().PositionAt(static_cast<size_t>(startOffset)),
                       Reader().PositionAt(static_cast<size_t>(endOffset)));
    }
}

int TMemoAccessible::cursorPosition() const {
    return ToInt(Reader().Caret());
}

void TMemoAccessible::setCursorPosition(int position) {
    if (position >= 0) {
        const size_t at = Reader().PositionAt(static_cast<size_t>(position));
        Memo()->Select(at, at);
    }
}

QString TMemoAccessible::text(int startOffset, int endOffset) const {
    // The end is settled first, so that the clamp of the start has a valid upper bound. With 10
    // characters, (4, -1) reads 4 to 10, and (12, 20) becomes (10, 10), an empty string.
    const int count = characterCount();
    if (endOffset < 0 || endOffset > count) {
        endOffset = count;  // -1 asks for the rest
    }
    startOffset = std::clamp(startOffset, 0, endOffset);
    return ToQString(
        Reader().Text(static_cast<size_t>(startOffset), static_cast<size_t>(endOffset)));
}

int TMemoAccessible::characterCount() const {
    return ToInt(Reader().Length());
}

// Pieces are found within the one shown line that holds the offset, so that no query copies the
// whole transcript.
QString TMemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                      int* startOffset, int* endOffset) const {
    const TRange piece =
        Reader().Piece(static_cast<size_t>(std::max(offset, 0)), PieceOf(boundaryType));
    return Answer(piece, startOffset, endOffset);
}

QString TMemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
    return Answer(
        Reader().PieceBefore(static_cast<size_t>(std::max(offset, 0)), PieceOf(boundaryType)),
        startOffset, endOffset);
}

QString TMemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    return Answer(
        Reader().PieceAfter(static_cast<size_t>(std::max(offset, 0)), PieceOf(boundaryType)),
        startOffset, endOffset);
}

QString TMemoAccessible::Answer(std::optional<TRange> piece, int* startOffset,
                                int* endOffset) const {
    // Comes before the test for no piece, since the search, already done by the caller, may have
    // measured lines even when it found nothing.
    Memo()->KeepBarAtTop();
    if (!piece) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    *startOffset = ToInt(piece->first);
    *endOffset = ToInt(piece->second);
    return text(*startOffset, *endOffset);
}

QRect TMemoAccessible::characterRect(int offset) const {
    // An offset equal to the count is let through: it is the caret's place after the last
    // character.
    if (offset < 0 || offset > characterCount()) {
        return QRect();
    }
    const QRect inView = Memo()->CharacterRect(Reader().PositionAt(static_cast<size_t>(offset)));
    // Follows CharacterRect, which may measure lines above the top.
    Memo()->KeepBarAtTop();
    return QRect(Memo()->Viewport()->mapToGlobal(inView.topLeft()), inView.size());
}

int TMemoAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint inView = Memo()->Viewport()->mapFromGlobal(point);
    // Outside the viewport there is no character to name, so the point is refused before
    // PositionInView, which would give a position in some visible row.
    if (!Memo()->Viewport()->rect().contains(inView)) {
        return -1;
    }
    return ToInt(Reader().OffsetOf(Memo()->PositionInView(inView)));
}

void TMemoAccessible::scrollToSubstring(int startIndex, int endIndex) {
    if (startIndex < 0 || endIndex < startIndex) {
        return;
    }
    // The start goes last, so that it is the end left in view when the range is too tall to show
    // whole.
    Memo()->EnsureVisible(Reader().PositionAt(static_cast<size_t>(endIndex)));
    Memo()->EnsureVisible(Reader().PositionAt(static_cast<size_t>(startIndex)));
}

// No formatting: one run over the whole text.
QString TMemoAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
