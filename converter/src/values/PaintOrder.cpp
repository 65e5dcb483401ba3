/*
 * Reads paint-order word by word into a full order of three parts, the given ones leading, and
 * compares positions in such an order to place the stroke against the fill.
 */
#include "values/PaintOrder.h"

#include <quillmere/Ascii.h>

#include <algorithm>
#include <utility>

namespace quillmere::detail {

std::optional<TPaintOrder> ParsePaintOrder(std::string_view Text)
{
    Text = ascii::Trim(Text);
    if (ascii::EqualsIgnoringCase(Text, "normal"))
        return NormalPaintOrder;
    constexpr std::pair<std::string_view, TPaintPart> Names[] = {
        {"fill", TPaintPart::Fill}, {"stroke", TPaintPart::Stroke}, {"markers", TPaintPart::Markers}};
    const auto Bit = [](TPaintPart Part) { return 1u << static_cast<unsigned>(Part); };
    TPaintOrder Order{};
    std::size_t Given = 0;
    unsigned Taken = 0;
    for (std::size_t Pos = 0; Pos < Text.size();) {
        std::size_t End = Pos;
        while (End < Text.size() && !ascii::IsSpace(Text[End]))
            ++End;
        const std::string_view Word = Text.substr(Pos, End - Pos);
        const auto Named =
            std::ranges::find_if(Names, [&](const auto& Name) { return ascii::EqualsIgnoringCase(Word, Name.first); });
        // Refusing a repeated part also keeps Given from passing 3, the size of Order.
        if (Named == std::end(Names) || (Taken & Bit(Named->second)))
            return std::nullopt;
        Taken |= Bit(Named->second);
        Order[Given++] = Named->second;
        for (Pos = End; Pos < Text.size() && ascii::IsSpace(Text[Pos]);)
            ++Pos;
    }
    if (Given == 0)
        return std::nullopt;
    // The bits in Taken tell which parts are still missing: markers alone gives markers, fill,
    // stroke.
    for (const TPaintPart Part : NormalPaintOrder)
        if (!(Taken & Bit(Part)))
            Order[Given++] = Part;
    return Order;
}

bool StrokeBeforeFill(const TPaintOrder& Order)
{
    // Relies on Order holding both parts, as ParsePaintOrder's results do; a missing one would
    // compare as the end position.
    return std::ranges::find(Order, TPaintPart::Stroke) < std::ranges::find(Order, TPaintPart::Fill);
}

} // namespace quillmere::detail
