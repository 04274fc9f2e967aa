// Drives the track library the way a shell does, for the tests and the benchmark:
//   track_convert [--keep-invalid] [--name NAME] [--gpx F] [--kml F] [--geojson F] [--csv F]
//                 CAPTURE|-
// Writes the summary to standard error; exit status 0 when points were written, 1 when none,
// 2 on a usage or file error.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "track/track.h"

namespace {

// The writer is built on the output and the output on the file, so the members stand in that order
// and are destroyed in reverse. main closes the file itself.
struct TOpenOutput {
    std::FILE* file = nullptr;
    std::unique_ptr<track::TFileOutput> output;
    std::unique_ptr<track::ITrackSink> writer;
};

}  // namespace

int main(int argc, char** argv) {
    track::TTrackOptions options;
    std::string name, input;
    std::vector<std::pair<std::string, std::string>> outputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--keep-invalid") {
            options.keep_invalid = true;
        } else if ((arg == "--name" || arg == "--gpx" || arg == "--kml" || arg == "--geojson" ||
                    arg == "--csv") &&
                   i + 1 < argc) {
            if (arg == "--name") {
                name = argv[++i];
            } else {
                // Outputs are kept as a list, so the same format can be asked for more than once,
                // each time with its own file and writer.
                outputs.emplace_back(arg, argv[++i]);
            }
        } else if (input.empty()) {
            input = arg;
        } else {
            std::fprintf(stderr, "usage: track_convert [--gpx F]... CAPTURE|-\n");
            return 2;
        }
    }
    // Without a capture argument the name is empty, fopen fails and the exit status is 2.
    std::FILE* in = input == "-" ? stdin : std::fopen(input.c_str(), "rb");
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", input.c_str());
        return 2;
    }
    std::vector<TOpenOutput> open(outputs.size());
    track::TTrackFanOut fan_out;
    for (size_t i = 0; i < outputs.size(); ++i) {
        const auto& [kind, path] = outputs[i];
        // Binary mode keeps Windows from turning the CSV's "\r\n" into "\r\r\n".
        open[i].file = std::fopen(path.c_str(), "wb");
        if (!open[i].file) {
            std::fprintf(stderr, "cannot create %s\n", path.c_str());
            return 2;
        }
        open[i].output = std::make_unique<track::TFileOutput>(open[i].file);
        track::ITextOutput& out = *open[i].output;
        if (kind == "--gpx") {
            open[i].writer = std::make_unique<track::TGpxWriter>(out, name);
        } else if (kind == "--kml") {
            open[i].writer = std::make_unique<track::TKmlWriter>(out, name);
        } else if (kind == "--geojson") {
            open[i].writer = std::make_unique<track::TGeoJsonWriter>(out, name);
        } else {
            // Only --csv is left here, because the argument loop admits just four kinds. This
            // writer takes no track name.
            open[i].writer = std::make_unique<track::TCsvWriter>(out);
        }
        fan_out.Add(*open[i].writer);
    }
    track::TTrackBuilder builder(fan_out, options);
    std::vector<char> buffer(1 << 16);
    // A block of 64 KiB can end in the middle of a sentence; joining the pieces is left to the
    // builder.
    for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) {
        builder.Feed(std::string_view(buffer.data(), got));
    }
    // Finish comes before the counts are read and the files closed, so that what the writers put
    // out at the end is included.
    builder.Finish();
    int status = builder.Counts().points > 0 ? 0 : 1;
    for (TOpenOutput& o : open) {
        // fclose flushes buffered text, so a full disk may show only here. A file error replaces
        // both 0 and 1 with 2, and the summary is still printed.
        if (o.output->Failed() || std::fclose(o.file) != 0) {
            status = 2;
        }
    }
    for (const std::string& line : track::DescribeCounts(builder.Counts(), options.keep_invalid)) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    return status;
}
