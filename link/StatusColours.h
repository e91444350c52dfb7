#pragma once

// The colours of the lamps and status readouts, as red, green and blue.

namespace SSPA_Public {

struct Rgb {
    int red, green, blue;
};
inline constexpr Rgb StatusGreen{0, 255, 0};
inline constexpr Rgb StatusOrange{255, 128, 0};
inline constexpr Rgb StatusRed{255, 0, 0};

} // namespace SSPA_Public
