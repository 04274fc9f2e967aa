// What the program declares to Windows: its manifest (per-monitor DPI awareness, common
// controls 6), which the test program carries too, and trelvik.exe's version resource.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

// trelvik.exe in the build tree, through Wine's Z: drive.
const std::wstring kProgram = L"Z:" TRELVIK_PROGRAM;

// A name the module does not export comes back as null, so the caller checks the result before
// calling through it. The step through void* lets the generic pointer become any function type
// without a cast between unrelated function types.
template <typename Function>
Function Lookup(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Wine tells only "per monitor", not which version of it.
TEST(Win32Manifest, ThisProgramIsPerMonitorDpiAware) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    // Looked up at run time rather than imported, so that the test program still starts on a
    // system whose user32 lacks these functions; there the ASSERT below fails instead.
    const auto current =
        Lookup<DPI_AWARENESS_CONTEXT(WINAPI*)()>(user32, "GetThreadDpiAwarenessContext");
    const auto awareness = Lookup<DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT)>(
        user32, "GetAwarenessFromDpiAwarenessContext");
    ASSERT_TRUE(current && awareness);
    EXPECT_EQ(awareness(current()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

// Version 6 is the side-by-side assembly, which the manifest asks for; the system folder holds
// the older one. (Wine's reports version 5.81 in either place.)
TEST(Win32Manifest, ThisProgramGetsTheCommonControlsOfVersion6) {
    HMODULE controls = nullptr;
    // FROM_ADDRESS makes the second argument an address inside the wanted module, which finds the
    // copy this process is really bound to. UNCHANGED_REFCOUNT takes no reference, so nothing is
    // freed afterwards.
    ASSERT_TRUE(GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&InitCommonControlsEx)), &controls));
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(controls, path, MAX_PATH);
    std::wstring lower = path;
    // Lowered in place because the searches below are case-sensitive, while the case of a folder's
    // name on disk can vary.
    CharLowerW(lower.data());
    EXPECT_NE(lower.find(L"\\winsxs\\"), std::wstring::npos) << lower.c_str();
    EXPECT_NE(lower.find(L"common-controls"), std::wstring::npos) << lower.c_str();
}

// Gives an empty string both when the program cannot be loaded and when it has no such resource.
std::string ManifestOf(const std::wstring& program) {
    // As a data file the program is only mapped: none of its code runs and its imports are not
    // resolved.
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        return {};
    }
    std::string text;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
        // The resource has no terminating null, so its length comes from SizeofResource. The bytes
        // lie in the mapped module and must be copied before FreeLibrary.
        text.assign(bytes, SizeofResource(module, found));
    }
    FreeLibrary(module);
    return text;
}

TEST(Win32Manifest, TheProgramCarriesTheSameManifest) {
    const std::string manifest = ManifestOf(kProgram);
    ASSERT_FALSE(manifest.empty()) << "no manifest in trelvik.exe";
    EXPECT_NE(manifest.find(">PerMonitorV2"), std::string::npos);
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos);
    // The 32-bit and the 64-bit program carry the one manifest: an architecture named in it
    // that is not the program's own would keep Windows from starting the program.
    const std::string any = "processorArchitecture=\"*\"";
    for (size_t at = manifest.find("processorArchitecture="); at != std::string::npos;
         at = manifest.find("processorArchitecture=", at + 1)) {
        EXPECT_EQ(manifest.compare(at, any.size(), any), 0) << manifest.substr(at, 30);
    }
}

// Looks in one fixed string table, so a string stored under another language counts as missing and
// gives an empty result. The value found points into info; returning it as a wstring makes a copy.
std::wstring VersionString(const std::vector<char>& info, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) {
        return {};
    }
    return static_cast<const wchar_t*>(value);
}

TEST(Win32VersionResource, NamesTheProductTheFileAndVersion102) {
    DWORD ignored = 0;
    // The size sets the buffer for the next call, and 0 means that there is nothing to read.
    const DWORD size = GetFileVersionInfoSizeW(kProgram.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource in trelvik.exe";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(kProgram.c_str(), 0, size, info.data()));
    EXPECT_EQ(VersionString(info, L"ProductName"), L"Trelvik");
    EXPECT_EQ(VersionString(info, L"ProductVersion"), L"1.02");
    EXPECT_EQ(VersionString(info, L"FileVersion"), L"1.02");
    EXPECT_EQ(VersionString(info, L"OriginalFilename"), L"trelvik.exe");
    EXPECT_FALSE(VersionString(info, L"FileDescription").empty());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root block holds the binary version numbers, stored apart from the strings above, so the
    // two can disagree and both are checked. The pointer is valid only while info lives.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG takes the low word first: major 1 goes in the high word and minor 2 in the low,
    // giving 0x00010002 for "1.02".
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(2, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

}  // namespace
