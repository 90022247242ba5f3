/*
 * Parses the arguments and hands them to App; exit code 2 marks a bad command line, apart from the
 * 1 App::Run returns for a failed run.
 */
#include <cstdio>

#include "app/App.h"
#include "engine/core/Application.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    std::string error;
    if (!ParseCommandLine(args, options, error)) {
        std::fprintf(stderr, "nightgrill: %s\n%s\n", error.c_str(), UsageText());
        return 2;
    }
    if (options.help) {
        std::printf("%s\n", UsageText());
        return 0;
    }
    if (options.version) {
        std::printf("Night Grill %s\n", Application::version().c_str());
        return 0;
    }
    return App(std::move(options)).Run();
}
