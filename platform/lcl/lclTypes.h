#pragma once

#include <cstdint>

// Plain types of the window library that code outside the window layer also
// uses (the theme model keeps colours without linking any window code).

// A colour: red in the low byte, then green, then blue.
using TColor = std::uint32_t;

// Special values: the control's own default colour, and no colour at all.
constexpr TColor clDefault = 0x20000000;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor rgbToColor(int red, int green, int blue)
{
    return static_cast<TColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int colorRed(TColor color)
{
    return static_cast<int>(color & 0xFF);
}
constexpr int colorGreen(TColor color)
{
    return static_cast<int>((color >> 8) & 0xFF);
}
constexpr int colorBlue(TColor color)
{
    return static_cast<int>((color >> 16) & 0xFF);
}
