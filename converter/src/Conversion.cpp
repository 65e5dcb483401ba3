#include "output/Background.h"
#include "output/FileIo.h"
#include "output/LayerSink.h"
#include "output/Viewport.h"
#include "report/TextReport.h"
#include "SvgText.h"
#include "svg/SvgReading.h"
#include "text/RootTag.h"
#include "text/TextLayers.h"

namespace quillmere {

namespace {

using namespace detail;

// The text reading's mapping of the SVG onto the viewport, scaled by Scale; Problem
// says why the SVG's own sizing was not read, if it was not.
TViewportMapping TextMapping(std::u16string_view Text, double Scale, std::string& Problem)
{
    const auto Mapping = MapViewport(ReadRootSvgAttributes(Text), ViewportSize, Problem);
    return ScaledAboutCentre(Mapping.value_or(TViewportMapping{}), Scale, ViewportSize);
}

void CheckStrict(const TReport& Report, const std::string& SvgName, const TConvertOptions& Options)
{
    if (Options.Strict && !Report.empty())
        throw EStrictError("The SVG file \"" + SvgName + "\" holds what the drawables leave out: " +
                               FormatFinding(Report.front()),
                           Report);
}

// Both path layers of SvgBytes into Layers, by the reading Options names; a strict
// conversion with findings throws before anything is written.
TReport WriteLayers(std::string_view SvgBytes, const std::string& SvgName, const TConvertOptions& Options,
                    const TLayerSinks& Layers)
{
    if (Options.Reading == TReading::Svg) {
        TReport Report = WriteFullSvgLayers(SvgBytes, SvgName, Options, Layers);
        CheckStrict(Report, SvgName, Options);
        return Report;
    }
    const std::u16string Text = DecodeSvgFileText(SvgBytes);
    std::string Problem;
    const TViewportMapping Mapping = TextMapping(Text, Options.Scale, Problem);
    TReport Report = ReportTextReading(SvgBytes, Text, Problem);
    CheckStrict(Report, SvgName, Options);
    WriteTextForeground(Text, SvgName, Options.FillColor, Mapping, Layers.Foreground);
    WriteTextMonochrome(Text, SvgName, Mapping, Layers.Monochrome);
    return Report;
}

} // namespace

bool ConvertForeground(const std::string& SvgPath, const std::string& XmlPath, TColor FillColor)
{
    const std::u16string Text = LoadSvgText(SvgPath);
    std::string Problem;
    TFileSink Sink(XmlPath);
    WriteTextForeground(Text, SvgPath, FillColor, TextMapping(Text, 1.0, Problem), Sink);
    Sink.Commit();
    return true;
}

bool ConvertMonochrome(const std::string& SvgPath, const std::string& XmlPath)
{
    const std::u16string Text = LoadSvgText(SvgPath);
    std::string Problem;
    TFileSink Sink(XmlPath);
    WriteTextMonochrome(Text, SvgPath, TextMapping(Text, 1.0, Problem), Sink);
    Sink.Commit();
    return true;
}

TDrawables ConvertSvgBytes(std::string_view SvgBytes, const std::string& SvgName, const TConvertOptions& Options)
{
    TStringSink Foreground;
    TStringSink Monochrome;
    TDrawables Drawables;
    Drawables.Report = WriteLayers(SvgBytes, SvgName, Options, {Foreground, Monochrome});
    Drawables.Foreground = std::move(Foreground.Text);
    Drawables.Monochrome = std::move(Monochrome.Text);
    Drawables.Background = BackgroundDrawable(Options.BackgroundColor);
    return Drawables;
}

TReport ConvertSvg(const std::string& SvgPath, const TOutputPaths& Paths, const TConvertOptions& Options)
{
    const std::string SvgBytes = ReadFileBytes(SvgPath);
    TFileSink Foreground(Paths.Foreground);
    TFileSink Monochrome(Paths.Monochrome);
    TFileSink Background(Paths.Background);
    TReport Report = WriteLayers(SvgBytes, SvgPath, Options, {Foreground, Monochrome});
    Background.Write(BackgroundDrawable(Options.BackgroundColor));
    Foreground.Commit();
    Monochrome.Commit();
    Background.Commit();
    return Report;
}

std::string FormatFinding(const TFinding& Finding)
{
    std::string Text = Finding.Subject + ": " + Finding.Effect;
    std::string Where;
    if (Finding.Count > 1)
        Where = std::to_string(Finding.Count) + " times";
    if (Finding.Line > 0)
        Where += (Where.empty() ? "line " : ", first on line ") + std::to_string(Finding.Line);
    if (!Where.empty())
        Text += " (" + Where + ")";
    return Text;
}

} // namespace quillmere
