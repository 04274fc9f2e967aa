// Arbitrary bytes through the track reader and all four writers at once. The first byte picks
// how the bytes are cut into pieces and whether invalid fixes are kept; the rest is the
// capture. Any finding aborts:
// - GPX and KML are well-formed XML, GeoJSON is JSON, CSV has the header's columns in every
//   row; every number in them parses and is in its range; every time exists;
// - times only grow within a segment, in what the sink is given and in every file;
// - the figures are finite and sane;
// - memory stays flat: the same capture read sixteen times over holds no more memory at the
//   end than after the second time, beyond the bounded wait for a date.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/track_oracle.h"
#include "track/track.h"

// Live heap bytes through operator new (counting_new.cpp), for the memory oracle.
extern size_t g_live_bytes;

namespace {

using namespace track_oracle;

// Prints what went wrong and at most the first 2000 characters of the detail, which can be a whole
// written file, then aborts. The abort is what makes the run fail, under libFuzzer and in the
// plain replay of seeds alike, so callers can rely on nothing after this call being run.
[[noreturn]] void Finding(const std::string& what, const std::string& detail = "") {
    std::fprintf(stderr, "track_fuzz: %s\n%s\n", what.c_str(), detail.substr(0, 2000).c_str());
    std::abort();
}

// The messages are arguments and so are built even when the check holds. A check that must join a
// reader's error to its text can test first and call Finding itself, as the GPX one does.
void Expect(bool good, const std::string& what, const std::string& detail = "") {
    if (!good) {
        Finding(what, detail);
    }
}

// What the sink is given: segments that open and close in turn, positions in range, times
// that exist and grow within a segment.
class TCheckingSink : public track::ITrackSink {
public:
    // Read from outside once the builder has finished. The point count is the yardstick for the
    // builder's own count, the figures and all four files; the segment count is held against the
    // builder's alone.
    size_t points = 0, segments = 0;
    void BeginSegment() override {
        Expect(!open_, "a segment begun inside a segment");
        open_ = true;
        ++segments;
        // Time has to grow within one segment only, so a new segment may start at or before the
        // time at which the previous one ended.
        last_.reset();
    }
    void AddPoint(const track::TTrackPoint& p) override {
        Expect(open_, "a point outside a segment");
        ++points;
        // The limits are in billionths of a degree: 90'000'000'000 is 90 degrees. Longitude is
        // half open, so a point on the antimeridian must arrive as -180, and +180 is a finding.
        Expect(p.latitude >= -90'000'000'000 && p.latitude <= 90'000'000'000, "latitude");
        Expect(p.longitude >= -180'000'000'000 && p.longitude < 180'000'000'000, "longitude");
        // The last second allowed is 86399, which is 23:59:59; a leap second, 86400, is refused
        // here just as UtcTime refuses second 60 in the files.
        Expect(p.time.seconds >= 0 && p.time.seconds < 86400, "a time of day that is none");
        // An undated point is neither compared nor remembered. Two dated points with undated ones
        // between them are therefore still compared with each other, and equal times fail because
        // the difference must be above zero.
        if (p.date) {
            const track::TUtcTimestamp now{*p.date, p.time};
            Expect(!last_ || track::SecondsBetween(*last_, now) > 0,
                   "a time that does not grow within a segment");
            last_ = now;
        }
    }
    void EndSegment() override {
        Expect(open_, "a segment ended that was not begun");
        open_ = false;
    }
    void Finish() override { Expect(!open_, "the track finished inside a segment"); }

private:
    bool open_ = false;
    std::optional<track::TUtcTimestamp> last_;
};

// Keeps no text, so that growth seen in the memory run comes from the builder, the writers and the
// figures and not from stored output.
class TDiscard : public track::ITextOutput {
public:
    void Write(std::string_view) override {}
};

// Times within one segment grow; "" when they do.
class TTimes {
public:
    void NewSegment() { last_.reset(); }
    // Gives an error sentence, or an empty string when the time is good. UtcTime counts a time
    // without a date from midnight and a dated one from a far-off day, so the two cannot be
    // compared: undated times are checked for their form and leave last_ as it was.
    std::string Add(std::string_view text, bool dated = true) {
        const auto time = UtcTime(text, dated);
        if (!time) {
            return "a time that is none: " + std::string(text);
        }
        if (dated) {
            // Equality is a finding too: 12:00:00Z followed by 12:00:00.0Z gives the same number
            // twice and fails.
            if (last_ && *time <= *last_) {
                return "a time that does not grow within a segment: " + std::string(text);
            }
            last_ = time;
        }
        return "";
    }

private:
    std::optional<long double> last_;
};

// Fed by ReadXml. Start pushes onto path_ and End pops, so the two must come in pairs, which
// ReadXml ensures for empty elements as well. text_ is emptied at each start tag only, so in End
// it is the exact content of an element that has no children, which is how the elements tested
// there are read.
class TGpxCheck : public TXmlEvents {
public:
    size_t points = 0;
    std::string Start(const std::string& name,
                      const std::map<std::string, std::string>& a) override {
        path_.push_back(name);
        text_.clear();
        if (name == "trkseg") {
            times_.NewSegment();
        } else if (name == "trkpt" || name == "bounds") {
            // The comparison adds 1 for a trkpt and 0 for bounds, which shares the attribute
            // checks but is no point.
            points += name == "trkpt";
            for (const auto& [key, value] : a) {
                const auto number = Decimal(value);
                if (!number) {
                    return "an attribute that is no number: " + key + "=" + value;
                }
                // Whatever is not one of the three latitude names is judged as a longitude: 120
                // passes as lon and fails as lat, and 180 fails as maxlon because the GPX range is
                // half open.
                const bool latitude = key == "lat" || key == "minlat" || key == "maxlat";
                if (latitude ? !Latitude(*number) : !GpxLongitude(*number)) {
                    return "out of range: " + key + "=" + value;
                }
            }
            // Two attributes for a trkpt, four for bounds. ReadXml has already refused a repeated
            // name, so the map's size counts different attributes.
            if (a.size() != (name == "trkpt" ? 2u : 4u)) {
                return "attributes missing on " + name;
            }
        }
        return "";
    }
    std::string Text(const std::string& text) override {
        text_ += text;
        return "";
    }
    std::string End(const std::string& name) override {
        // Has to be read before the pop, while the closing element is still on top: in trkseg,
        // trkpt, time the last but one is trkpt. The root has no parent and gets an empty string.
        const std::string parent = path_.size() > 1 ? path_[path_.size() - 2] : "";
        path_.pop_back();
        const std::string& t = text_;
        if (name == "time" && parent == "trkpt") {
            return times_.Add(t);
        }
        // A time outside a trkpt has no place in the order of the points, so it only has to exist
        // and is kept out of times_.
        if (name == "time") {
            return UtcTime(t) ? "" : "a metadata time that is none";
        }
        if (name == "ele" || name == "geoidheight" || name == "hdop") {
            return Decimal(t) ? "" : name + " is no number: " + t;
        }
        if (name == "sat") {
            // The search also finds nothing in an empty string, hence the second test. "07"
            // passes; "-1" and "4.0" do not.
            return t.find_first_not_of("0123456789") == std::string::npos && !t.empty()
                       ? ""
                       : "sat is no count: " + t;
        }
        if (name == "fix") {
            return t == "none" || t == "2d" || t == "3d" || t == "dgps" || t == "pps"
                       ? ""
                       : "fix is no GPX fix: " + t;
        }
        if (name == "gpxtpx:course") {
            const auto v = Decimal(t);
            // The course is half open as well: 0 and 359.9 pass, 360 must have been written as 0.
            return v && *v >= 0 && *v < 360 ? "" : "course out of range: " + t;
        }
        if (name == "gpxtpx:speed") {
            const auto v = Decimal(t);
            return v && *v >= 0 ? "" : "speed out of range: " + t;
        }
        return "";
    }

private:
    std::vector<std::string> path_;
    std::string text_;
    TTimes times_;
};

class TKmlCheck : public TXmlEvents {
public:
    size_t positions = 0;
    std::string Start(const std::string& name, const std::map<std::string, std::string>&) override {
        in_coordinates_ = name == "coordinates";
        text_.clear();
        return "";
    }
    std::string Text(const std::string& text) override {
        text_ += text;
        return "";
    }
    // Only the text of a coordinates element matters; the start tag emptied text_, so it holds
    // this element's positions and no earlier ones.
    std::string End(const std::string& name) override {
        if (name != "coordinates") {
            return "";
        }
        in_coordinates_ = false;
        size_t at = 0;
        // Takes one tuple per turn, split at white space: "8.5,47.1,400 8.6,47.2" gives two, the
        // first with a height and the second without. An element with no tuple adds nothing and is
        // no error here; a lost point shows up when the caller compares the counts.
        while ((at = text_.find_first_not_of(" \t\r\n", at)) != std::string::npos) {
            // After the last tuple no white space is found and the search returns npos, which the
            // minimum turns into the end of the text.
            const size_t end = std::min(text_.find_first_of(" \t\r\n", at), text_.size());
            const std::string tuple = text_.substr(at, end - at);
            at = end;
            std::vector<std::string> parts;
            for (size_t from = 0;;) {
                const size_t comma = tuple.find(',', from);
                // With no further comma the length is npos minus from, and substr cuts that down
                // to the rest of the tuple. "8.5," thus yields an empty second part, which Decimal
                // refuses below.
                parts.push_back(tuple.substr(from, comma - from));
                if (comma == std::string::npos) {
                    break;
                }
                from = comma + 1;
            }
            if (parts.size() < 2 || parts.size() > 3) {
                return "a KML position that is none: " + tuple;
            }
            // KML puts longitude first. Swapping the two would go unnoticed for small values,
            // since 8.5 and 47.1 are each valid as either.
            const auto lon = Decimal(parts[0]), lat = Decimal(parts[1]);
            if (!lon || !lat || !KmlLongitude(*lon) || !Latitude(*lat) ||
                (parts.size() == 3 && !Decimal(parts[2]))) {
                return "a KML position out of range: " + tuple;
            }
            ++positions;
        }
        return "";
    }

private:
    bool in_coordinates_ = false;
    std::string text_;
};

// Longitude comes first here too, with an optional height as third item, which only has to be a
// number. The closed KML range is used, so 180 itself is allowed.
std::string CheckPosition(const TJson& position) {
    if (position.kind != TJson::Kind::Array || position.items.size() < 2 ||
        position.items.size() > 3) {
        return "a GeoJSON position that is none";
    }
    for (const TJson& n : position.items) {
        if (n.kind != TJson::Kind::Number) {
            return "a GeoJSON position with no number";
        }
    }
    return KmlLongitude(position.items[0].number) && Latitude(position.items[1].number)
               ? ""
               : "a GeoJSON position out of range";
}

// Adds to positions and does not reset it, so the caller starts it at zero. The pointers taken
// below lead into root, which must stay unchanged while they are in use.
std::string CheckGeoJson(const std::string& text, size_t& positions) {
    TJson root;
    if (std::string error = ReadJson(text, root); !error.empty()) {
        return error;
    }
    const TJson* features = root.Member("features");
    if (!features || features->kind != TJson::Kind::Array) {
        return "no features";
    }
    for (const TJson& feature : features->items) {
        const TJson* geometry = feature.Member("geometry");
        const TJson* properties = feature.Member("properties");
        if (!geometry || !properties) {
            return "a feature without geometry or properties";
        }
        const TJson* type = geometry->Member("type");
        const TJson* coordinates = geometry->Member("coordinates");
        if (!type || !coordinates) {
            return "a geometry without type or coordinates";
        }
        // Brings both geometries to one list: a Point's coordinates are themselves the position, a
        // LineString's are an array of positions. A segment of a single point must therefore be
        // written as a Point, as a line of one is refused.
        std::vector<const TJson*> points;
        if (type->text == "Point") {
            points.push_back(coordinates);
        } else if (type->text == "LineString" && coordinates->items.size() >= 2) {
            for (const TJson& p : coordinates->items) {
                points.push_back(&p);
            }
        } else {
            return "a geometry that is no Point or LineString of two or more";
        }
        for (const TJson* p : points) {
            if (std::string error = CheckPosition(*p); !error.empty()) {
                return error;
            }
        }
        positions += points.size();
        std::vector<const TJson*> times;
        // A line carries a list of times under coordTimes and a single point one under time. With
        // neither present the list stays empty and the size check below fails, since there is at
        // least one position.
        if (const TJson* many = properties->Member("coordTimes")) {
            for (const TJson& t : many->items) {
                times.push_back(&t);
            }
        } else if (const TJson* one = properties->Member("time")) {
            times.push_back(one);
        }
        if (times.size() != points.size()) {
            return "as many times as positions, not so";
        }
        // A new order for each feature, so times are compared within a feature and not from one to
        // the next.
        TTimes order;
        for (const TJson* t : times) {
            if (t->kind == TJson::Kind::String) {
                if (std::string error = order.Add(t->text); !error.empty()) {
                    return error;
                }
            } else if (t->kind != TJson::Kind::Null) {
                // Null holds the place of an undated position, so that the times still match the
                // positions one to one; it is skipped in the order.
                return "a time that is no string or null";
            }
        }
    }
    return "";
}

// The header row only has to be there; its wording is not looked at. Fields are split at every
// comma with no regard to quotes, so this fits only as long as no column needs quoting. Like the
// GeoJSON check it adds to the count it is given.
std::string CheckCsv(const std::string& text, size_t& rows) {
    size_t at = text.find("\r\n");
    if (at == std::string::npos) {
        return "no header row";
    }
    const size_t columns = 11;
    std::string segment = "";
    TTimes order;
    for (at += 2; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            return "a row without its line end";
        }
        const std::string row = text.substr(at, end - at);
        // Steps over the two bytes of the line end. The last row needs one as well, or the search
        // above fails.
        at = end + 2;
        std::vector<std::string> f;
        for (size_t from = 0;;) {
            const size_t comma = row.find(',', from);
            f.push_back(row.substr(from, comma - from));
            if (comma == std::string::npos) {
                break;
            }
            from = comma + 1;
        }
        if (f.size() != columns) {
            return "a row of " + std::to_string(f.size()) + " columns: " + row;
        }
        ++rows;
        // The first column tells the segments apart. The order restarts whenever it changes, and
        // rows of one segment are expected to stand together.
        if (f[0] != segment) {
            segment = f[0];
            order.NewSegment();
        }
        // Undated points have the time of day alone: "hh:mm:ss[.f]Z".
        const bool dated = f[1].size() > 10 && f[1][10] == 'T';
        // Index 10 decides between the forms: it is the 'T' in "2024-05-01T12:00:00Z" but the '8'
        // in "12:34:56.789Z". An empty time is taken as undated and then fails, so this column
        // cannot be left out.
        if (std::string error = order.Add(f[1], dated); !error.empty()) {
            return error;
        }
        const auto lat = Decimal(f[2]), lon = Decimal(f[3]);
        if (!lat || !lon || !Latitude(*lat) || !GpxLongitude(*lon)) {
            return "a CSV position out of range: " + row;
        }
        // The remaining seven columns, 4 to 10, may be empty when a point lacks the value; what is
        // there must be a plain decimal.
        for (size_t i = 4; i < columns; ++i) {
            if (!f[i].empty() && !Decimal(f[i])) {
                return "a CSV number that is none: " + row;
            }
        }
    }
    return "";
}

// Takes the checking sink's count, so the figures are tested against what was really handed on and
// not against their own count.
void CheckFigures(const track::TTrackFigures& f, size_t points) {
    Expect(f.points == points, "the figures count other points than the sink got");
    for (const double v : {f.duration_s, f.distance_m, f.moving_time_s, f.max_speed_mps,
                           f.elevation_gain_m, f.elevation_loss_m}) {
        Expect(std::isfinite(v) && v >= 0, "a figure that is NaN, infinite or negative");
    }
    // The two elevations must be both present or both absent; a single point with a height gives
    // equal ones, which is allowed.
    if (f.min_elevation_m || f.max_elevation_m) {
        Expect(f.min_elevation_m && f.max_elevation_m && std::isfinite(*f.min_elevation_m) &&
                   std::isfinite(*f.max_elevation_m) && *f.min_elevation_m <= *f.max_elevation_m,
               "elevations");
    }
    Expect(f.bounds.has_value() == (points > 0), "bounds without points or points without");
    if (f.bounds) {
        Expect(Latitude(f.bounds->min_latitude) && Latitude(f.bounds->max_latitude) &&
                   GpxLongitude(f.bounds->min_longitude) && GpxLongitude(f.bounds->max_longitude) &&
                   f.bounds->min_latitude <= f.bounds->max_latitude &&
                   f.bounds->min_longitude <= f.bounds->max_longitude,
               "bounds out of range");
    }
    if (f.first_time && f.last_time) {
        // Compared without any tolerance, so the duration has to come out of the same arithmetic
        // as SecondsBetween and not, say, from a sum of steps.
        Expect(f.duration_s == track::SecondsBetween(*f.first_time, *f.last_time),
               "a duration that is not from first to last");
    }
}

// Eight sizes, one for each value of the three low bits of the options byte; changing the count
// means changing that mask. Size 1 puts a cut between all neighbouring bytes, while 1 << 20 passes
// captures up to 1 MiB whole.
const size_t kPieces[] = {1, 2, 3, 7, 64, 500, 4096, 1 << 20};

// The last piece may be shorter. A piece size of zero would never shorten the view and so never
// end.
void FeedInPieces(track::TTrackBuilder& builder, std::string_view bytes, size_t piece) {
    while (!bytes.empty()) {
        const size_t n = std::min(piece, bytes.size());
        builder.Feed(bytes.substr(0, n));
        bytes.remove_prefix(n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t options = data[0];
    const std::string_view capture(reinterpret_cast<const char*>(data + 1), size - 1);
    // An options byte of 0x0B, which is 11, has low bits 3 and so picks pieces of 7 bytes, and has
    // bit 8 set, which turns the option on. The four high bits are not used.
    const size_t piece = kPieces[options & 7];
    const track::TTrackOptions track_options{(options & 8) != 0};

    {
        track::TStringOutput gpx_text, kml_text, json_text, csv_text;
        track::TGpxWriter gpx(gpx_text, "fuzz");
        track::TKmlWriter kml(kml_text, "fuzz");
        track::TGeoJsonWriter json(json_text, "fuzz");
        track::TCsvWriter csv(csv_text);
        track::TTrackFiguresSink figures;
        TCheckingSink checking;
        track::TTrackFanOut fan_out;
        // The list's type is spelled out because the six addresses have different types and share
        // only the base ITrackSink.
        for (track::ITrackSink* sink : std::initializer_list<track::ITrackSink*>{
                 &gpx, &kml, &json, &csv, &figures, &checking}) {
            fan_out.Add(*sink);
        }
        track::TTrackBuilder builder(fan_out, track_options);
        FeedInPieces(builder, capture, piece);
        // Finish comes before any count or text is looked at, since the files and the last segment
        // are complete only then.
        builder.Finish();
        Expect(builder.Counts().points == checking.points, "counts and points differ");
        Expect(builder.Counts().segments == checking.segments, "counts and segments differ");
        CheckFigures(figures.Figures(), checking.points);

        TGpxCheck gpx_check;
        // Each file is first read strictly and then compared by its number of points. The second
        // step is needed because a file that drops points can still be perfectly well formed.
        if (std::string error = ReadXml(gpx_text.Text(), gpx_check); !error.empty()) {
            Finding("GPX: " + error, gpx_text.Text());
        }
        Expect(gpx_check.points == checking.points, "GPX holds other points", gpx_text.Text());
        TKmlCheck kml_check;
        if (std::string error = ReadXml(kml_text.Text(), kml_check); !error.empty()) {
            Finding("KML: " + error, kml_text.Text());
        }
        Expect(kml_check.positions == checking.points, "KML holds other points", kml_text.Text());
        size_t positions = 0;
        if (std::string error = CheckGeoJson(json_text.Text(), positions); !error.empty()) {
            Finding("GeoJSON: " + error, json_text.Text());
        }
        Expect(positions == checking.points, "GeoJSON holds other points", json_text.Text());
        size_t rows = 0;
        if (std::string error = CheckCsv(csv_text.Text(), rows); !error.empty()) {
            Finding("CSV: " + error, csv_text.Text());
        }
        Expect(rows == checking.points, "CSV holds other points", csv_text.Text());
    }

    // Memory: the capture sixteen times over, into writers that throw their text away.
    {
        // The first block has ended by now, so its four texts are already freed and cannot blur
        // the measurement.
        TDiscard discard;
        track::TGpxWriter gpx(discard, "fuzz");
        track::TKmlWriter kml(discard, "fuzz");
        track::TGeoJsonWriter json(discard, "fuzz");
        track::TCsvWriter csv(discard);
        track::TTrackFiguresSink figures;
        track::TTrackFanOut fan_out;
        for (track::ITrackSink* sink :
             std::initializer_list<track::ITrackSink*>{&gpx, &kml, &json, &csv, &figures}) {
            fan_out.Add(*sink);
        }
        track::TTrackBuilder builder(fan_out, track_options);
        size_t after_two = 0;
        for (int copy = 0; copy < 16; ++copy) {
            FeedInPieces(builder, capture, 1 << 20);
            // Ends a last line that was cut short, so that it does not run into the first line of
            // the next copy.
            builder.Feed("\n");
            // The base is taken after the second copy, not the first, so that buffers which settle
            // at their working size early on do not count as growth.
            if (copy == 1) {
                after_two = g_live_bytes;
            }
        }
        // Points wait for a date up to a bound; beyond it, nothing may grow with the track.
        const size_t allowed = 256 * 1024 + track::kMaxPointsWaitingForDate *
                                                (sizeof(track::TTrackPoint) + sizeof(bool) + 16);
        // Measured before Finish, while the builder still holds whatever it has gathered;
        // afterwards a pile of kept points might already be released.
        Expect(g_live_bytes <= after_two + allowed,
               "memory grew with the track: " + std::to_string(after_two) + " bytes after two " +
                   "copies, " + std::to_string(g_live_bytes) + " after sixteen");
        builder.Finish();
    }
    return 0;
}
