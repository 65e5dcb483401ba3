// Launcher and store icons drawn from an adaptive icon's layers, as PNG.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// The shape a launcher cuts an icon to; None keeps the whole square.
enum class TIconMask { None, RoundedSquare, Circle };

// The background and foreground drawables of one icon, read once and drawn at any size.
class TLauncherIcon {
public:
    TLauncherIcon(std::string_view Background, std::string_view Foreground);
    ~TLauncherIcon();
    TLauncherIcon(const TLauncherIcon&) = delete;
    TLauncherIcon& operator=(const TLauncherIcon&) = delete;

    // The icon Size pixels square as a launcher composes it (the layers' middle 72 dp
    // fill it), once under each of Masks, as 8-bit RGBA PNGs.
    std::vector<std::string> Pngs(int Size, std::span<const TIconMask> Masks) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

} // namespace quillmere
