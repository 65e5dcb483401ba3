// quillmere-measure-preview SVG [RUNS]: how long the window's preview takes to show SVG,
// from reading the file to the first picture, split into its steps.
#include <SvgPreview.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quillmere;

namespace {

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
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
    const int Runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    std::vector<double> Whole;
    std::vector<double> Parse;
    std::vector<double> Draw;
    std::vector<double> Recolour;
    for (int Run = 0; Run < Runs; ++Run) {
        TSvgPreview Preview;
        Preview.resize(161, 158);
        QElapsedTimer Clock;
        Clock.start();
        Preview.LoadFromFile(Path);
        const double Loaded = Clock.nsecsElapsed() / 1e6;
        Preview.grab();
        const double Shown = Clock.nsecsElapsed() / 1e6;
        Preview.SetOverrideColor(0xFFFF0000);
        Clock.restart();
        Preview.grab();
        Recolour.push_back(Clock.nsecsElapsed() / 1e6);
        Whole.push_back(Shown);
        Parse.push_back(Loaded);
        Draw.push_back(Shown - Loaded);
    }
    std::printf("file: %s (%lld bytes), %d runs, medians:\n", argv[1], static_cast<long long>(QFile(Path).size()), Runs);
    std::printf("  open to first picture  %8.1f ms\n", Median(Whole));
    std::printf("    read, decode, parse  %8.1f ms\n", Median(Parse));
    std::printf("    draw 161x158         %8.1f ms\n", Median(Draw));
    std::printf("  recolour and redraw    %8.1f ms\n", Median(Recolour));
    return 0;
}
