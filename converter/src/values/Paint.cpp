/*
 * Turns a fill or stroke value into a TPaint by trying keywords, then a url reference, then a
 * colour, with UrlReference splitting a reference into its id and the text that ParsePaint reads
 * as the fallback.
 */
#include "values/Paint.h"

#include "values/Color.h"

#include <quillmere/Ascii.h>

#include <utility>

namespace quillmere::detail {

using ascii::EqualsIgnoringCase;
using ascii::Trim;

std::optional<std::string> UrlReference(std::string_view Text, std::string_view* Rest)
{
    Text = Trim(Text);
    if (!Text.starts_with("url("))
        return std::nullopt;
    const std::size_t Close = Text.find(')');
    if (Close == std::string_view::npos)
        return std::nullopt;
    std::string_view Inside = Trim(Text.substr(4, Close - 4));
    // A lone quote is both the first and the last character, so the size check keeps it from
    // passing as a quoted pair.
    if (Inside.size() >= 2 && (Inside.front() == '"' || Inside.front() == '\'') && Inside.back() == Inside.front())
        Inside = Trim(Inside.substr(1, Inside.size() - 2));
    if (!Inside.starts_with('#'))
        return std::nullopt;
    // Written only on success, and as a view into the caller's text, so it is valid no longer than
    // that text.
    if (Rest)
        *Rest = Trim(Text.substr(Close + 1));
    return std::string(Inside.substr(1));
}

std::optional<TPaint> ParsePaint(std::string_view Text)
{
    Text = Trim(Text);
    TPaint Paint;
    if (Text == "none")
        return Paint;
    if (EqualsIgnoringCase(Text, "currentColor")) {
        Paint.Kind = TPaint::TKind::CurrentColor;
        return Paint;
    }
    if (Text == "context-fill" || Text == "context-stroke") {
        Paint.Kind = Text == "context-fill" ? TPaint::TKind::ContextFill : TPaint::TKind::ContextStroke;
        return Paint;
    }
    std::string_view Rest;
    if (auto Id = UrlReference(Text, &Rest)) {
        Paint.Kind = TPaint::TKind::Url;
        Paint.Url = std::move(*Id);
        // An empty, none or unreadable remainder keeps FallbackKind at None without rejecting the
        // reference: url(#a) none still gives a Url paint with the id a.
        if (EqualsIgnoringCase(Rest, "currentColor"))
            Paint.FallbackKind = TPaint::TKind::CurrentColor;
        else if (const auto Color = Rest.empty() || Rest == "none" ? std::nullopt : ParseSvgColor(Rest)) {
            Paint.FallbackKind = TPaint::TKind::Color;
            Paint.FallbackArgb = *Color;
        }
        return Paint;
    }
    const auto Color = ParseSvgColor(Text);
    if (!Color)
        return std::nullopt;
    Paint.Kind = TPaint::TKind::Color;
    Paint.Argb = *Color;
    return Paint;
}

} // namespace quillmere::detail
