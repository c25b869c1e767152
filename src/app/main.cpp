// Smoulder's entry point: the command line, then the app.
#include <csignal>
#include <exception>
#include <iostream>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/App.h"

int main(int argc, char** argv) {
    app::Options options;  // first: its start time is the process's
#ifdef __GLIBC__
    // Every thread that allocates would get a malloc arena of its own, kept until exit; the few
    // threads here (sprite rasterising, sound, the display connection) share two instead.
    mallopt(M_ARENA_MAX, 2);
    // Pixels come and go in blocks of megabytes (rasters, textures, a renderer's scratch
    // surfaces). By default the allocator raises its threshold for mapping a block on its own to
    // the largest block freed so far, so after the first raster is freed every later one lands
    // in the heap, and the heap keeps its high-water mark for the rest of the run. A fixed
    // threshold gives each large block its own mapping, handed back when it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // Under a file-size limit (ulimit -f) a write past it would kill the process without a word;
    // ignored, the write fails with EFBIG and whoever wrote says which file could not be written.
    std::signal(SIGXFSZ, SIG_IGN);
    if (auto status = app::parseOptions(argc, argv, options)) return *status;
    try {
        return app::runApp(options);
    } catch (const std::exception& e) {
        std::cerr << "smoulder: " << e.what() << "\n";
        return 1;
    }
}
