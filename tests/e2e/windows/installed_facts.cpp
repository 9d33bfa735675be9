// What Windows knows of an installed program, as Installed apps and the Start menu read it:
//   installed_facts products UPGRADE_CODE   each installed product of that upgrade code, a
//                                           block of name=value lines from Windows
//                                           Installer, blocks apart by an empty line
//   installed_facts shortcut PATH           the shortcut's target, arguments, working
//                                           folder and icon, as name=value lines
// Ends with status 0, or 1 when Windows could not answer.

#include <windows.h>

#include <msi.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void printLine(const wchar_t* name, const std::wstring& value) {
    std::wstring line = std::wstring(name) + L"=" + value + L"\n";
    int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, text.data(), size, nullptr, nullptr);
    std::fputs(text.c_str(), stdout);
}

// Empty where Windows Installer has no such property for the product.
std::wstring productInfo(const wchar_t* product, const wchar_t* property) {
    std::wstring value(MAX_PATH * 2, L'\0');
    DWORD size = value.size();
    if (MsiGetProductInfoW(product, property, value.data(), &size) != ERROR_SUCCESS) {
        size = 0;
    }
    value.resize(size);
    return value;
}

int printProducts(const wchar_t* upgradeCode) {
    wchar_t product[39];
    for (DWORD index = 0; MsiEnumRelatedProductsW(upgradeCode, 0, index, product) == ERROR_SUCCESS;
         ++index) {
        if (index > 0) {
            std::fputs("\n", stdout);
        }
        printLine(L"ProductCode", product);
        for (const wchar_t* property :
             {INSTALLPROPERTY_INSTALLEDPRODUCTNAME, INSTALLPROPERTY_VERSIONSTRING,
              INSTALLPROPERTY_PUBLISHER, INSTALLPROPERTY_URLINFOABOUT, INSTALLPROPERTY_PRODUCTICON,
              INSTALLPROPERTY_INSTALLLOCATION, INSTALLPROPERTY_ASSIGNMENTTYPE}) {
            printLine(property, productInfo(product, property));
        }
    }
    return 0;
}

int printShortcut(const wchar_t* path) {
    if (FAILED(CoInitialize(nullptr))) {
        return 1;
    }
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    int status = 1;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(path, STGM_READ))) {
        wchar_t text[MAX_PATH * 2];
        int iconIndex = 0;
        link->GetPath(text, MAX_PATH * 2, nullptr, 0);
        printLine(L"Target", text);
        link->GetArguments(text, MAX_PATH * 2);
        printLine(L"Arguments", text);
        link->GetWorkingDirectory(text, MAX_PATH * 2);
        printLine(L"WorkingDirectory", text);
        link->GetIconLocation(text, MAX_PATH * 2, &iconIndex);
        printLine(L"Icon", text);
        status = 0;
    }
    if (file != nullptr) {
        file->Release();
    }
    if (link != nullptr) {
        link->Release();
    }
    CoUninitialize();
    return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wcscmp(argv[1], L"products") == 0) {
        return printProducts(argv[2]);
    }
    if (argc == 3 && std::wcscmp(argv[1], L"shortcut") == 0) {
        return printShortcut(argv[2]);
    }
    std::fputs("usage: installed_facts products UPGRADE_CODE | shortcut PATH\n", stderr);
    return 2;
}
