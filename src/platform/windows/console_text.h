#pragma once
// The console's text streams on Windows. The program's texts are UTF-8; a console is
// written in UTF-16 with WriteConsoleW and read with ReadConsoleW, whatever its code
// page, while a pipe or a file gets and gives the UTF-8 bytes unchanged.

#include <windows.h>

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace consoleText {

// How many of the bytes form whole UTF-8 sequences: a sequence cut at the end is left
// for the next write, so that a character split across two writes is not garbled.
std::size_t completeLength(std::string_view utf8);

std::wstring wideFromUtf8(std::string_view utf8);
// Text in the system's ANSI code page, as the run-time gives main its arguments.
std::wstring wideFromAnsi(std::string_view ansi);
std::string utf8FromWide(std::wstring_view wide);

// An output stream on a standard handle (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE).
std::ostream& outputStream(DWORD standardHandle);
// The input stream on standard input. A line that starts with Ctrl+Z ends a console's
// input, as it does for the console run-time.
std::istream& inputStream();

}  // namespace consoleText
