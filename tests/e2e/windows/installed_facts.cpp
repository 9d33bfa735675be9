// What Windows knows of an installed program, as Installed apps and the Start menu read it,
// and what the installer tells the player:
//   installed_facts products UPGRADE_CODE   each installed product of that upgrade code, a
//                                           block of name=value lines from Windows
//                                           Installer, blocks apart by an empty line
//   installed_facts shortcut PATH           the shortcut's target, arguments, working
//                                           folder and icon, as name=value lines
//   installed_facts messages                the texts that the desktop's windows show in
//                                           their static controls (a message box's), one
//                                           a line after the window's title and a tab
// Ends with status 0, or 1 when Windows could not answer.

#include <windows.h>

#include <msi.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void printText(const std::wstring& text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    std::fputs(bytes.c_str(), stdout);
}

void printLine(const wchar_t* name, const std::wstring& value) {
    printText(std::wstring(name) + L"=" + value + L"\n");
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

// The window's title, a tab and the control's text.
BOOL CALLBACK printStaticText(HWND control, LPARAM window) {
    wchar_t className[16];
    wchar_t title[256];
    wchar_t text[1024];
    if (GetClassNameW(control, className, 16) > 0 && _wcsicmp(className, L"Static") == 0 &&
        GetWindowTextW(control, text, 1024) > 0) {
        GetWindowTextW(reinterpret_cast<HWND>(window), title, 256);
        printText(std::wstring(title) + L"\t" + text + L"\n");
    }
    return TRUE;
}

BOOL CALLBACK printMessagesOf(HWND window, LPARAM) {
    if (IsWindowVisible(window)) {
        EnumChildWindows(window, printStaticText, reinterpret_cast<LPARAM>(window));
    }
    return TRUE;
}

int printMessages() {
    return EnumWindows(printMessagesOf, 0) ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wcscmp(argv[1], L"products") == 0) {
        return printProducts(argv[2]);
    }
    if (argc == 3 && std::wcscmp(argv[1], L"shortcut") == 0) {
        return printShortcut(argv[2]);
    }
    if (argc == 2 && std::wcscmp(argv[1], L"messages") == 0) {
        return printMessages();
    }
    std::fputs("usage: installed_facts products UPGRADE_CODE | shortcut PATH | messages\n", stderr);
    return 2;
}
