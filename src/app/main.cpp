// Smoulder's entry point: the command line, then the app.
#include <exception>
#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
    app::Options options;
    if (auto status = app::parseOptions(argc, argv, options)) return *status;
    try {
        return app::runApp(options);
    } catch (const std::exception& e) {
        std::cerr << "smoulder: " << e.what() << "\n";
        return 1;
    }
}
