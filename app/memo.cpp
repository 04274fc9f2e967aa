#include "app/memo.h"

#include "app/readable_text.h"

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(false);
}

void TMemo::LinesAdd(std::string_view line) {
    bytes_.append(line);
    bytes_.append("\r\n");
    appendPlainText(ReadableText(line));
}

void TMemo::Clear() {
    bytes_.clear();
    clear();
}
