#include "app/qt/memo_accessible.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <climits>
#include <tuple>

#include "app/qt/memo.h"

namespace {

QAccessibleInterface* MemoFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TMemo") && object && object->isWidgetType())
        return new TMemoAccessible(static_cast<TMemo*>(object));
    return nullptr;
}

QTextBoundaryFinder::BoundaryType FinderType(QAccessible::TextBoundaryType type) {
    return type == QAccessible::WordBoundary       ? QTextBoundaryFinder::Word
           : type == QAccessible::SentenceBoundary ? QTextBoundaryFinder::Sentence
                                                   : QTextBoundaryFinder::Grapheme;
}

}  // namespace

void InstallMemoAccessible() {
    static const bool installed = (QAccessible::installFactory(MemoFactory), true);
    (void)installed;
}

TMemoAccessible::TMemoAccessible(TMemo* memo)
    : QAccessibleWidget(memo, QAccessible::EditableText) {}

TMemo* TMemoAccessible::Memo() const {
    return static_cast<TMemo*>(widget());
}

void* TMemoAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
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
    if (selectionIndex == 0 && selectionCount() == 1) {
        *startOffset = static_cast<int>(Memo()->SelectionStart());
        *endOffset = static_cast<int>(Memo()->SelectionEnd());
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
    if (selectionIndex == 0)
        Memo()->Select(Memo()->CursorPosition(), Memo()->CursorPosition());
}

void TMemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0 && startOffset >= 0 && endOffset >= 0)
        Memo()->Select(static_cast<size_t>(startOffset), static_cast<size_t>(endOffset));
}

int TMemoAccessible::cursorPosition() const {
    return static_cast<int>(Memo()->CursorPosition());
}

void TMemoAccessible::setCursorPosition(int position) {
    if (position >= 0)
        Memo()->Select(static_cast<size_t>(position), static_cast<size_t>(position));
}

QString TMemoAccessible::text(int startOffset, int endOffset) const {
    const int count = characterCount();
    if (endOffset < 0 || endOffset > count)
        endOffset = count;  // -1 asks for the rest
    startOffset = std::clamp(startOffset, 0, endOffset);
    return Memo()->Transcript().Shown(static_cast<size_t>(startOffset),
                                      static_cast<size_t>(endOffset));
}

int TMemoAccessible::characterCount() const {
    return static_cast<int>(std::min<size_t>(Memo()->Transcript().Length(), INT_MAX));
}

// Pieces are found within the one shown line that holds the offset, so that no query copies the
// whole transcript. A line is a screen row, a paragraph one line of the transcript.
std::pair<int, int> TMemoAccessible::Piece(int offset,
                                           QAccessible::TextBoundaryType boundaryType) const {
    const TTranscriptText& text = Memo()->Transcript();
    const int count = characterCount();
    if (boundaryType == QAccessible::NoBoundary)
        return {0, count};
    offset = std::clamp(offset, 0, count);
    if (boundaryType == QAccessible::LineBoundary) {
        const auto [begin, end] = Memo()->RowBounds(static_cast<size_t>(offset));
        return {static_cast<int>(begin), static_cast<int>(end)};
    }
    const size_t line = text.LineAt(static_cast<size_t>(offset));
    const int start = static_cast<int>(text.LineStart(line));
    const int length = static_cast<int>(text.LineLength(line));
    if (boundaryType == QAccessible::ParagraphBoundary)
        return {start, start + length + 1};
    if (offset >= start + length)  // the line end on its own
        return {offset, std::min(offset + 1, count)};
    const QString shown = text.ShownLine(line);
    QTextBoundaryFinder finder(FinderType(boundaryType), shown);
    finder.setPosition(offset - start);
    const qsizetype begin = finder.isAtBoundary() ? offset - start : finder.toPreviousBoundary();
    finder.setPosition(offset - start);
    const qsizetype end = finder.toNextBoundary();
    return {start + static_cast<int>(begin), start + static_cast<int>(end < 0 ? length : end)};
}

QString TMemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                      int* startOffset, int* endOffset) const {
    std::tie(*startOffset, *endOffset) = Piece(offset, boundaryType);
    return text(*startOffset, *endOffset);
}

QString TMemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
    const int here = Piece(offset, boundaryType).first;
    if (here <= 0 || boundaryType == QAccessible::NoBoundary) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return textAtOffset(here - 1, boundaryType, startOffset, endOffset);
}

QString TMemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    const int next = Piece(offset, boundaryType).second;
    if (next >= characterCount() || boundaryType == QAccessible::NoBoundary) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return textAtOffset(next, boundaryType, startOffset, endOffset);
}

QRect TMemoAccessible::characterRect(int offset) const {
    if (offset < 0 || offset > characterCount())
        return QRect();
    const QRect inView = Memo()->CharacterRect(static_cast<size_t>(offset));
    return QRect(Memo()->viewport()->mapToGlobal(inView.topLeft()), inView.size());
}

int TMemoAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint inView = Memo()->viewport()->mapFromGlobal(point);
    if (!Memo()->viewport()->rect().contains(inView))
        return -1;
    return static_cast<int>(Memo()->PositionAt(inView));
}

void TMemoAccessible::scrollToSubstring(int startIndex, int endIndex) {
    if (startIndex < 0 || endIndex < startIndex)
        return;
    Memo()->EnsureVisible(static_cast<size_t>(endIndex));
    Memo()->EnsureVisible(static_cast<size_t>(startIndex));
}

// No formatting: one run over the whole text.
QString TMemoAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
