/*
 * Maps between file names and the table of track file types, in both directions. A save starts
 * from DefaultTrackFileName, and SaveTarget turns a chosen name into the path and type to write,
 * letting a known extension win over the picked type. Paths are handled as text alone, so nothing
 * here touches the disk.
 */
#include "track/track_file_types.h"

namespace track {

namespace {

// Where the file name begins, after the last folder separator of either system.
size_t NameStart(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

// Where the extension begins in the file name; npos when it has none. A leading dot
// (".profile") starts no extension.
size_t ExtensionStart(const std::string& path) {
    const size_t name = NameStart(path);
    const size_t dot = path.find_last_of('.');
    // The last dot may belong to a folder: in "a.b/track" it is at 1 and the name starts at 4, so
    // there is no extension.
    return dot == std::string::npos || dot <= name ? std::string::npos : dot;
}

}  // namespace

const TTrackFileTypeInfo& InfoOf(TTrackFileType type) {
    for (const TTrackFileTypeInfo& info : kTrackFileTypes) {
        if (info.type == type) {
            return info;
        }
    }
    return kTrackFileTypes[0];
}

std::string DefaultTrackFileName(const std::string& capturePath, TTrackFileType type) {
    if (capturePath.empty() || NameStart(capturePath) == capturePath.size()) {
        return capturePath + "track" + InfoOf(type).extension;
    }
    // Without an extension the length is npos, and substr then keeps the whole path.
    return capturePath.substr(0, ExtensionStart(capturePath)) + InfoOf(type).extension;
}

std::optional<TTrackFileType> TypeOfName(const std::string& path) {
    const size_t dot = ExtensionStart(path);
    if (dot == std::string::npos) {
        return std::nullopt;
    }
    std::string extension = path.substr(dot);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    for (const TTrackFileTypeInfo& info : kTrackFileTypes) {
        if (extension == info.extension) {
            return info.type;
        }
    }
    return std::nullopt;
}

std::pair<std::string, TTrackFileType> SaveTarget(const std::string& path, TTrackFileType picked) {
    if (const auto named = TypeOfName(path)) {
        return {path, *named};
    }
    return {WithTypeExtension(path, picked), picked};
}

std::string WithTypeExtension(const std::string& path, TTrackFileType type) {
    // An unknown extension is kept too: "walk.txt" stays as it is, and SaveTarget pairs it with
    // the picked type.
    if (path.empty() || ExtensionStart(path) != std::string::npos) {
        return path;
    }
    return path + InfoOf(type).extension;
}

}  // namespace track
