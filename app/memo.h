#pragma once
// The transcript: it keeps the bytes exactly as added, each line followed by CR LF, and draws
// only the lines in view, wrapped to the width. Adding costs in proportion to the line, and
// memory stays close to the bytes themselves, so a download of many megabytes stays light.

#include <QAbstractScrollArea>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TMemo : public QAbstractScrollArea {
public:
    explicit TMemo(QWidget* parent = nullptr);

    void LinesAdd(std::string_view line);
    void Clear();
    // The whole transcript: every line with its CR LF.
    const std::string& Text() const { return bytes_; }

    // The lines as shown, split at CR LF.
    size_t LineCount() const { return starts_.size() - 1; }
    std::string_view Line(size_t index) const;
    // Everything as shown, one line per row; what "Copy" puts on the clipboard.
    QString toPlainText() const;
    int FirstVisibleLine() const;
    bool isReadOnly() const { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ScheduleRangeUpdate();
    void UpdateScrollRange();
    int LineHeightInRows(size_t index, int width) const;

    std::string bytes_;
    // Byte offset where each shown line starts, plus one past the last line's CR LF.
    std::vector<size_t> starts_{0};
    bool rangeUpdatePending_ = false;
};
