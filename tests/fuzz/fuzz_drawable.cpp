// Each input is a vector drawable's XML text. Whatever the bytes, the drawing library reads it
// or refuses it with its own error, draws what it read without fault, and every command of path
// data it accepts has a whole number of uses' worth of numbers, as Android needs.

#include "FuzzCheck.h"

#include <quillmere/drawing/PathData.h>
#include <quillmere/drawing/VectorDrawable.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace quillmere::drawing;
using quillmere::fuzz::Fail;

void CheckPathData(std::string_view Text)
{
    TPathData Data;
    try {
        Data = ReadPathData(Text);
    } catch (const EPathDataError& Error) {
        if (Error.Position > Text.size())
            Fail("path data error past the text's end", Error.what());
        return;
    }
    for (const TPathData::TCommand& Command : Data.Commands) {
        const std::size_t Arity = CommandArity(Command.Verb);
        if (Arity == 0 ? Command.Verb != 'z' && Command.Verb != 'Z' : Command.Count % Arity != 0)
            Fail("path data accepted that Android misreads", Text);
        if (Command.First + Command.Count > Data.Numbers.size())
            Fail("a command's numbers run past the end", Text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Bytes, std::size_t Size)
{
    const std::string_view Text(reinterpret_cast<const char*>(Bytes), Size);
    CheckPathData(Text);
    try {
        const TVectorDrawable Drawable(Text);
        const TImage Image = Drawable.Draw(16, 16);
        if (Image.Pixels.size() != 16 * 16)
            Fail("a drawing of the wrong size");
    } catch (const EDrawableError&) {
    }
    return 0;
}
