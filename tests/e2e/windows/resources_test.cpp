// What Windows reads from blockfall.exe before it runs it: the icon that Explorer and the
// taskbar show, the version details of its properties, and its manifest.
//
// Usage: resources_test PATH_TO_BLOCKFALL_EXE (a Windows path)

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

std::wstring programPath;

// The icon file's directory as the resource compiler keeps it: its entries follow the
// header, each naming its image by the number of an icon resource.
#pragma pack(push, 2)
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitsPerPixel;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

class ResourcesTest : public testing::Test {
  protected:
    void SetUp() override {
        program = LoadLibraryExW(programPath.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(program, nullptr)
            << "cannot read " << std::string(programPath.begin(), programPath.end());
    }
    void TearDown() override {
        if (program != nullptr) {
            FreeLibrary(program);
        }
    }

    std::string resourceText(LPCWSTR type, LPCWSTR name) {
        HRSRC found = FindResourceW(program, name, type);
        if (found == nullptr) {
            return {};
        }
        const char* bytes = static_cast<const char*>(LockResource(LoadResource(program, found)));
        return std::string(bytes, SizeofResource(program, found));
    }

    HMODULE program = nullptr;
};

// Windows picks from these: 16 and 24 for the title bar and lists, 32 and 48 for the
// taskbar and Explorer's icons, 64 and 256 for its larger views. An entry's 0 is 256.
TEST_F(ResourcesTest, TheIconHasEverySizeWindowsShows) {
    const std::string group = resourceText(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
    ASSERT_GE(group.size(), sizeof(IconGroupHeader)) << "no icon";
    IconGroupHeader header;
    std::copy_n(group.data(), sizeof header, reinterpret_cast<char*>(&header));
    ASSERT_EQ(group.size(), sizeof header + header.count * sizeof(IconGroupEntry));
    std::set<int> sizes;
    for (WORD index = 0; index < header.count; ++index) {
        IconGroupEntry entry;
        std::copy_n(group.data() + sizeof header + index * sizeof entry, sizeof entry,
                    reinterpret_cast<char*>(&entry));
        EXPECT_EQ(entry.width, entry.height);
        EXPECT_EQ(entry.bitsPerPixel, 32);
        sizes.insert(entry.width == 0 ? 256 : entry.width);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 256}));
}

// The desktop's drawing at every size: the red piece at the top, the blue one at the
// bottom left, the yellow one between them, and the black ground, read where the drawing
// has them, in units of its 64 by 64.
struct DrawnPoint {
    int x;
    int y;
    COLORREF colour;
};
constexpr DrawnPoint drawnPoints[] = {
    {32, 8, RGB(255, 0, 0)},
    {8, 56, RGB(0, 0, 255)},
    {40, 40, RGB(255, 255, 0)},
    {8, 8, RGB(0, 0, 0)},
};

std::vector<std::uint32_t> drawnPixels(HICON icon, int size) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = size;
    format.bmiHeader.biHeight = -size;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ before = SelectObject(dc, bitmap);
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> copy(pixels, pixels + size * size);
    SelectObject(dc, before);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return copy;
}

TEST_F(ResourcesTest, TheIconShowsTheDesktopsDrawingAtEverySize) {
    for (int size : {16, 24, 32, 48, 64, 256}) {
        SCOPED_TRACE(size);
        HICON icon =
            static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr);
        const std::vector<std::uint32_t> pixels = drawnPixels(icon, size);
        DestroyIcon(icon);
        for (const DrawnPoint& point : drawnPoints) {
            const std::uint32_t pixel = pixels[point.y * size / 64 * size + point.x * size / 64];
            // The bitmap holds blue in its lowest byte, COLORREF red.
            EXPECT_EQ(RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF), point.colour)
                << "at " << point.x << ", " << point.y;
        }
    }
}

std::wstring versionString(const std::vector<char>& details, const std::wstring& name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = L"\\StringFileInfo\\040904B0\\" + name;
    if (!VerQueryValueW(details.data(), path.c_str(), &value, &length) || length == 0) {
        return L"(none)";
    }
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

// The numbers and the texts of the properties' Details page, all from project().
TEST_F(ResourcesTest, TheVersionDetailsCarryTheProjectsVersion) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(programPath.c_str(), &ignored);
    ASSERT_GT(size, 0U) << "no version details";
    std::vector<char> details(size);
    ASSERT_TRUE(GetFileVersionInfoW(programPath.c_str(), 0, size, details.data()));

    VS_FIXEDFILEINFO* numbers = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(details.data(), L"\\", reinterpret_cast<void**>(&numbers), &length));
    const DWORD mostSignificant = MAKELONG(BLOCKFALL_VERSION_MINOR, BLOCKFALL_VERSION_MAJOR);
    const DWORD leastSignificant = MAKELONG(0, BLOCKFALL_VERSION_PATCH);
    EXPECT_EQ(numbers->dwFileVersionMS, mostSignificant);
    EXPECT_EQ(numbers->dwFileVersionLS, leastSignificant);
    EXPECT_EQ(numbers->dwProductVersionMS, mostSignificant);
    EXPECT_EQ(numbers->dwProductVersionLS, leastSignificant);
    EXPECT_EQ(numbers->dwFileType, static_cast<DWORD>(VFT_APP));

    EXPECT_EQ(versionString(details, L"FileVersion"), BLOCKFALL_VERSION);
    EXPECT_EQ(versionString(details, L"ProductVersion"), BLOCKFALL_VERSION);
    EXPECT_EQ(versionString(details, L"ProductName"), L"blockfall");
    EXPECT_EQ(versionString(details, L"OriginalFilename"), L"blockfall.exe");
    EXPECT_EQ(versionString(details, L"LegalCopyright").rfind(L"Copyright (c) ", 0), 0U);
}

// The manifest Windows reads when it starts the program: one it accepts, naming every
// Windows from 7 to 11 and the awareness of display scaling.
TEST_F(ResourcesTest, TheManifestIsOneWindowsReads) {
    const std::string manifest = resourceText(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
    ASSERT_FALSE(manifest.empty()) << "no manifest";
    const char* const windowsVersions[] = {
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
    };
    for (const char* id : windowsVersions) {
        EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"") + id + "\"/>"), std::string::npos)
            << id;
    }
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);

    ACTCTXW context{};
    context.cbSize = sizeof(context);
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = programPath.c_str();
    context.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    HANDLE activation = CreateActCtxW(&context);
    EXPECT_NE(activation, INVALID_HANDLE_VALUE) << "Windows error " << GetLastError();
    if (activation != INVALID_HANDLE_VALUE) {
        ReleaseActCtx(activation);
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: resources_test PATH_TO_BLOCKFALL_EXE\n");
        return 2;
    }
    const std::string path = argv[1];
    programPath.assign(path.begin(), path.end());
    return RUN_ALL_TESTS();
}
