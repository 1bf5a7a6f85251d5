// Start-up measurement. With VALTRIN_REPORT_FIRST_FRAME=1 in the environment, the program
// prints when its main window has put its first frame on the screen and the peak memory
// up to then, and ends. bench/startup.sh reads the line; the bare Qt window it is compared
// with includes this same header, so both are measured alike.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>

namespace valtrin {

inline bool FirstFrameReportWanted() {
    const char* v = std::getenv("VALTRIN_REPORT_FIRST_FRAME");
    return v && std::strcmp(v, "1") == 0;
}

// Wall-clock time, as the script's clock ($EPOCHREALTIME) before it started the program.
inline void PrintFirstFrame() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("first-frame-us %lld peak-rss-kb %ld\n",
                static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000, usage.ru_maxrss);
    std::fflush(stdout);
}

// Call before the main window is shown.
inline void ReportFirstFrame(QWidget* window) {
    if (!FirstFrameReportWanted())
        return;
    struct Watcher : QObject {
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                watched->removeEventFilter(this);
                // The paint and the flush to the window system finish before the next
                // turn of the event loop.
                QTimer::singleShot(0, [] {
                    PrintFirstFrame();
                    QCoreApplication::quit();
                });
            }
            return false;
        }
    };
    window->installEventFilter(new Watcher(window));
}

} // namespace valtrin
