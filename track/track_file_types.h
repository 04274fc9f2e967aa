#pragma once
// The file types a track is saved as from the windows, in the order they are offered, and the
// name a save starts from: the capture's, with the type's extension.

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace track {

enum class TTrackFileType { Gpx, Kml, GeoJson, Csv };

struct TTrackFileTypeInfo {
    TTrackFileType type;
    const char* description;  // "GPX files"
    const char* extension;    // ".gpx"
};

inline constexpr std::array<TTrackFileTypeInfo, 4> kTrackFileTypes{{
    {TTrackFileType::Gpx, "GPX files", ".gpx"},
    {TTrackFileType::Kml, "KML files", ".kml"},
    {TTrackFileType::GeoJson, "GeoJSON files", ".geojson"},
    {TTrackFileType::Csv, "CSV files", ".csv"},
}};

const TTrackFileTypeInfo& InfoOf(TTrackFileType type);

// The capture's path with its extension replaced by the type's: "C:\logs\track.TXT" gives
// "C:\logs\track.gpx"; "track" for a track that came from no file.
std::string DefaultTrackFileName(const std::string& capturePath, TTrackFileType type);

// The chosen name, with the type's extension added when it has none of its own.
std::string WithTypeExtension(const std::string& path, TTrackFileType type);

// The type whose extension the name ends in, in any case ("walk.KML"); none for another.
std::optional<TTrackFileType> TypeOfName(const std::string& path);

// What a save writes: the type the name's extension says, else the type picked in the dialog
// with its extension added.
std::pair<std::string, TTrackFileType> SaveTarget(const std::string& path, TTrackFileType picked);

}  // namespace track
