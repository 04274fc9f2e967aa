#pragma once
// The transcript as screen readers see it: a read-only multi-line text, like a read-only
// QPlainTextEdit, whose text interface reads from the stored lines without copying them all.

#include <QAccessibleWidget>
#include <optional>

#include "transcript/reader_text.h"
#include "transcript/transcript.h"

class IMemoView;

class TMemoAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    TMemoAccessible(QWidget* widget, IMemoView* memo);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    IMemoView* Memo() const { return memo_; }
    // Every offset is the reader text's (transcript/reader_text.h).
    TReaderText Reader() const;
    QString Answer(std::optional<TRange> piece, int* startOffset, int* endOffset) const;

    IMemoView* memo_;
};

// Makes every TMemo answer with a TMemoAccessible; safe to call more than once.
void InstallMemoAccessible();
