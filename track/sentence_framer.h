#pragma once
// Record text cut into sentences the way receivers send them: any run of CR and LF ends a
// line; a '$' or '!' starts a sentence wherever it stands, so binary data or text before it is
// one skipped piece and the sentence after it is still read; a sentence ends at its "*hh", and
// what follows it on the line is another skipped piece. "$$" is read as one '$' (some receivers
// double it). Spaces and tabs outside a sentence are nothing. Memory stays bounded: a sentence
// longer than kMaxLineLength is counted, not kept.

#include <cstddef>
#include <string>
#include <string_view>

namespace track {

// NMEA allows 82 characters; proprietary sentences run longer, but never to this.
constexpr size_t kMaxLineLength = 1024;

class TSentenceFramer {
public:
    class IReceiver {
    public:
        virtual void OnSentence(std::string_view sentence) = 0;  // from '$' or '!', no line end
        virtual void OnJunk() = 0;     // a piece of anything else, once per piece
        virtual void OnTooLong() = 0;  // a sentence longer than kMaxLineLength
    protected:
        ~IReceiver() = default;
    };

    // The receiver must outlive the framer.
    explicit TSentenceFramer(IReceiver& receiver) : receiver_(receiver) {}

    // Bytes in any pieces.
    void Feed(std::string_view bytes);
    // A line ends here (also: the input ends).
    void EndLine();

private:
    enum class TState { Between, Junk, Sentence, TooLong };
    void EndPiece();

    IReceiver& receiver_;
    TState state_ = TState::Between;
    std::string sentence_;
};

}  // namespace track
