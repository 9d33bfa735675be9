// Drives the real platform the way the game does: opens a window of the size given on
// the command line, draws a known picture, saves the picture it drew in memory (as a
// binary PPM file) and then prints every key code it reads, one per line, until it
// reads q, when it returns from main: the normal end of a program on this platform.
// Usage: window_probe WIDTH HEIGHT PICTURE_FILE

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "picture/picture.h"
#include "seam/graphics.h"
#include "seam/system.h"

namespace {

void drawKnownPicture(int width, int height) {
    const Color red = 0x0000FF;
    const Color green = 0x00FF00;
    const Color blue = 0xFF0000;
    const Color grey = 0x555555;
    const Color white = 0xFFFFFF;
    const Color blocks[] = {red, green, blue};
    for (int index = 0; index < 3; ++index) {
        setFillColor(blocks[index]);
        setLineAndTextColor(blocks[index]);
        drawRectangle(10 + 110 * index, 10, 109 + 110 * index, 109);
    }
    setLineAndTextColor(grey);
    drawLine(0, 130, width - 1, 130);
    drawLine(340, 0, 340, height - 1);
    drawLine(0, height - 1, width - 1, 0);
    setFillColor(0x336699);
    setLineAndTextColor(white);
    drawRectangle(20, 150, 200, 220);
    drawText(220, 150, u"分数：123");
    writeText(u"Probe 等级：");
}

void savePicture(const std::string& path) {
    const std::string partial = path + ".partial";
    {
        std::ofstream file(partial, std::ios::binary);
        file << "P6\n" << picture::width() << ' ' << picture::height() << "\n255\n";
        const std::uint32_t* pixels = picture::pixels();
        for (int index = 0; index < picture::width() * picture::height(); ++index) {
            const char rgb[] = {static_cast<char>(pixels[index] >> 16),
                                static_cast<char>(pixels[index] >> 8),
                                static_cast<char>(pixels[index])};
            file.write(rgb, sizeof rgb);
        }
    }
    // Whole or not at all, for the test that polls for it.
    std::rename(partial.c_str(), path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: window_probe WIDTH HEIGHT PICTURE_FILE\n";
        return 2;
    }
    startPlatform();
    std::cout << "screen " << screenWidth() << ' ' << screenHeight() << std::endl;
    int width = std::stoi(argv[1]);
    int height = std::stoi(argv[2]);
    openWindow(width, height, 0);
    drawKnownPicture(width, height);
    savePicture(argv[3]);
    int code = 0;
    while (code != 'q') {
        code = readKey();
        std::cout << code << std::endl;
    }
    return 0;
}
