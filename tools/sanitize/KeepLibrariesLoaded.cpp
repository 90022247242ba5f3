// Linked into the sanitized executables only. The GL driver is closed with its display, well
// before LeakSanitizer looks at what is left at exit; a closed library's addresses then belong
// to no module or to whatever was mapped there since, so a leak inside it matches no suppression
// and may even be blamed on one of ours. Keeping every library open until exit keeps the module
// names of leak stacks true. Nothing of ours opens or closes libraries.
extern "C" int dlclose(void*) { return 0; }
