#pragma once
// The numbers of the program's resources, shared by its resource script and the window.

// The program's icon: Explorer shows the first of a program's icons as the program's.
#define BLOCKFALL_ICON 1
