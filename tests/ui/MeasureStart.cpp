// quillmere-measure-start PROGRAM [RUNS]: time from starting PROGRAM to its window
// "Quillmere" being mapped on the X display, i.e. shown. Run it on a display without a
// window manager, so the window is mapped straight on the root window.
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsQuillmere(Display* Connection, Window Candidate)
{
    char* Name = nullptr;
    const bool Match = XFetchName(Connection, Candidate, &Name) && Name && std::strcmp(Name, "Quillmere") == 0;
    if (Name)
        XFree(Name);
    return Match;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: quillmere-measure-start PROGRAM [RUNS]\n");
        return 2;
    }
    const int Runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    Display* Connection = XOpenDisplay(nullptr);
    if (!Connection) {
        std::fprintf(stderr, "quillmere-measure-start: no X display\n");
        return 1;
    }
    XSelectInput(Connection, DefaultRootWindow(Connection), SubstructureNotifyMask);

    std::vector<double> Times;
    for (int Run = 0; Run < Runs; ++Run) {
        XSync(Connection, True);
        const auto Start = std::chrono::steady_clock::now();
        const pid_t Child = fork();
        if (Child == 0) {
            execl(argv[1], argv[1], static_cast<char*>(nullptr));
            _exit(127);
        }
        for (;;) {
            XEvent Event;
            XNextEvent(Connection, &Event);
            if (Event.type == MapNotify && IsQuillmere(Connection, Event.xmap.window))
                break;
        }
        Times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
        kill(Child, SIGTERM);
        waitpid(Child, nullptr, 0);
    }
    std::sort(Times.begin(), Times.end());
    std::printf("start to window shown, %d runs: median %.1f ms, fastest %.1f ms, slowest %.1f ms\n", Runs,
                Times[Times.size() / 2], Times.front(), Times.back());
    return 0;
}
