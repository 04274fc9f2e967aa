#pragma once
// Where a download's records go, block by block: the transcript while they are shown
// ("Display"), the capture file while one is named ("SaveToFile" ticked with a name), then any
// sink a listener added. The engine hands every block here; nothing asks a window.

#include <string>
#include <string_view>
#include <vector>

#include "COM/link_host.h"

namespace com {

class IRecordSink {
public:
    virtual ~IRecordSink() = default;
    // One block's record text, without a line end. A failure escapes and halts the download.
    virtual void Records(std::string_view recordText) = 0;
};

class TRecordSinks {
public:
    // The transcript's lines go to `host`, which must outlive this.
    explicit TRecordSinks(ILinkHost& host) : host_(host) {}

    void ShowInTranscript(bool shown) { shown_ = shown; }
    bool ShownInTranscript() const { return shown_; }
    // "" for no capture file. The file must exist (CreateEmptyTextFile makes it).
    void CaptureTo(std::string path) { capturePath_ = std::move(path); }
    const std::string& CapturePath() const { return capturePath_; }
    // Each must outlive its stay; told after the capture file, in the order added.
    void Add(IRecordSink& sink);
    void Remove(IRecordSink& sink);

    // The transcript's line, when shown.
    void ToTranscript(std::string_view recordText);
    // The capture file, then the added sinks; the first failure escapes.
    void ToStores(std::string_view recordText);

private:
    ILinkHost& host_;
    bool shown_ = true;
    std::string capturePath_;
    std::vector<IRecordSink*> sinks_;
};

}  // namespace com
