/*
 * Cuts a byte stream into pieces with a small state machine; the state and the partial sentence
 * last between Feed calls, so input may be split anywhere. Line ends, a new '$' or '!' and a
 * complete checksum all lead to EndPiece, which reports the piece by its state. The last piece may
 * stay unreported until EndLine.
 */
#include "track/sentence_framer.h"

namespace track {

namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

void TSentenceFramer::Feed(std::string_view bytes) {
    for (const char c : bytes) {
        if (c == '\r' || c == '\n') {
            EndPiece();
            continue;
        }
        if (c == '$' || c == '!') {
            if (c == '$' && state_ == TState::Sentence && sentence_ == "$") {
                continue;  // "$$" is one '$'
            }
            EndPiece();
            state_ = TState::Sentence;
            sentence_.assign(1, c);
            continue;
        }
        switch (state_) {
            case TState::Between:
                if (c != ' ' && c != '\t') {
                    state_ = TState::Junk;
                }
                break;
            case TState::Junk:
            case TState::TooLong:
                break;
            case TState::Sentence: {
                sentence_ += c;
                // Four is the shortest match, as in "$*00", and it keeps n - 3 from reaching
                // before the text.
                const size_t n = sentence_.size();
                if (n > kMaxLineLength) {
                    state_ = TState::TooLong;
                    sentence_.clear();
                } else if (n >= 4 && sentence_[n - 3] == '*' && IsHex(sentence_[n - 2]) &&
                           IsHex(c)) {
                    EndPiece();
                }
                break;
            }
        }
    }
}

void TSentenceFramer::EndLine() {
    EndPiece();
}

void TSentenceFramer::EndPiece() {
    const TState state = state_;
    state_ = TState::Between;
    switch (state) {
        case TState::Between:
            break;
        case TState::Junk:
            receiver_.OnJunk();
            break;
        case TState::TooLong:
            receiver_.OnTooLong();
            break;
        case TState::Sentence:
            // The receiver gets a view into sentence_, which is cleared next, so it must copy what
            // it keeps.
            receiver_.OnSentence(sentence_);
            sentence_.clear();
            break;
    }
}

}  // namespace track
