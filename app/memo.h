#pragma once
// The transcript: it keeps the bytes exactly as added (each line followed by CR LF) and
// shows a readable view of them. Adding costs in proportion to the line, not the transcript.

#include <QPlainTextEdit>
#include <string>
#include <string_view>

class TMemo : public QPlainTextEdit {
public:
    explicit TMemo(QWidget* parent = nullptr);

    void LinesAdd(std::string_view line);
    void Clear();
    // The whole transcript: every line with its CR LF.
    const std::string& Text() const { return bytes_; }

private:
    std::string bytes_;
};
