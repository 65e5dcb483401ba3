// quillmere-measure-preview SVG [RUNS]: how long the window's preview takes to show SVG, from
// reading the file to the first picture, split into its steps, beside drawing it in this process.
#include <SvgFile.h>
#include <SvgPreview.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quillmere;

namespace {

// Values comes by value, so sorting leaves the caller's order alone. With an even count this takes
// the upper of the two middle values: four runs give index 2, the third smallest. An empty list
// has no such element, so at least one run is needed.
double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

double Milliseconds(const QElapsedTimer& Clock)
{
    return Clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: quillmere-measure-preview SVG [RUNS]\n");
        return 2;
    }
    const QString Path = QString::fromLocal8Bit(argv[1]);
    // atoi gives 0 for text that is no number, and max lifts that and negative counts to 1, so
    // Median has a value to return.
    const int Runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const QSize Size(161, 158);
    const std::string Tiny = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1 1'><rect width='1' height='1'/></svg>";

    std::vector<double> Whole;
    std::vector<double> Decode;
    std::vector<double> Renderer;
    std::vector<double> Empty;
    std::vector<double> InProcess;
    std::vector<double> Recolour;
    for (int Run = 0; Run < Runs; ++Run) {
        QElapsedTimer Clock;
        {
            TSvgPreview Preview;
            Preview.resize(Size);
            // The widget is built and sized before the clock starts, so the figure holds just
            // reading, decoding and drawing.
            Clock.start();
            Preview.SetSource(ReadSvgFile(Path));
            Preview.grab();
            Whole.push_back(Milliseconds(Clock));
            Preview.SetOverrideColor(0xFFFF0000);
            Clock.restart();
            Preview.grab();
            Recolour.push_back(Milliseconds(Clock));
        }

        Clock.restart();
        QFile File(Path);
        if (!File.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray Bytes = File.readAll();
        // The view carries the length, since UTF-16 text holds zero bytes that would end a plain C
        // string early.
        std::string Text = DecodeSvgBytes(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())));
        Decode.push_back(Milliseconds(Clock));

        Clock.restart();
        // Has to come before Text is moved into the preview further down.
        const QImage Drawn = TSvgDocument(Text).Render(Size, 1);
        InProcess.push_back(Milliseconds(Clock));

        TSvgPreview Preview;
        Preview.resize(Size);
        Clock.restart();
        Preview.SetSource(std::move(Text));
        Preview.grab();
        Renderer.push_back(Milliseconds(Clock));

        TSvgPreview Small;
        Small.resize(Size);
        Clock.restart();
        // With next to nothing to parse or draw, this figure is mostly the cost of starting the
        // renderer and handing over.
        Small.SetSource(Tiny);
        Small.grab();
        Empty.push_back(Milliseconds(Clock));
    }
    std::printf("file: %s (%lld bytes), %d runs, medians:\n", argv[1], static_cast<long long>(QFile(Path).size()), Runs);
    std::printf("  open to first picture            %8.1f ms\n", Median(Whole));
    // Each median is taken on its own, so the parts need not add up to the whole.
    std::printf("    read and decode                %8.1f ms\n", Median(Decode));
    std::printf("    renderer: start, hand over,\n");
    std::printf("      parse, draw 161x158, answer  %8.1f ms\n", Median(Renderer));
    std::printf("  renderer for a one-rect SVG      %8.1f ms\n", Median(Empty));
    std::printf("  parse and draw in this process   %8.1f ms\n", Median(InProcess));
    std::printf("  recolour and redraw              %8.1f ms\n", Median(Recolour));
    return 0;
}
