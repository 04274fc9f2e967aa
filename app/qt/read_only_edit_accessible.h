#pragma once
// A read-only QLineEdit as screen readers see it: Qt's own interface calls every line edit
// editable, read-only or not; this one is a read-only single-line text.

#include <QAccessibleWidget>

class QLineEdit;

class TReadOnlyEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TReadOnlyEditAccessible(QLineEdit* edit);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QLineEdit* Edit() const;
};

// Makes every read-only QLineEdit answer with a TReadOnlyEditAccessible; safe to call more
// than once. The edit must be read-only before its interface is first asked for.
void InstallReadOnlyEditAccessible();
