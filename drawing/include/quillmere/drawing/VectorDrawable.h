// Android vector drawables drawn as Android's VectorDrawable draws them, with cairo.
#pragma once

#include <quillmere/drawing/Image.h>

#include <memory>
#include <stdexcept>
#include <string_view>

namespace quillmere::drawing {

// A drawable Android would refuse to inflate, or would misdraw or abort on; what() gives the line
// and the reason.
class EDrawableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A <vector> drawable, read once and drawn at any size.
class TVectorDrawable {
public:
    // Reads the drawable's XML text; throws EDrawableError.
    explicit TVectorDrawable(std::string_view Xml);
    ~TVectorDrawable();
    TVectorDrawable(TVectorDrawable&&) noexcept;
    TVectorDrawable& operator=(TVectorDrawable&&) noexcept;

    // android:width and android:height, in their own unit (dp for a launcher icon's layers).
    float Width() const;
    float Height() const;

    // The drawable drawn into a transparent Width x Height image, its viewport stretched over it.
    // Throws std::invalid_argument for a side above MaxSide.
    TImage Draw(int Width, int Height) const;

    // The largest side cairo draws.
    static constexpr int MaxSide = 32767;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

} // namespace quillmere::drawing
