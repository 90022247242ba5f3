/*
 * Supplies the version string, with a default when the build defines no NG_VERSION.
 */
#include "engine/core/Application.h"

#ifndef NG_VERSION
#define NG_VERSION "0.1.0"
#endif

const std::string& Application::version() {
    static const std::string v = NG_VERSION;
    return v;
}
