#pragma once
// The program's name, which its messages, its usage and its version start with, on every
// platform. The window's title is the program file's name instead (backend.h's
// openWindow), which differs only where the file was renamed.

// A macro, so that it joins the literals of the texts that start with it.
#define BLOCKFALL_PROGRAM_NAME "blockfall"
